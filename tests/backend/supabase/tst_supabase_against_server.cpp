/*
 * Drives SupaBase and VaultImport end to end over HTTP and judges them by what can be read back:
 * the stored rows, decrypted again with the same master password and salt, the session state and
 * the lines of the audit log. A test starts by building a User with a random address, so the tests
 * share a server but no account or vault. registered() has to come before anything that needs a
 * session or a salt, because it is what confirms the address and creates the preferences row.
 * runTask() runs an asynchronous call to its end and lets its exception through, while
 * failureText() turns an expected failure into text to compare.
 */
#include "../../support/wait_for.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "backend/supabase/vault_import.h"
#include "core/crypto/encryption_helper.h"
#include "core/io/import_file.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/password_history.h"
#include "core/vault/trash.h"
#include "support/backend_server.h"
#include "support/failure_text.h"
#include "support/memory_session_storage.h"
#include "support/own_backend_server.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

// Every SupaBase operation against the real velandra-server of the CTest fixture.
class TestSupaBaseAgainstServer : public QObject
{
    Q_OBJECT

    BackendServer server;
    // Encrypts the entries together with the salt of the user. It is separate from User::password,
    // which only opens the session, so changing one has no bearing on the other.
    const QString masterPassword = QStringLiteral("una frase lunga e segreta");

    // The order of the members matters: they are constructed from top to bottom, the client is
    // given the storage and supa is given the client. Moved around, a constructor would receive an
    // object that does not exist yet.
    struct User
    {
        MemorySessionStorage storage;
        BackendClient client;
        SupaBase supa {client};
        QString email;
        QString password = QStringLiteral("correct horse battery");

