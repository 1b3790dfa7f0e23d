// velandra-seed-vault: fills an account's vault with realistic entries through a real
// velandra-server, with the application's own client and field encryption, so screens can
// be looked at (scripts/seed-vault, scripts/screenshot). Signs up and confirms the account
// from the server's mail outbox when it does not exist yet. A vault that already holds
// entries is left as it is.
#include "app/state/secure_session_storage.h"
#include "app/tools/memory_secrets.h"
#include "app/tools/seed_entries.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/crypto/encryption_helper.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {
// The one-time code of the newest mail the server wrote to `email`, or empty.
QString latestCode(const QString &outbox, const QString &email)
{
    // A folder that does not exist lists no files, so the result is then empty, as when no mail
    // matches.
    const QDir folder(outbox);
    // Takes six to ten digits that end a line: a line "Codice: 482913" gives 482913. The multiline
    // option lets $ match at each line end and not just at the end of the mail.
    static const QRegularExpression code(QStringLiteral("(\\d{6,10})\\s*$"), QRegularExpression::MultilineOption);
    // QDir::Time sorts the newest file first, so the first mail that fits wins and codes from
    // earlier sign-ups are not reached.
    for (const QString &name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Time)) {
        QFile mail(folder.filePath(name));
        if (!mail.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(mail.readAll());
        if (!text.contains(QLatin1String("To: ") + email, Qt::CaseInsensitive))
            continue;
        // A mail to this address without a code does not end the search; the next older one is
        // tried.
        if (const QRegularExpressionMatch match = code.match(text); match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// Returns the exit code of the program; failures of the backend leave as exceptions and are
// reported in main. The parameters are references held across suspensions, which works because
// main blocks on this task while they are alive.
QCoro::Task<int> seed(const QCommandLineParser &parser, SupaBase &supa, int count)
{
    const QString email = parser.value(QStringLiteral("email"));
    const QString password = parser.value(QStringLiteral("password"));
    const QString outbox = parser.value(QStringLiteral("outbox"));
    // Carries the outcome out of the try block, since C++ does not allow co_await inside a catch
    // handler and the sign-up has to wait for the server.
    bool signedIn = false;
    try {
        co_await supa.signInWithEmailPassword(email, password);
        signedIn = true;
    } catch (const AuthException &) {
        // A new account: signed up below when the outbox can confirm it.
        if (outbox.isEmpty())
            throw;
    }
    if (!signedIn) {
        co_await supa.signUpNewUser(email, password, parser.value(QStringLiteral("name")));
        // The outbox is read once, right after the sign-up returns, so the mail has to be in the
        // folder by then; otherwise an empty code is sent.
        co_await supa.verifyValidOTPRegistration(email, latestCode(outbox, email));
    }
    // From here on, new and existing accounts take the same path.
    co_await supa.ensureUserPreferencies();
    if (!parser.isSet(QStringLiteral("first-use")))
        co_await supa.updateFirstTime();
    // Every entry below is encrypted with the master password and this salt, so nothing can be
    // seeded without it.
    const std::optional<QByteArray> salt = co_await supa.getSalt();
    if (!salt) {
        std::fprintf(stderr, "velandra-seed-vault: the account has no salt\n");
        co_return 1;
    }
    // Makes a second run harmless: one row is enough to stop, even if an earlier run broke off
    // halfway. The account's preferences have been brought up to date by then.
    if (!(co_await supa.allPasswords()).isEmpty())
        co_return 0;
    const QString master = parser.value(QStringLiteral("master"));
    // Blocks until the keys for this password and salt are ready, before the loops that encrypt
    // and decrypt with them. There is no window here that could freeze.
    EncryptionHelper::warmUpKeys(master, *salt).waitForFinished();
    const QList<Passwords> entries = seedEntries();
    // Goes round the list again when more entries are wanted than it holds. With 31 seeds, index
    // 31 is Gmail again and 31 / 31 + 1 names it "Gmail 2"; index 62 gives "Gmail 3". A count of
    // zero still leaves the trash to be filled.
    for (int i = 0; i < count; ++i) {
        Passwords entry = entries.at(i % entries.size());
        if (i >= entries.size())
            entry.provider += QStringLiteral(" %1").arg(i / entries.size() + 1);
        co_await supa.insertPassword(entry, master, *salt);
    }
    // Taken once, so the deletion times below are all counted from the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrashSeed> trashed = seedTrash();
    // Trashed entries start as ordinary rows; the loop after this one moves them.
    for (const TrashSeed &seed : trashed)
        co_await supa.insertPassword(seed.entry, master, *salt);
    // Reads the rows back because moveToTrash is given the row as the backend returns it, not the
    // plain seed.
    for (const Passwords &row : co_await supa.allPasswords()) {
        // The stored provider is encrypted, so it has to be decrypted before it can be compared
        // with the plain name of a seed.
        const QString provider = EncryptionHelper::decryptData(row.provider, master, *salt);
        for (const TrashSeed &seed : trashed) {
            if (seed.entry.provider == provider)
                co_await supa.moveToTrash(row, now.addDays(-seed.daysAgo));
        }
    }
    co_return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a Velandra account's vault with realistic entries."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("url"), QStringLiteral("backend address"), QStringLiteral("url")},
        {QStringLiteral("key"), QStringLiteral("publishable key"), QStringLiteral("key")},
        {QStringLiteral("email"), QStringLiteral("account e-mail"), QStringLiteral("email")},
        {QStringLiteral("password"), QStringLiteral("account password"), QStringLiteral("password")},
        {QStringLiteral("master"), QStringLiteral("master password the entries are encrypted with"),
            QStringLiteral("password")},
        {QStringLiteral("name"), QStringLiteral("display name of a new account"), QStringLiteral("name"),
            QStringLiteral("Anna")},
        {QStringLiteral("outbox"), QStringLiteral("the server's mail outbox, to confirm a new account"),
            QStringLiteral("folder")},
        {QStringLiteral("count"), QStringLiteral("number of entries"), QStringLiteral("n"), QStringLiteral("31")},
        {QStringLiteral("first-use"), QStringLiteral("leave the first-use flag set (the theme choice comes next)")},
        {QStringLiteral("keep-session"),
            QStringLiteral("keep the session in this device's secure store, as the application does, so a "
                           "Velandra started next with the same store is signed in (benchmarks)")},
    });
    parser.process(app);
    // value() is empty both for an option left out and for one given an empty text, so both are
    // refused. Wrong usage exits with 2, a failed run with 1.
    for (const char *required : {"url", "key", "email", "password", "master"}) {
        if (parser.value(QString::fromLatin1(required)).isEmpty()) {
            std::fprintf(stderr, "velandra-seed-vault: --%s is required\n", required);
            return 2;
        }
    }
    const int count = parser.value(QStringLiteral("count")).toInt();
    if (count < 0) {
        std::fprintf(stderr, "velandra-seed-vault: bad --count\n");
        return 2;
    }

    // Declared before the client, which receives the storage by reference: locals are destroyed in
    // reverse order, so the storage outlives it.
    std::unique_ptr<SessionStorage> sessions;
    if (parser.isSet(QStringLiteral("keep-session")))
        sessions = std::make_unique<SecureSessionStorage>();
    else
        sessions = std::make_unique<MemorySessionStore>();
    BackendClient client(
        BackendEndpoints(QUrl(parser.value(QStringLiteral("url")))), parser.value(QStringLiteral("key")), *sessions);
    SupaBase supa(client);
    try {
        // waitFor runs an event loop until the task ends and rethrows its exception here, so the
        // handlers below also cover failures inside seed.
        QCoro::waitFor(client.initialize());
        return QCoro::waitFor(seed(parser, supa, count));
    } catch (const BackendException &error) {
        std::fprintf(stderr, "velandra-seed-vault: %s\n", qPrintable(error.text()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "velandra-seed-vault: %s\n", error.what());
    }
    return 1;
}
