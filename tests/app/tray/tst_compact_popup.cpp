/*
 * Drives the controllers behind the popup (view, unlock, list) without a window, over a signed-in
 * device whose two clocks are turned by hand. Except where the view is followed from signed out, a
 * test registers an account, brings the device to the state it needs, then builds a controller
 * from popupServices() and reads its state. Server work is run through runTask or awaited with
 * eventually, while timed effects come when a test advances device.time (feedback, dismissal) or
 * clipboardTime (clearing the clipboard). Order matters: the salt is loaded before entries are
 * encrypted with it, and a master password is held before a list is built.
 */
#include "../support/signed_in_device.h"
#include "app/tray/compact_list_controller.h"
#include "app/tray/compact_unlock_controller.h"
#include "app/tray/compact_vault_controller.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/crypto/encryption_helper.h"
#include "platform/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");

// A row in plain text, as insertPassword takes it together with the master password and the salt.
Passwords entry(const QString &provider, const QString &username, const QString &password)
{
    // The struct wants the username before the provider, the reverse of this helper's parameters.
    // Both are QString, so a swap would compile and only show as wrong search and copy results.
    return Passwords {std::nullopt, username, provider, password, QStringLiteral("Nessuna nota"),
        QStringLiteral("Login"), std::nullopt};
}

// A signed-in device as start-up builds it, with the clipboard on the test's clock.
struct PopupDevice : SignedInDevice
{
    // Apart from the device's own clock, so that advancing the popup's dismissal does not also
    // clear the clipboard. Declared before the clipboard, whose initialiser reads it.
    std::shared_ptr<ManualScheduler> clipboardTime = std::make_shared<ManualScheduler>();
    // Works on the application's own clipboard, which is why the tests read results from
    // QGuiApplication::clipboard().
    SecretClipboard clipboard {QGuiApplication::clipboard(), clipboardTime};

    PopupDevice()
    {
        // The stored state loads asynchronously. It is asked first because a load already finished
        // sends no further signal, and the wait would then last its full 10 seconds.
        if (!masterPassword.isLoaded())
            QSignalSpy(&masterPassword, &MasterPasswordNotifier::changed).wait(10000);
    }

    // The struct holds pointers into this device, so the device must outlive each controller built
    // from it: the tests declare it first, which destroys it last.
    AppServices popupServices()
    {
        AppServices all = services();
        all.clipboard = &clipboard;
        return all;
    }

    // Registered, with three entries, locked.
    void registerWithEntries()
    {
        // Rows are encrypted with kMaster passed in directly. The master-password state is never
        // told, and that is what leaves the device locked.
        account.register_();
        runTask(salt.reload());
        // Dereferenced, so the reload above has to have found a salt.
        const QByteArray key = *salt.salt();
        // Inserted in neither alphabetical nor list order, and with one lower-case provider, so
        // the list's own sorting shows in the result.
        for (const Passwords &row : {entry(QStringLiteral("Posta"), QStringLiteral("anna"), QStringLiteral("p0sta!A")),
                 entry(QStringLiteral("banca"), QStringLiteral("anna.rossi"), QStringLiteral("b4nca!B")),
                 entry(QStringLiteral("Cloud"), QStringLiteral("ar"), QStringLiteral("cl0ud!C"))})
            runTask(account.supa.insertPassword(row, kMaster, key));
    }

    // Registered with the three entries, unlocked.
    void unlockWithEntries()
    {
        registerWithEntries();
        runTask(masterPassword.setMasterPassword(kMaster));
    }

    // Providers in row order as the search leaves them, so one comparison checks both the filter
    // and the sort.
    QStringList providers(CompactListController &list)
    {
        QStringList names;
        for (const Passwords &row : list.model()->entries())
            names << row.provider;
        return names;
    }
};

// Keeps the event loop turning while it waits, so replies and resumed coroutines can arrive. After
// 20 seconds it returns false and does not fail the test itself, so callers wrap it in QVERIFY.
bool eventually(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// The list is ready and shows `rows` entries, once the stream has delivered them.
bool listsRows(CompactListController &list, int rows)
{
    return eventually([&] { return list.state() == CompactListController::Ready && list.model()->rowCount() == rows; });
}

} // namespace