        // Twelve hexadecimal digits of a fresh UUID make the address unique, so a repeated run
        // against the same server does not meet an account that is already registered.
        explicit User(const BackendServer &server)
            : client(BackendEndpoints(server.url), server.key, storage)
            , email(QStringLiteral("s%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
        {
            // Runs to its end before the constructor returns, so no test signs up or in while the
            // initialisation is still pending.
            runTask(client.auth().initialize());
        }
        // Needs a signed-in user, since the result of currentUser() is dereferenced without a
        // check. signInAndOut() signs in again before it reads the audit lines, which go through
        // here.
        QString uid() { return client.auth().currentUser()->id; }

        // The audit lines of this user, oldest first.
        QStringList auditLines()
        {
            QStringList lines;
            const QJsonArray rows = runTask(client.rest().select(
                QStringLiteral("log"), QStringLiteral("descrizione"), {{QStringLiteral("uid"), uid()}}));
            for (const QJsonValue &row : rows)
                lines.append(row.toObject().value(QStringLiteral("descrizione")).toString());
            return lines;
        }
    };

    // Signed up, confirmed and provisioned, as the registration screens leave a user.
    void registered(User &user) { registered(user, server); }
    // Takes the server as a parameter because the confirmation code has to be fetched from the
    // server the user signed up on; aFullAccountIsToldInItalian() passes one of its own.
    void registered(User &user, const BackendServer &at)
    {
        // Signing up yields a user without a session; the session comes only from verifying the
        // code that was mailed.
        const AuthResponse signedUp
            = runTask(user.supa.signUpNewUser(user.email, user.password, QStringLiteral("Anna")));
        QVERIFY(signedUp.user && !signedUp.session);
        const AuthResponse verified
            = runTask(user.supa.verifyValidOTPRegistration(user.email, at.latestCode(user.email)));
        QVERIFY(verified.session);
        // Needs the session just opened. It creates the preferences row holding the salt, and the
        // tests dereference the result of getSalt() on the strength of it.
        runTask(user.supa.ensureUserPreferencies());
    }

    static Passwords entry(const QString &provider)
    {
        // The initialisers follow the order of the fields in Passwords. The id and the creation
        // date stay empty because they are filled in when the row is stored. Only the provider
        // varies, so it is what tells two entries apart in sorting and in duplicate checks.
        return Passwords {std::nullopt, QStringLiteral("anna"), provider, QStringLiteral("s3cret!"),
            QStringLiteral("note"), QStringLiteral("Lavoro"), std::nullopt};
    }

    // Works on a copy and decrypts the five text fields in place through pointers to them. The id,
    // the dates and the extra document stay as stored, so entries with extras go through
    // decryptPasswords() instead.
    Passwords decrypted(const Passwords &stored, const QByteArray &salt) const
    {
        Passwords plain = stored;
        for (QString *field : {&plain.username, &plain.provider, &plain.password, &plain.notes, &plain.category})
            *field = EncryptionHelper::decryptData(*field, masterPassword, salt);
        return plain;
    }

    // Makes a list read from the vault comparable with one built in memory: the id and both dates,
    // which only stored rows have, are dropped, and the order is fixed. The list is taken by
    // value, so the caller's stays as it was.
    static QList<Passwords> sortedPlain(QList<Passwords> entries)
    {
        for (Passwords &e : entries) {
            e.id.reset();
            e.creato.reset();
            e.modificato.reset();
        }
        // Compares provider first, then username, then password. Entries equal in all three get no
        // fixed order between them, so lists that differ only in notes or category there could
        // compare unequal.
        std::sort(entries.begin(), entries.end(), [](const Passwords &a, const Passwords &b) {
            return std::tie(a.provider, a.username, a.password) < std::tie(b.provider, b.username, b.password);
        });
        return entries;
    }

    // Reads the whole vault anew and returns it decrypted, without ids and dates, and sorted. The
    // other side of a comparison has to go through sortedPlain() too, unless only the size is of
    // interest.
    QList<Passwords> vaultOf(User &user, const QByteArray &salt)
    {
        return sortedPlain(decryptPasswords(runTask(user.supa.allPasswords()), masterPassword, salt));
    }

    // Counts from zero: numbered(3, "x") gives the providers x0, x1 and x2. numbered(450, "nuova")
    // therefore already contains nuova7.
    static QList<Passwords> numbered(int count, const QString &prefix)
    {
        QList<Passwords> entries;
        for (int i = 0; i < count; ++i)
            entries.append(entry(prefix + QString::number(i)));
        return entries;
    }

private slots:
    void initTestCase() { server = BackendServer::fromFixture(); }
    // Runs after each test function, also after a failed one, so keys derived for the salt of one
    // test do not stay cached during the next.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void accountAndPreferences()
    {
        User user(server);
        registered(user);
        QCOMPARE(user.supa.displayName(), QStringLiteral("Anna"));

        // Provisioning twice at once (session gate and confirmation screen) leaves one row.
        auto first = user.supa.ensureUserPreferencies();
        // registered() has already provisioned this user once, so these are the second and third
        // calls. Both are made before either is run to its end.
        auto second = user.supa.ensureUserPreferencies();
        runTask(std::move(first));
        runTask(std::move(second));
        const QJsonArray rows = runTask(user.client.rest().select(
            QStringLiteral("preferencies"), QStringLiteral("*"), {{QStringLiteral("uid"), user.uid()}}));
        QCOMPARE(rows.size(), 1);

        const std::optional<QByteArray> salt = runTask(user.supa.getSalt());
        QVERIFY(salt);
        QCOMPARE(salt->size(), 16);
        // The column holds the salt as Base64 text, so the 16 raw bytes appear there as 24
        // characters, and getSalt() has to decode them.
        QCOMPARE(
            rows.first().toObject().value(QStringLiteral("salt")).toString(), QString::fromLatin1(salt->toBase64()));
        // The three getters hand back the selected rows as they are: an array with one object,
        // holding just the column asked for. The values compared here are those of a freshly
        // provisioned account.
        QCOMPARE(runTask(user.supa.getColor()), (QJsonArray {QJsonObject {{"color", "orange"}}}));
        QCOMPARE(runTask(user.supa.getDarkMode()), (QJsonArray {QJsonObject {{"dark", true}}}));
        QCOMPARE(runTask(user.supa.getFirstTime()), (QJsonArray {QJsonObject {{"first", true}}}));

        runTask(user.supa.updateFirstTime());
        runTask(user.supa.updateTheme(QStringLiteral("blue"), false));
        QCOMPARE(runTask(user.supa.getFirstTime()), (QJsonArray {QJsonObject {{"first", false}}}));
        QCOMPARE(runTask(user.supa.getColor()), (QJsonArray {QJsonObject {{"color", "blue"}}}));
        QCOMPARE(runTask(user.supa.getDarkMode()), (QJsonArray {QJsonObject {{"dark", false}}}));
        QCOMPARE(runTask(user.supa.getSalt()), salt); // never rewritten

        const AuthUser renamed = runTask(user.supa.updateUsername(QStringLiteral("Bea")));
        QCOMPARE(renamed.userMetadata.value(QStringLiteral("displayName")).toString(), QStringLiteral("Bea"));
        QCOMPARE(user.supa.displayName(), QStringLiteral("Bea"));

        // The theme call changed the colour and the dark mode but leaves a single line. The
        // repeated provisioning and the reads leave none.
        QCOMPARE(user.auditLines(),
            (QStringList {
                "Nuova registrazione", "Primo accesso completato", "Aggiornamento del tema", "Modifica username"}));
    }

    void signInAndOut()
    {
        User user(server);
        registered(user);
        runTask(user.supa.signOut());
        QVERIFY(!user.client.auth().currentSession());
        // The address is registered and confirmed here, so the wrong password alone causes the
        // refusal. deleteAccount() expects the same text for an account that no longer exists.
        QCOMPARE(failureText(user.supa.signInWithEmailPassword(user.email, QStringLiteral("wrong password"))),
            QStringLiteral("Exception: Invalid login credentials"));
        runTask(user.supa.signInWithEmailPassword(user.email, user.password));
        QVERIFY(user.client.auth().currentSession());
        // The sign-up line is written once the confirmed session exists, so it carries the
        // user's id; so does the sign-out line; the failed sign-in wrote none.
        QCOMPARE(user.auditLines(), (QStringList {"Nuova registrazione", "Log out", "Nuovo accesso"}));
    }

    void resendAndRecovery()
    {
        User user(server);
        runTask(user.supa.signUpNewUser(user.email, user.password, QStringLiteral("Anna")));
        // Counted after the sign-up, which has already sent a mail of its own, so the comparison
        // below measures only what the resend adds.
        const int mails = server.mailsTo(user.email);
        runTask(user.supa.sendEmailConfirmation(user.email));
        QCOMPARE(server.mailsTo(user.email), mails + 1);
        QVERIFY(runTask(user.supa.verifyValidOTPRegistration(user.email, server.latestCode(user.email))).session);
        runTask(user.supa.signOut());

        runTask(user.supa.sendPasswordReset(user.email));
        // Verifying the recovery code opens a session, and resetPassword() works within it without
        // being given the old password.
        QVERIFY(runTask(user.supa.verifyValidOTP(user.email, server.latestCode(user.email))).session);
        runTask(user.supa.resetPassword(QStringLiteral("another horse battery")));
        runTask(user.supa.signOut());
        // There is no comparison here: a refused sign-in would throw out of runTask() and fail the
        // test, so getting past this line is the check.
        runTask(user.supa.signInWithEmailPassword(user.email, QStringLiteral("another horse battery")));
    }

    void vaultRows()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        // An empty vault is a valid state for both queries: there is no encrypted sample to
        // return, and no row that could count as legacy.
        QVERIFY(!runTask(user.supa.anyEncryptedField()).has_value());
        QVERIFY(!runTask(user.supa.hasLegacyRecords()));

        runTask(user.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        QList<Passwords> stored = runTask(user.supa.allPasswords());
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.first().id && stored.first().creato);
        QVERIFY(stored.first().provider.startsWith(QLatin1String("v3:")));
        // The stored row has an id and a creation date and entry() has neither, so the two can
        // only be equal because toJson() leaves both out.
        QCOMPARE(decrypted(stored.first(), salt).toJson(), entry(QStringLiteral("Posta")).toJson());
        QCOMPARE(runTask(user.supa.anyEncryptedField()), std::optional(stored.first().provider));
        QVERIFY(!runTask(user.supa.hasLegacyRecords()));

        // The first argument says which row to change and the second is the new content in plain
        // text, which is encrypted on the way with the password and salt given.
        runTask(user.supa.updatePassword(stored.first(), entry(QStringLiteral("Banca")), masterPassword, salt));
        stored = runTask(user.supa.allPasswords());
        QCOMPARE(decrypted(stored.first(), salt).provider, QStringLiteral("Banca"));

        // A row written by an older version of the cipher.
        Passwords legacy = stored.first();
        legacy.provider = QStringLiteral("dGVzdA==:AAAA");
        // Writes the fields exactly as given, without encrypting them, so the provider arrives
        // without the "v3:" prefix. That one field is enough for hasLegacyRecords() to turn true,
        // and the call leaves no audit line.
        runTask(user.supa.replaceEncryptedRow(*legacy.id, legacy));
        QVERIFY(runTask(user.supa.hasLegacyRecords()));

        runTask(user.supa.deletePassword(stored.first()));
        QVERIFY(runTask(user.supa.allPasswords()).isEmpty());
        // An update or deletion that matches no row is reported as a failure instead of passing
        // silently. The two messages differ only in their last word.
        QCOMPARE(
            failureText(user.supa.updatePassword(stored.first(), entry(QStringLiteral("X")), masterPassword, salt)),
            QStringLiteral("Exception: Password non trovata o non modificabile."));
        QCOMPARE(failureText(user.supa.deletePassword(stored.first())),
            QStringLiteral("Exception: Password non trovata o non eliminabile."));

        QCOMPARE(user.auditLines(),
            (QStringList {"Nuova registrazione", "Inserimento nuova password", "Aggiornamento password",
                "Eliminazione password"}));
    }

