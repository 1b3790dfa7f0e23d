/*
 * Runs three-way merges from a table: one slot prepares the local, server and expected entries,
 * the other merges each pair and compares the entry, the history flag and the conflict copy. Every
 * side starts from base(), which is also passed as the common ancestor, so only the fields a row
 * sets count as changes. The time is the fixed text T, which makes the history comparable.
 */
#include "core/vault/entry_merge.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Two edits of one entry made apart, merged against the entry both started from: what each
// side changed alone is kept, what both changed keeps the server's value in place and the
// other where it is not lost (the history for a password, a conflict copy otherwise).
class TestEntryMerge : public QObject
{
    Q_OBJECT

    static Passwords base()
    {
        // The values go by position, so they depend on the order in which Passwords declares its
        // members. The third and the sixth, provider and category, happen to be the same text.
        Passwords entry {42, u"anna"_s, u"Banca"_s, u"Vecchia-1"_s, u"nota"_s, u"Banca"_s, u"2026-01-01T00:00:00Z"_s};
        entry.extras.urls = {u"https://banca.example"_s};
        entry.modificato = u"2026-02-01T00:00:00Z"_s;
        return entry;
    }

private slots:
    void merge_data()
    {
        QTest::addColumn<Passwords>("local");
        QTest::addColumn<Passwords>("server");
        QTest::addColumn<Passwords>("expected");
        QTest::addColumn<bool>("passwordInHistory");
        QTest::addColumn<bool>("conflictCopy");

        Passwords local = base();
        local.username = u"anna.rossi"_s;
        Passwords server = base();
        server.notes = u"altrove"_s;
        Passwords expected = base();
        expected.username = u"anna.rossi"_s;
        expected.notes = u"altrove"_s;
        QTest::newRow("different fields: both kept") << local << server << expected << false << false;

        // The rows already added hold copies, so the three variables can be used again. Each must
        // be reset from base() first, or changes of the row above would leak in.
        local = base();
        local.password = u"Mia-7"_s;
        server = base();
        server.password = u"Sua-8"_s;
        expected = base();
        expected.password = u"Sua-8"_s;
        // Only the local password that lost goes into the history. The common old one, Vecchia-1,
        // is not added by the merge.
        expected.extras.history = {PasswordChange {u"Mia-7"_s, u"T"_s}};
        QTest::newRow("the password on both: the server's, mine in the history")
            << local << server << expected << true << false;

        local = base();
        local.notes = u"mia"_s;
        server = base();
        server.notes = u"sua"_s;
        expected = base();
        expected.notes = u"sua"_s;
        QTest::newRow("another field on both: the server's, mine in a copy")
            << local << server << expected << false << true;

        local = base();
        local.password = u"Uguale-3"_s;
        server = base();
        server.password = u"Uguale-3"_s;
        // Equal values are no conflict, so nothing is put in the history and no copy is made.
        expected = server;
        QTest::newRow("the same change on both: no conflict") << local << server << expected << false << false;

        local = base();
        local.extras.favorite = true;
        server = base();
        server.extras.urls = {u"https://banca.example"_s, u"https://app.banca.example"_s};
        server.eliminato = u"2026-03-01T00:00:00.000Z"_s;
        expected = server;
        expected.extras.favorite = true;
        // Only the server moved the entry to the trash, yet the merged entry is out of it, because
        // the local side edited it meanwhile.
        expected.eliminato.reset();
        QTest::newRow("extras member by member, out of the trash") << local << server << expected << false << false;
    }

    void merge()
    {
        QFETCH(Passwords, local);
        QFETCH(Passwords, server);
        QFETCH(Passwords, expected);
        QFETCH(bool, passwordInHistory);
        QFETCH(bool, conflictCopy);
        const entry_merge::Merged merged = entry_merge::merge(base(), local, server, u"T"_s);
        QCOMPARE(merged.entry, expected);
        QCOMPARE(merged.passwordInHistory, passwordInHistory);
        QCOMPARE(merged.conflictCopy.has_value(), conflictCopy);
        // The copy may be read only when there is one; the comparison above has already left the
        // slot if the table and the merge disagree.
        if (conflictCopy) {
            QCOMPARE(merged.conflictCopy->provider, u"Banca (conflitto)"_s);
            QCOMPARE(merged.conflictCopy->notes, local.notes);
            // The copy has to be a new entry: id 42 stays with the merged one.
            QVERIFY(!merged.conflictCopy->id);
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryMerge)
#include "tst_entry_merge.moc"