// The compact popup's content against the real server and keyring: which panel it shows,
// the unlock by password and by biometrics, the list with its search, its current row,
// its copies, and the changes another device makes while it is open.
class TestCompactPopup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row. The cache belongs to the
    // process, and a list expected to begin in Warming must not find keys left there by an earlier
    // test.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // One controller is taken through its views by changing only the account, the salt and the
    // master password. Nothing is awaited between a change and its check, so the view has to be
    // right as soon as the change has finished.
    void viewFollowsTheAccount()
    {
        PopupDevice device;
        CompactVaultController view(device.popupServices());
        QCOMPARE(view.view(), CompactVaultController::SignedOut);

        // Signed in, but the account has no preferences row: no key to be found.
        device.account.signUpAndConfirm();
        runTask(device.salt.reload());
        QCOMPARE(view.view(), CompactVaultController::NoSalt);

        runTask(device.account.supa.ensureUserPreferencies());
        // The salt state still holds the earlier answer, that there was none, until it reads the
        // account again.
        runTask(device.salt.reload());
        QCOMPARE(view.view(), CompactVaultController::Locked);
        QCOMPARE(view.salt(), *device.salt.salt());

        runTask(device.masterPassword.setMasterPassword(kMaster));
        QCOMPARE(view.view(), CompactVaultController::Unlocked);
        // Drops the password but not the salt, so the view goes back to Locked and not to NoSalt.
        device.masterPassword.softLock();
        QCOMPARE(view.view(), CompactVaultController::Locked);

        // A cleared salt is one not known yet, which differs from an account known to have none:
        // Loading here, NoSalt above.
        device.salt.clear();
        QCOMPARE(view.view(), CompactVaultController::Loading);
    }

    // A wrong password, an edit, then the right password, all on the same controller, so a refusal
    // must leave it able to try again.
    void unlockWithTheMasterPassword()
    {
        PopupDevice device;
        device.registerWithEntries();
        CompactUnlockController unlock(device.popupServices());
        unlock.setSalt(*device.salt.salt());
        unlock.start();
        // start() returns before its work is over; started() is awaited so that the biometric
        // offer is read once settled.
        runTask(unlock.started());
        // Biometrics were never enabled on this device.
        QVERIFY(!unlock.biometricOffered());

        unlock.setPassword(QStringLiteral("Wrong-pass1!"));
        unlock.submit();
        // Checked without turning the event loop: submit() must raise the flag before it returns,
        // or the second call below could start another check.
        QVERIFY(unlock.submitting());
        unlock.submit(); // ignored while the first check runs
        QVERIFY(eventually([&] { return !unlock.submitting(); }));
        QCOMPARE(unlock.error(), QStringLiteral("Master password errata. Riprova."));
        QVERIFY(!device.masterPassword.unlocked());
        // Still a wrong password, so it is the edit itself that clears the message, not a
        // successful check.
        unlock.setPassword(QStringLiteral("Wrong-pass1!x"));
        QCOMPARE(unlock.error(), QString());

        unlock.setPassword(kMaster);
        unlock.submit();
        QVERIFY(eventually([&] { return !unlock.submitting(); }));
        QCOMPARE(unlock.error(), QString());
        QVERIFY(device.masterPassword.unlocked());
    }

    void biometricPromptOpensByItself_data()
    {
        QTest::addColumn<bool>("recognised");
        QTest::newRow("recognised: unlocked") << true;
        QTest::newRow("cancelled: still locked, no message") << false;
    }

    // Runs once for each answer of the fake sensor. The prompt must come from start() alone: the
    // test never asks for it.
    void biometricPromptOpensByItself()
    {
        QFETCH(bool, recognised);
        PopupDevice device;
        device.registerWithEntries();
        // Enabled before the password is set, so that setting it also stores the copy the prompt
        // unlocks. Enabling alone stores none, as noStoredCopyNoPrompt relies on.
        runTask(device.masterPassword.setBiometricEnabled(true));
        runTask(device.masterPassword.setMasterPassword(kMaster));
        // Locks the vault but keeps the stored copy.
        device.masterPassword.softLock();
        device.biometric.answer = recognised;

        CompactUnlockController unlock(device.popupServices());
        unlock.setSalt(*device.salt.salt());
        QVERIFY(unlock.biometricOffered());
        unlock.start();
        runTask(unlock.started());
        // The prompt may outlast started(), so its end is awaited separately.
        QVERIFY(eventually([&] { return !unlock.biometricBusy(); }));
        // Comparing the whole list also proves that the prompt was opened once only.
        QCOMPARE(device.biometric.prompts, QStringList {"Sblocca il tuo vault Velandra"});
        QCOMPARE(device.masterPassword.unlocked(), recognised);
        // Empty in both cases: cancelling is the user's choice and is not reported as an error.
        QCOMPARE(unlock.error(), QString());
    }

    // Biometrics are enabled but no master password was ever set on this device. The offer stays
    // visible, yet start() must not open a prompt with nothing behind it to unlock.
    void noStoredCopyNoPrompt()
    {
        PopupDevice device;
        device.registerWithEntries();
        runTask(device.masterPassword.setBiometricEnabled(true));
        CompactUnlockController unlock(device.popupServices());
        unlock.start();
        runTask(unlock.started());
        QVERIFY(unlock.biometricOffered());
        QVERIFY(device.biometric.prompts.isEmpty());
    }

    // Follows one list through sorting, live changes, search and copying. The steps build on each
    // other: the query set before the first copy is still in force for the second.
    void listSearchesAndCopies()
    {
        PopupDevice device;
        device.unlockWithEntries();
        CompactListController list(device.popupServices());
        QVERIFY(listsRows(list, 3));
        // By provider, ascending, as the vault list sorts it (capitals first).
        QCOMPARE(device.providers(list), (QStringList {"Cloud", "Posta", "banca"}));

        // A favourite comes first; an entry in the trash is not offered.
        const QByteArray key = *device.salt.salt();
        // By name "Uno" would come after "Posta", so only the favourite flag can bring it to the
        // top.
        Passwords favourite = entry(QStringLiteral("Uno"), QStringLiteral("u"), QStringLiteral("un0!U"));
        favourite.extras.favorite = true;
        runTask(device.account.supa.insertPassword(favourite, kMaster, key));
        runTask(device.account.supa.insertPassword(
            entry(QStringLiteral("Alfa"), QStringLiteral("a"), QStringLiteral("alf4!A")), kMaster, key));
        // Rows come back from the server encrypted, so each provider is decrypted to find the one
        // to throw away. The row returned is the server's own, still encrypted.
        const auto alfa = [&] {
            for (const Passwords &row : runTask(device.account.supa.allPasswords())) {
                if (EncryptionHelper::decryptData(row.provider, kMaster, key) == QStringLiteral("Alfa"))
                    return row;
            }
            return Passwords {};
        }();
        runTask(device.account.supa.moveToTrash(alfa, QDateTime::currentDateTimeUtc()));
        // The first three and the favourite make 4; the entry in the trash does not count.
        QVERIFY(eventually([&] { return device.providers(list).size() == 4; }));
        QCOMPARE(device.providers(list), (QStringList {"Uno", "Cloud", "Posta", "banca"}));

        // Matches inside the word as well: "OST" is found in "Posta".
        list.setQuery(QStringLiteral("OST")); // whatever the case
        QCOMPARE(device.providers(list), (QStringList {"Posta"}));
        list.setQuery(QStringLiteral("rossi")); // the username too
        QCOMPARE(device.providers(list), (QStringList {"banca"}));
        list.setQuery(QStringLiteral("nessuno"));
        QVERIFY(list.noResults());
        // With no match there is no current row, so the hint is empty and Enter has nothing to act
        // on.
        QCOMPARE(list.currentRow(), -1);
        QCOMPARE(list.enterHint(), QString());
        QVERIFY(!list.copyCurrent(false));

        list.setQuery(QStringLiteral("pos"));
        QCOMPARE(list.enterHint(), QStringLiteral("Invio: password di Posta · Ctrl+Invio: username"));
        // The controller does not close the popup itself: it asks through the tray state, and this
        // spy counts the requests.
        QSignalSpy dismissals(&device.tray, &TrayWindowNotifier::compactDismissRequested);
        QVERIFY(list.copyCurrent(false));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("p0sta!A"));
        // Said inside the popup, which has its own window: never in the full window's notices.
        QCOMPARE(list.feedback(), QStringLiteral("Password copiata"));
        QCOMPARE(device.notices.shownCount(), 0);
        // Checked on both sides of the limit: nothing at 499 ms, one request at 500 ms, long
        // enough for the feedback to be read.
        device.time.advance(499ms);
        QCOMPARE(dismissals.size(), 0);
        device.time.advance(1ms);
        QCOMPARE(dismissals.size(), 1);

        // The row counts within the filtered list: under "pos" row 0 is "Posta", whose username is
        // "anna".
        list.copyUsername(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("anna"));
        QCOMPARE(list.feedback(), QStringLiteral("Username copiato"));
        // The full delay is counted from the last copy, since clipboardTime has not moved until
        // now.
        device.clipboardTime->advance(SecretClipboard::defaultClearDelay);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // The arrow keys choose the row Enter copies, within the list; a new search starts at its
    // first match again.
    void arrowsChooseWhatEnterCopies()
    {
        PopupDevice device;
        device.unlockWithEntries();
        CompactListController list(device.popupServices());
        QVERIFY(listsRows(list, 3));
        QCOMPARE(list.currentRow(), 0);
        // Already at the top: the mark stays there and does not wrap round to the last row.
        list.moveCurrent(-1);
        QCOMPARE(list.currentRow(), 0);
        // Three steps down over three rows go 0, 1, 2 and stop at 2.
        list.moveCurrent(1);
        list.moveCurrent(1);
        list.moveCurrent(1);
        QCOMPARE(list.currentRow(), 2);
        QCOMPARE(list.enterHint(), QStringLiteral("Invio: password di banca · Ctrl+Invio: username"));
        // The flag selects the username, as Ctrl+Enter does; false copies the password.
        QVERIFY(list.copyCurrent(true));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("anna.rossi"));
        // All three entries contain an "a" (Cloud through its username "ar"), so row 2 still
        // exists: the return to 0 is a reset, not a clamp to a shorter list.
        list.setQuery(QStringLiteral("a"));
        QCOMPARE(list.currentRow(), 0);
    }

    // An entry without a password: nothing copied, the popup says why and stays.
    void nothingToCopyIsSaid()
    {
        PopupDevice device;
        device.account.register_();
        runTask(device.salt.reload());
        runTask(device.account.supa.insertPassword(
            entry(QStringLiteral("Solo nome"), QStringLiteral("anna"), QString()), kMaster, *device.salt.salt()));
        runTask(device.masterPassword.setMasterPassword(kMaster));
        CompactListController list(device.popupServices());
        QVERIFY(eventually([&] { return list.state() == CompactListController::Ready; }));
        // A known text, so that an unwanted write, even of an empty string, would show.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QSignalSpy dismissals(&device.tray, &TrayWindowNotifier::compactDismissRequested);
        // True although nothing was copied: it says that there was a row to act on. It is false
        // when no row is current.
        QVERIFY(list.copyCurrent(false));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(list.feedback(), QStringLiteral("Questa voce non ha una password da copiare."));
        // The refusal goes away by itself, and unlike a copy it must not have asked for the popup
        // to close.
        device.time.advance(CompactListController::refusalShown);
        QCOMPARE(list.feedback(), QString());
        QCOMPARE(dismissals.size(), 0);
    }

    // The same account on a second device changes, adds and removes entries while the popup
    // is open: the popup shows each change, and the current row stays on its entry.
    void followsTheOtherDevice()
    {
        PopupDevice device;
        device.unlockWithEntries();
        CompactListController list(device.popupServices());
        QVERIFY(listsRows(list, 3));
        // From row 0 to row 1 of Cloud, Posta, banca.
        list.moveCurrent(1); // "Posta"
        // Copied by value, because the model's rows will change below and the update needs the
        // entry as it was before.
        const Passwords posta = list.model()->entries().at(1);

        // A session store of its own keeps the second sign-in apart from the first device's.
        // Declared before the client built on it, so it is destroyed after it.
        MemorySessionStorage otherSessions;
        BackendClient otherClient(
            BackendEndpoints(device.account.server.url), device.account.server.key, otherSessions);
        runTask(otherClient.auth().initialize());
        SupaBase other(otherClient);
        runTask(other.signInWithEmailPassword(device.account.email, device.account.password));
        // Both devices must encrypt with the same password and salt, or the popup could not read
        // what the other one writes.
        const QByteArray key = *device.salt.salt();

        // Starts from the old entry, so everything but the provider and the password stays the
        // same.
        Passwords changed = posta;
        changed.provider = QStringLiteral("Posta certificata");
        changed.password = QStringLiteral("N3w!posta");
        runTask(other.updatePassword(posta, changed, kMaster, key));
        QVERIFY(eventually([&] { return device.providers(list).contains(QStringLiteral("Posta certificata")); }));
        // The new name still sorts between "Cloud" and "banca", so the row number does not move.
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(list.enterHint(), QStringLiteral("Invio: password di Posta certificata · Ctrl+Invio: username"));

        // A new entry sorted before it: the mark stays on the same entry.
        runTask(other.insertPassword(
            entry(QStringLiteral("Archivio"), QStringLiteral("a"), QStringLiteral("arch!1A")), kMaster, key));
        QVERIFY(eventually([&] { return list.model()->rowCount() == 4; }));
        // "Archivio" goes in at the top and pushes the marked entry from row 1 to row 2. The row
        // is looked up by the mark, so a mark left at 1 would give "Cloud".
        QCOMPARE(device.providers(list).at(list.currentRow()), QStringLiteral("Posta certificata"));
        QVERIFY(list.copyCurrent(false));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("N3w!posta"));

        // Deleted elsewhere: gone from the popup, and Enter copies the first match instead.
        runTask(other.deletePassword(changed));
        QVERIFY(eventually([&] { return list.model()->rowCount() == 3; }));
        QVERIFY(!device.providers(list).contains(QStringLiteral("Posta certificata")));
        // Archivio, Cloud and banca remain. Row 2 would still be valid, but with its entry gone
        // the mark goes back to the top.
        QCOMPARE(list.currentRow(), 0);
    }

    // An entry's one-time code is copied as the code of the clock's second and sends the
    // popup away like any copy; a row without a usable secret copies nothing.
    void copiesTheOneTimeCode()
    {
        PopupDevice device;
        device.account.register_();
        runTask(device.salt.reload());
        Passwords withCode = entry(QStringLiteral("Banca"), QStringLiteral("anna"), QStringLiteral("b4nca!B"));
        // RFC 6238's SHA-1 seed, "12345678901234567890".
        withCode.extras.totp
            = QStringLiteral("otpauth://totp/Banca:anna?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8");
        // Counter-based, so it has no code that a clock could give.
        Passwords hotp = entry(QStringLiteral("Cloud"), QStringLiteral("ar"), QStringLiteral("cl0ud!C"));
        hotp.extras.totp = QStringLiteral("otpauth://hotp/Cloud?secret=JBFHX9CSUMMI2IFV&counter=1");
        for (const Passwords &row : {withCode, hotp})
            runTask(device.account.supa.insertPassword(row, kMaster, *device.salt.salt()));
        runTask(device.masterPassword.setMasterPassword(kMaster));
        CompactListController list(device.popupServices());
        // In milliseconds, at the very end of a second that is itself the last of its 30-second
        // step (1111111109 = 37037036 * 30 + 29). Rounding up instead of cutting off the 999 would
        // reach the next step and give another code.
        list.setClock([] { return qint64(1111111109) * 1000 + 999; });
        QVERIFY(listsRows(list, 2));
        // "Banca" sorts before "Cloud", so row 0 has the usable code and row 1 the refused one.
        QCOMPARE(
            list.model()->data(list.model()->index(0), PasswordListModel::TotpRole).toString(), withCode.extras.totp);

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        list.copyCode(1); // "Cloud": HOTP, shown as refused
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        QSignalSpy dismissals(&device.tray, &TrayWindowNotifier::compactDismissRequested);
        list.copyCode(0);
        // Eight digits, as the address asks. The leading zero must survive, so the code has to be
        // handled as text and not as a number.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("07081804"));
        QCOMPARE(list.feedback(), QStringLiteral("Codice copiato"));
        device.time.advance(CompactListController::dismissDelay);
        QCOMPARE(dismissals.size(), 1);
        device.clipboardTime->advance(SecretClipboard::defaultClearDelay);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // The warm-up belongs to the process and not to the controller, so a popup opened again skips
    // it.
    void reopeningNeedsNoNewWarmUp()
    {
        PopupDevice device;
        device.registerWithEntries();
        runTask(device.masterPassword.setMasterPassword(kMaster));
        auto first = std::make_unique<CompactListController>(device.popupServices());
        QCOMPARE(first->state(), CompactListController::Warming);
        QVERIFY(eventually([&] { return first->state() == CompactListController::Ready; }));
        // Destroyed before the second is built, so the second can gain only from what outlives a
        // controller.
        first.reset();

        CompactListController second(device.popupServices());
        // Read straight after construction, before any rows can arrive, so only Warming is ruled
        // out and Ready is not demanded.
        QVERIFY(second.state() != CompactListController::Warming);
    }

    // The rows were encrypted with kMaster while the device holds another password. The list must
    // report this as a state of its own, not as an empty vault, and offer nothing to copy.
    void rowsThePasswordCannotOpen()
    {
        PopupDevice device;
        device.registerWithEntries();
        // Held without the check the unlock makes.
        runTask(device.masterPassword.setMasterPassword(QStringLiteral("Another-1!pass")));
        CompactListController list(device.popupServices());
        QVERIFY(eventually([&] { return list.state() == CompactListController::Unreadable; }));
        QVERIFY(list.wrongPassword());
        QVERIFY(!list.copyCurrent(false));
    }
};

// The clipboard needs a GUI application, so the guiless main used by the neighbouring tray tests
// would not do.
QTEST_MAIN(TestCompactPopup)
#include "tst_compact_popup.moc"