    // The extra document travels with the entry; a client that writes only the five
    // fields leaves it alone; a replaced password comes back from the history and a
    // deleted entry from the trash, until its 30 days are over.
    void extraDataHistoryAndTrash()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        Passwords plain = entry(QStringLiteral("Posta"));
        plain.extras.urls = {QStringLiteral("https://mail.example.org")};
        plain.extras.totp = QStringLiteral("otpauth://totp/Posta:anna?secret=JBFHX9CSUMMI2IFV");
        plain.extras.fields = {{QStringLiteral("PIN"), QStringLiteral("4321"), true}};
        plain.extras.favorite = true;
        runTask(user.supa.insertPassword(plain, masterPassword, salt));
        runTask(user.supa.insertPassword(entry(QStringLiteral("Banca")), masterPassword, salt));
        // Fetches and decrypts again on each call, so it shows the present state of the server.
        // Entries in the trash are included. The descending order puts Posta at 0 and Banca at 1,
        // and an index holds only as long as the set of entries does not change.
        const auto vault = [&] {
            QList<Passwords> entries = decryptPasswords(runTask(user.supa.allPasswords()), masterPassword, salt);
            std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.provider > b.provider; });
            return entries; // Posta, Banca
        };
        Passwords posta = vault().at(0);
        QCOMPARE(posta.extras, plain.extras);
        QVERIFY(posta.modificato);
        QCOMPARE(vault().at(1).extras, EntryExtras {});

        // A five-field client edits the entry.
        const Passwords fiveFields = encryptPassword(entry(QStringLiteral("Posta")), masterPassword, salt);
        // Goes to the REST client directly, past SupaBase, to write what a client unaware of the
        // extra document would send: a body without that column, which leaves its stored value in
        // place. This route adds no audit line either.
        runTask(user.client.rest().update(QStringLiteral("passwords"), fiveFields.toJson(),
            {{QStringLiteral("id"), QString::number(*posta.id)}, {QStringLiteral("uid"), user.uid()}}, false));
        QCOMPARE(vault().at(0).extras, plain.extras);

        // A new password keeps the replaced one; restoring it keeps the other.
        Passwords edited = posta;
        edited.password = QStringLiteral("nuova-password");
        // Compares the entry before and after the edit, and puts the outgoing password with the
        // given time into the history of the edited one. The result is still plain text and is
        // stored only by the call that follows.
        edited = password_history::withReplacedPassword(posta, edited, QStringLiteral("2027-01-04T10:00:00.000Z"));
        runTask(user.supa.updatePassword(posta, edited, masterPassword, salt));
        posta = vault().at(0);
        QCOMPARE(posta.password, QStringLiteral("nuova-password"));
        QCOMPARE(posta.extras.history,
            (QList<PasswordChange> {{QStringLiteral("s3cret!"), QStringLiteral("2027-01-04T10:00:00.000Z")}}));
        // Index 0 is the newest change. Restoring it swaps the two: "s3cret!" becomes current
        // again, and "nuova-password" takes its place at the front of the history.
        runTask(user.supa.updatePassword(posta,
            password_history::restored(posta, 0, QStringLiteral("2027-01-04T11:00:00.000Z")), masterPassword, salt));
        posta = vault().at(0);
        QCOMPARE(posta.password, QStringLiteral("s3cret!"));
        QCOMPARE(posta.extras.history.front().password, QStringLiteral("nuova-password"));

        // The trash, on a clock the test sets.
        const QDateTime deleted = QDateTime::fromString(QStringLiteral("2027-01-01T12:00:00Z"), Qt::ISODate);
        runTask(user.supa.moveToTrash(posta, deleted));
        // Moving to the trash marks the row and does not remove it, so vault() still returns two
        // entries, and the helpers in trash tell one kind from the other.
        QCOMPARE(trash::outsideTrash(vault()).size(), 1);
        QCOMPARE(trash::inTrash(vault()).at(0).extras, posta.extras);
        // The argument stands for the present moment and the result is the number of entries
        // removed. On day 29 nothing goes; on day 30 exactly, checked further down, the entry
        // does, so the limit itself counts as expired.
        QCOMPARE(runTask(user.supa.purgeTrash(deleted.addDays(29))), 0);
        runTask(user.supa.restoreFromTrash(posta));
        QCOMPARE(trash::outsideTrash(vault()).size(), 2);

        runTask(user.supa.moveToTrash(posta, deleted));
        QCOMPARE(runTask(user.supa.purgeTrash(deleted.addDays(30))), 1);
        QCOMPARE(vault().size(), 1);
        QCOMPARE(failureText(user.supa.restoreFromTrash(posta)),
            QStringLiteral("Exception: Password non trovata o non modificabile."));

        // Posta has been purged, so index 0 is now Banca. It has to be read before Wifi is
        // inserted, because Wifi would sort ahead of it.
        const Passwords banca = vault().at(0);
        runTask(user.supa.insertPassword(entry(QStringLiteral("Wifi")), masterPassword, salt));
        runTask(user.supa.moveToTrash(banca, deleted));
        // Takes everything in the trash whatever its age, unlike purgeTrash(), and leaves Wifi,
        // which was not in it.
        runTask(user.supa.emptyTrash());
        QCOMPARE(vault().size(), 1);
        QCOMPARE(vault().at(0).provider, QStringLiteral("Wifi"));

        // mid(1) skips the registration line. There is a single line for the automatic purge
        // although it ran twice, because the run that removed nothing logs nothing; the failed
        // restore does not log either.
        QCOMPARE(user.auditLines().mid(1),
            (QStringList {"Inserimento nuova password", "Inserimento nuova password", "Aggiornamento password",
                "Aggiornamento password", "Password spostata nel cestino", "Password ripristinata dal cestino",
                "Password spostata nel cestino", "Pulizia automatica del cestino", "Inserimento nuova password",
                "Password spostata nel cestino", "Cestino svuotato"}));
    }

    // An account the server keeps no more entries for: the refusal reads in Italian on the
    // screens (nothing of the server's English), and nothing more is stored.
    void aFullAccountIsToldInItalian()
    {
        // The limit applies to a whole server process, so the test starts its own rather than
        // restrict the shared one. It is declared first and thus destroyed last, after the user
        // that talks to it.
        const ServerProcess bounded({"--max-rows-per-user", "2"});
        const BackendServer small = backendServerOf(bounded);
        User user(small);
        registered(user, small);
        const QByteArray salt = runTask(user.supa.getSalt()).value();
        for (const QString &provider : {QStringLiteral("Prima"), QStringLiteral("Seconda")})
            runTask(user.supa.insertPassword(entry(provider), masterPassword, salt));
        // Caught by hand instead of through failureText(), because both the code of the exception
        // and the exception itself are needed.
        try {
            runTask(user.supa.insertPassword(entry(QStringLiteral("Terza")), masterPassword, salt));
            QFAIL("a third entry was stored");
        } catch (const RestException &refused) {
            QCOMPARE(refused.code(), QStringLiteral("54000"));
            // std::current_exception() yields the refusal only while it is being handled, so the
            // sentence has to be built inside this block.
            const QString sentence = failureSentence(std::current_exception());
            QVERIFY2(sentence.startsWith(QStringLiteral("Il server non accetta altre voci per questo account")),
                qPrintable(sentence));
        }
        QCOMPARE(runTask(user.supa.allPasswords()).size(), 2);
    }

    void anotherUsersRowIsOutOfReach()
    {
        User owner(server);
        registered(owner);
        const QByteArray salt = *runTask(owner.supa.getSalt());
        runTask(owner.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        // Carries the real id of the row, so what is refused below is a well-formed request for a
        // row that exists.
        const Passwords row = runTask(owner.supa.allPasswords()).first();

        User intruder(server);
        registered(intruder);
        // The text is the same as for a row that has been deleted, so the answer does not reveal
        // that the row exists.
        QCOMPARE(failureText(intruder.supa.updatePassword(row, entry(QStringLiteral("X")), masterPassword, salt)),
            QStringLiteral("Exception: Password non trovata o non modificabile."));
        QCOMPARE(failureText(intruder.supa.deletePassword(row)),
            QStringLiteral("Exception: Password non trovata o non eliminabile."));
        QCOMPARE(runTask(owner.supa.allPasswords()), QList<Passwords> {row});
    }

    void deleteAccount()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        runTask(user.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        runTask(user.supa.deleteAccount());
        QVERIFY(!user.client.auth().currentSession());
        // The password is the right one, so the refusal shows that the account itself is gone and
        // not merely the session.
        QCOMPARE(failureText(user.supa.signInWithEmailPassword(user.email, user.password)),
            QStringLiteral("Exception: Invalid login credentials"));
    }

    void importsEachManagersExport()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        VaultImport import(user.supa);
        QList<Passwords> expected;
        const QStringList files {"bitwarden.csv", "bitwarden.json", "keepassxc.csv", "1password.csv", "chrome.csv",
            "firefox.csv", "protonpass.csv"};
        for (const QString &name : files) {
            QFile file(QStringLiteral(VELANDRA_IMPORT_FIXTURES "/") + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<Passwords> entries = import_file::read(file.readAll()).entries;
            // The plan sets the entries against what the vault holds by now, including the files
            // imported in earlier rounds. Zero duplicates therefore requires that no two fixture
            // files share an entry.
            const ImportPlan plan = runTask(import.plan(entries, masterPassword, salt));
            QCOMPARE(plan.duplicates, 0);
            // Both callbacks may be empty: the import then reports no progress and cannot be
            // cancelled.
            const ImportReport report = runTask(import.run(plan.toAdd, masterPassword, salt, {}, {}));
            QCOMPARE(report.stored, entries.size());
            QVERIFY2(report.error.isEmpty(), qPrintable(report.error));
            expected += entries;
        }
        QCOMPARE(vaultOf(user, salt), sortedPlain(expected));
    }

    void importStoresInBatchesAndSkipsWhatIsThere()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        runTask(user.supa.insertPassword(entry(QStringLiteral("gia0")), masterPassword, salt));
        VaultImport import(user.supa);

        // One already in the vault, one twice in the file, 450 new: three batches.
        QList<Passwords> incoming = numbered(450, QStringLiteral("nuova"));
        incoming.append(entry(QStringLiteral("gia0")));
        incoming.append(entry(QStringLiteral("nuova7")));
        const ImportPlan plan = runTask(import.plan(incoming, masterPassword, salt));
        // Of the 452 incoming entries, gia0 drops out against the vault and the second nuova7
        // against the list itself, which leaves 450 and counts two duplicates.
        QCOMPARE(plan.toAdd.size(), 450);
        QCOMPARE(plan.duplicates, 2);

        QList<QPair<int, int>> progress;
        const std::function<void(int, int)> onProgress = [&](int stored, int total) {
            progress.append({stored, total});
        };
        const ImportReport report = runTask(import.run(plan.toAdd, masterPassword, salt, onProgress, {}));
        QCOMPARE(report.stored, 450);
        QVERIFY(!report.cancelled);
        // Progress is reported after each batch with the running sum: 200, then 400, then the
        // remaining 50 make 450.
        QCOMPARE(progress, (QList<QPair<int, int>> {{200, 450}, {400, 450}, {450, 450}}));
        QCOMPARE(vaultOf(user, salt).size(), 451);
        // Logging is per entry and not per batch: 450 imported ones plus gia0, which was inserted
        // by hand.
        QCOMPARE(user.auditLines().count(QStringLiteral("Inserimento nuova password")), 451);

        // The same file again adds nothing.
        const ImportPlan again = runTask(import.plan(incoming, masterPassword, salt));
        QVERIFY(again.toAdd.isEmpty());
        QCOMPARE(again.duplicates, incoming.size());
    }

    void aFailurePartWaySaysWhatWasStoredAndARetryCompletesIt()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        VaultImport import(user.supa);

        // The third batch carries one entry too large for the server's request body.
        QList<Passwords> incoming = numbered(250, QStringLiteral("voce"));
        Passwords huge = entry(QStringLiteral("enorme"));
        // 921600 characters in a single field. Counting alone would give batches of 200 and 56,
        // and the refusal would then cost 50 good entries; the 250 stored below show that a batch
        // is also closed before an entry this large.
        huge.notes = QString(900 * 1024, QLatin1Char('n'));
        incoming.insert(250, huge);
        incoming.append(numbered(5, QStringLiteral("dopo")));
        // A refused batch does not throw out of run(): the report carries the error text together
        // with what was stored before it. The five "dopo" entries come after the refused one and
        // are not tried.
        const ImportReport failed = runTask(
            import.run(runTask(import.plan(incoming, masterPassword, salt)).toAdd, masterPassword, salt, {}, {}));
        QCOMPARE(failed.total, 256);
        QCOMPARE(failed.stored, 250);
        QVERIFY(!failed.error.isEmpty());
        QCOMPARE(vaultOf(user, salt).size(), 250);

        // Without the entry the server refuses, a second run stores only the rest.
        incoming.removeAt(250);
        const ImportPlan retry = runTask(import.plan(incoming, masterPassword, salt));
        QCOMPARE(retry.duplicates, 250);
        // The plan keeps the order of the incoming list, so the rest can be compared without
        // sorting.
        QCOMPARE(retry.toAdd, numbered(5, QStringLiteral("dopo")));
        QCOMPARE(runTask(import.run(retry.toAdd, masterPassword, salt, {}, {})).stored, 5);
        QCOMPARE(vaultOf(user, salt), sortedPlain(incoming));
    }

    void aCancelledImportStopsBetweenBatches()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *runTask(user.supa.getSalt());
        VaultImport import(user.supa);
        int batches = 0;
        const std::function<void(int, int)> onProgress = [&](int, int) { ++batches; };
        // Turns true once the first batch has been reported. The 200 entries of that batch stay in
        // the vault, since cancelling does not undo them, and the other 100 are not sent.
        const std::function<bool()> cancelRequested = [&] { return batches == 1; };
        const ImportReport report = runTask(
            import.run(numbered(300, QStringLiteral("x")), masterPassword, salt, onProgress, cancelRequested));
        QVERIFY(report.cancelled);
        QCOMPARE(report.stored, 200);
        QCOMPARE(vaultOf(user, salt).size(), 200);
    }
};

// Supplies a main() with an event loop but no GUI, so no display is needed. The .moc include below
// is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSupaBaseAgainstServer)
#include "tst_supabase_against_server.moc"
