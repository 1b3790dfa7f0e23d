// The trash against the real server: an entry deleted from the list comes back from the
// trash; the trash shows the days left on the test's clock, deletes for ever one entry or
// all of them after a confirmation; unlocking purges what is past its 30 days.
#include "app/vault/trash_controller.h"
#include "app/vault/trash_purge.h"
#include "app/vault/vault_list_controller.h"
#include "vault_fixture.h"

// Covers the way of an entry through the trash: deleted, listed with its days left, then restored,
// removed by hand or purged on unlocking. Each test has its own vault, but they share m_now, which
// the trash and the purge read through a lambda whenever they need the time. QtTest runs all the
// functions on one object, so a value set in one test remains for the next; the tests therefore
// place their deletions relative to m_now, or set it themselves.
class TestTrashScreen : public QObject
{
    Q_OBJECT

    QDateTime m_now = QDateTime::fromString(QStringLiteral("2027-01-10T12:00:00Z"), Qt::ISODate);

    // Puts the trash page on the navigator and waits until exactly `rows` entries are shown. If
    // they do not come, it only warns and still returns the controller, leaving the failure to the
    // caller's checks.
    std::unique_ptr<TrashController> openTrash(UnlockedVault &vault, qsizetype rows)
    {
        vault.navigator.presentDialog(QStringLiteral("TrashPage"));
        auto trash = std::make_unique<TrashController>(vault.services(), [this] { return m_now; });
        if (!eventually([&] { return trash->state() == TrashController::Ready && trash->entries().size() == rows; }))
            qWarning("the trash did not show %lld rows", qlonglong(rows));
        return trash;
    }

    // Finds an entry as the list has it, by provider, and returns a default one if there is no
    // match. It waits for a list that is not empty, so at least one entry must be outside the
    // trash.
    Passwords stored(UnlockedVault &vault, const QString &provider)
    {
        VaultListController list(vault.services());
        eventually([&] { return list.view() == VaultListController::Ready && list.totalCount() > 0; });
        for (const Passwords &entry : list.entries()) {
            if (entry.provider == provider)
                return entry;
        }
        return {};
    }

private slots:
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void aDeletedEntryComesBackFromTheTrash()
    {
        UnlockedVault vault;
        Passwords posta = vault.entry(QStringLiteral("Posta"));
        posta.extras.urls = {QStringLiteral("https://mail.example.org")};
        vault.add(posta);
        vault.add(vault.entry(QStringLiteral("Banca")));

        VaultListController list(vault.services());
        QVERIFY(eventually([&] { return list.view() == VaultListController::Ready && list.totalCount() == 2; }));
        // Sorted by provider, Banca is row 0 and Posta row 1, which fixes the index used next.
        list.chooseSortKey(QStringLiteral("Provider"));
        list.askDelete(1); // Posta
        list.confirmDelete();
        QVERIFY(eventually([&] { return list.totalCount() == 1 && list.trashCount() == 1; }));

        // The list's deletion is dated by the real time, not by m_now, so the trash's clock is set
        // from the real time too: 3 of the 30 days gone leave 27.
        m_now = QDateTime::currentDateTimeUtc().addDays(3);
        auto trash = openTrash(vault, 1);
        QCOMPARE(trash->rows().at(0).toMap().value("provider").toString(), QStringLiteral("Posta"));
        QCOMPARE(trash->rows().at(0).toMap().value("daysLeftText").toString(),
            QStringLiteral("Eliminata per sempre tra 27 giorni"));
        trash->restore(0);
        // The list opened at the start is still alive and must get the entry back without being
        // reloaded.
        QVERIFY(eventually([&] { return trash->entries().isEmpty() && list.totalCount() == 2 && !trash->busy(); }));
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Password ripristinata"));
        QCOMPARE(stored(vault, QStringLiteral("Posta")).extras.urls, posta.extras.urls);
        trash->close();
        QCOMPARE(vault.navigator.depth(), 1);
    }

    void deleteForEverAndEmptyAskFirst()
    {
        UnlockedVault vault;
        for (const char *name : {"Uno", "Due", "Tre"})
            vault.add(vault.entry(QString::fromLatin1(name)));
        // Each round looks its entry up before moving it, so the list still holds 3, 2 and then 1
        // entries and stored() never waits on an empty one.
        for (const char *name : {"Uno", "Due", "Tre"})
            runTask(vault.account.supa.moveToTrash(stored(vault, QString::fromLatin1(name)), m_now));
        auto trash = openTrash(vault, 3);

        trash->askDeleteForever(1);
        QCOMPARE(trash->deleteAskedRow(), 1);
        trash->cancel();
        QCOMPARE(trash->entries().size(), 3);
        trash->askDeleteForever(1);
        // All three were deleted at the same m_now, so the test does not assume which is in row 1.
        // The provider is noted before confirm(), since another entry may take that row
        // afterwards.
        const QString doomed = trash->entries().at(1).provider;
        trash->confirm();
        QVERIFY(eventually([&] { return trash->entries().size() == 2 && !trash->busy(); }));
        QCOMPARE(trash->deleteAskedRow(), -1);
        for (const Passwords &entry : trash->entries())
            QVERIFY(entry.provider != doomed);

        trash->askEmpty();
        QVERIFY(trash->emptyAsked());
        // The same confirm() answers both questions; what it deletes depends on which one was
        // asked last.
        trash->confirm();
        QVERIFY(eventually([&] { return trash->entries().isEmpty() && !trash->busy(); }));
        QVERIFY(!trash->emptyAsked());
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Cestino svuotato"));
        QVERIFY(runTask(vault.account.supa.allPasswords()).isEmpty());
    }

    // Unlocking purges on the clock it is given: the entry 30 days in the trash goes, the
    // one 29 days in stays.
    void unlockingPurgesWhatIsDue()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Vecchia")));
        vault.add(vault.entry(QStringLiteral("Recente")));
        // The two dates lie on either side of the limit: exactly 30 days is already due, 29 is
        // not.
        runTask(vault.account.supa.moveToTrash(stored(vault, QStringLiteral("Vecchia")), m_now.addDays(-30)));
        runTask(vault.account.supa.moveToTrash(stored(vault, QStringLiteral("Recente")), m_now.addDays(-29)));

        TrashPurge purge(vault.account.client, vault.masterPassword, [this] { return m_now; });
        QSignalSpy purged(&purge, &TrashPurge::purged);
        // The purge was made while the vault was unlocked and must not run for that. Locking and
        // giving the master password again produces the unlock that starts it.
        vault.masterPassword.softLock();
        QCOMPARE(purge.finished(), 0);
        runTask(vault.masterPassword.setMasterPassword(kVaultMaster));
        QVERIFY(eventually([&] { return purge.finished() == 1; }));
        QCOMPARE(purged.size(), 1);
        // The signal carries the number of entries removed.
        QCOMPARE(purged.at(0).at(0).toInt(), 1);
        auto trash = openTrash(vault, 1);
        QCOMPARE(trash->entries().at(0).provider, QStringLiteral("Recente"));
        // 30 days less the 29 already spent.
        QCOMPARE(trash->rows().at(0).toMap().value("daysLeft").toInt(), 1);
    }
};

QTEST_MAIN(TestTrashScreen)
#include "tst_trash_screen.moc"
