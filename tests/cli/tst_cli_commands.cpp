// velandra-cli as a user and a script run it: the built binary against the real server,
// with the real keyring of a private session, on an account seeded through the client the
// application uses.
#include "../app/support/range_server.h"
#include "../app/support/server_account.h"
#include "cli_process.h"
#include "json_schema.h"
#include "platform/master_password_key.h"
#include "platform/secure_storage_service.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kMaster = QStringLiteral("Tramonto-Rosso-2027!");
// The first line of standard input for runs with --password-stdin. It is built from kMaster, which
// must therefore be defined above it in this file.
const QByteArray kMasterLine = kMaster.toUtf8() + '\n';

// Plain UTF-16 pointers let the table be a compile-time constant; the QStrings are made when the
// entries are inserted.
struct Seed
{
    const char16_t *provider;
    const char16_t *username;
    const char16_t *password;
    const char16_t *category;
};

// Later checks lean on these values: the count of five, the two providers that share "git", the
// common username, and the word "Segreta" in each password, which lets one search find any leaked
// one.
constexpr Seed kSeeds[] = {
    {u"Gmail", u"anna@gmail.com", u"Gm-Segreta-91", u"Email"},
    {u"GitHub", u"anna-dev", u"Gh-Segreta-92", u"Lavoro"},
    {u"GitLab", u"anna-dev", u"Gl-Segreta-93", u"Lavoro"},
    {u"Banca Intesa", u"AR1985", u"Bi-Segreta-94", u"Banca"},
    {u"Wifi casa", u"Rete-5G", u"Wf-Segreta-95", u"Wifi"},
};

// Splits at spaces and knows no quoting, so an argument that may contain a space, such as a file
// path, has to be passed in a list instead.
QStringList args(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the slots in the order they are declared, on one shared account. Each slot that
// adds or removes entries brings the vault back to the five seeds, because later slots count on
// them; a new slot has to do the same.
class TestCliCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerAccount> m_account;
    CliProcess m_cli;

    CliRun cli(const QStringList &arguments, const QByteArray &input = {}, const QStringList &environment = {})
    {
        return m_cli.run(arguments, input, environment);
    }

    // QVERIFY2 returns from this helper only, so after a mismatch the calling slot still runs on,
    // though it is recorded as failed.
    void checkSchema(const QString &json, const char *schemaFile)
    {
        const QJsonObject schema
            = JsonSchema::load(QStringLiteral(VELANDRA_CLI_SCHEMAS "/") + QLatin1String(schemaFile));
        // A missing or broken schema file loads as an empty object that would accept any output,
        // so it has to fail here.
        QVERIFY2(!schema.isEmpty(), schemaFile);
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(json));
        const QString violation = JsonSchema::violation(document.object(), schema);
        QVERIFY2(violation.isEmpty(), qPrintable(violation + QStringLiteral(" in ") + json));
    }

private slots:
    void initTestCase()
    {
        // The account brings its own server, which the seeds go to and whose address and key the
        // command line runs are given further down.
        m_account = std::make_unique<ServerAccount>();
        m_account->register_();
        const QByteArray salt = m_account->salt();
        for (const Seed &seed : kSeeds) {
            Passwords entry;
            entry.provider = QString::fromUtf16(seed.provider);
            entry.username = QString::fromUtf16(seed.username);
            entry.password = QString::fromUtf16(seed.password);
            entry.notes = QStringLiteral("Nessuna nota");
            entry.category = QString::fromUtf16(seed.category);
            runTask(m_account->supa.insertPassword(entry, kMaster, salt));
        }
        m_cli.binary = QStringLiteral(VELANDRA_CLI_BINARY);
        // Starting from the test's own environment keeps HOME and XDG_RUNTIME_DIR the same for the
        // command and for the slots that look into those folders.
        m_cli.environment = QProcessEnvironment::systemEnvironment();
        m_cli.environment.insert(QStringLiteral("VELANDRA_BACKEND_URL"), m_account->server.url.toString());
        m_cli.environment.insert(QStringLiteral("VELANDRA_PUBLISHABLE_KEY"), m_account->server.key);
        // A value set in the caller's shell must not reach the runs, since their error output is
        // compared.
        m_cli.environment.remove(QStringLiteral("VELANDRA_CLI_DEBUG"));

        // Before signing in, every vault command says so.
        const CliRun before = cli(args("list --password-stdin"), kMasterLine);
        QCOMPARE(before.exitCode, 3);
        QVERIFY2(before.err.contains(QStringLiteral("velandra-cli login")), qPrintable(before.err));

        const CliRun refused = cli(
            {QStringLiteral("login"), QStringLiteral("--email"), m_account->email, QStringLiteral("--password-stdin")},
            "not the password\n");
        // A refused sign-in ends in 1, unlike the 3 given above for having no session at all.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Accesso non riuscito. Controlla email e password e riprova.")),
            qPrintable(refused.err));

        const CliRun login = cli(
            {QStringLiteral("login"), QStringLiteral("--email"), m_account->email, QStringLiteral("--password-stdin")},
            m_account->password.toUtf8() + '\n');
        // Each command is a process of its own, so the session has to outlast this one: every
        // later slot depends on it.
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    }

    // The values of a row must follow the order and types of the columns. The exit codes sort the
    // outcomes: 0 for success, 1 for a failed action such as no match, 2 for wrong usage, 3 for no
    // session or a locked vault, and 4 for no server and no local copy. Rows run from top to
    // bottom, and the offline one needs the copy left by those before it.
    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        // A regular expression each output must match (empty: anything).
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QStringList none;
        // Counting the entries takes no master password, so the input is empty.
        QTest::newRow("status") << args("status") << QByteArray() << none << 0 << "Voci:\\s+5\\n"
                                << "";
        // With (?s) the dot also crosses line ends, so the pattern holds only if the providers
        // come in this order.
        QTest::newRow("list sorted by provider") << args("list --password-stdin") << kMasterLine << none << 0
                                                 << "(?s)Banca Intesa.*GitHub.*GitLab.*Gmail.*Wifi casa"
                                                 << "";
        // Anchored at both ends: the heading and exactly two lines. Both the text "git" and the
        // category fit GitHub and GitLab alone among the seeds.
        QTest::newRow("list search and category")
            << args("list --search git --category Lavoro --password-stdin") << kMasterLine << none << 0
            << "^ID +PROVIDER +USERNAME +CATEGORIA +CREATA\\n\\d+ +GitHub .*\\n\\d+ +GitLab .*\\n$"
            << "";
        // "^$" asks for an empty standard output, so a script that reads it gets no partial list
        // along with the failure.
        QTest::newRow("wrong master password")
            << args("list --password-stdin") << QByteArray("Tramonto-Blu-2027!\n") << none << 3 << "^$"
            << "Master password errata. Riprova.";
        // replace works on a copy, so the shared constant keeps its plain line end. If the
        // carriage return counted as part of the password, this run would end in 3 like the row
        // above.
        QTest::newRow("master password with CRLF")
            << args("show gmail --field password --reveal --password-stdin")
            << QByteArray(kMasterLine).replace("\n", "\r\n") << none << 0 << "^Gm-Segreta-91\\n$"
            << "";
        // chopped(1) drops the line feed, so here the end of input has to close the password.
        QTest::newRow("master password without a line end")
            << args("show gmail --field password --reveal --password-stdin") << kMasterLine.chopped(1) << none << 0
            << "^Gm-Segreta-91\\n$"
            << "";
        // Thirteen asterisks are expected, and Gm-Segreta-91 has thirteen characters.
        QTest::newRow("password masked unless revealed")
            << args("show gmail --password-stdin") << kMasterLine << none << 0 << "Password:  \\*{13}\\n"
            << "";
        // The text is matched without regard to case, and a username is printed without --reveal.
        QTest::newRow("provider named exactly, among longer ones")
            << args("show github --field username --password-stdin") << kMasterLine << none << 0 << "^anna-dev\\n$"
            << "";
        // Two matches count as wrong usage, 2, and not as a failed search, 1. The candidates go to
        // standard error, so standard output stays empty.
        QTest::newRow("ambiguous text lists the candidates")
            << args("show git --password-stdin") << kMasterLine << none << 2 << "^$"
            << "(?s)«git» corrisponde a 2 voci.*GitHub.*GitLab";
        QTest::newRow("no entry matches") << args("show zzz --password-stdin") << kMasterLine << none << 1 << "^$"
                                          << "Nessuna voce corrisponde a «zzz»";
        QTest::newRow("unknown field") << args("show gmail --field colour --password-stdin") << kMasterLine << none << 2
                                       << "^$"
                                       << "Campo sconosciuto";
        // The password is waiting on standard input, but without --password-stdin it must not be
        // taken from there.
        QTest::newRow("no master password without a terminal") << args("list") << kMasterLine << none << 3 << "^$"
                                                               << "Vault bloccato";
        // No password is supplied, so the usage error has to come before the command would need
        // one.
        QTest::newRow("unknown option") << args("list --colour") << QByteArray() << none << 2 << "^$"
                                        << "Opzione sconosciuta per list: --colour";
        QTest::newRow("missing argument") << args("show") << QByteArray() << none << 2 << "^$"
                                          << "show vuole l'argomento ENTRY";
        // With no terminal there is nobody to ask, so the command refuses and names the option
        // that confirms in advance.
        QTest::newRow("removal for ever needs --yes without a terminal")
            << args("rm gmail --forever --password-stdin") << kMasterLine << none << 2 << "^$"
            << "--yes";
        // The environment is the caller's own, so this row holds only where the test runs without
        // a display.
        QTest::newRow("copy without a display")
            << args("copy gmail --password-stdin") << kMasterLine << none << 1 << "^$"
            << "Nessuno schermo";
        QTest::newRow("unknown category")
            << args("add --provider X --username y --category Giochi --generate --password-stdin") << kMasterLine
            << none << 2 << "^$"
            << "Categoria sconosciuta: scegli tra Login, Email";
        // The anchors make this exact: 24 letters or digits and one line end, with no symbol among
        // them.
        QTest::newRow("generate") << args("generate --length 24 --no-symbols") << QByteArray() << none << 0
                                  << "^[A-Za-z0-9]{24}\\n$"
                                  << "";
        QTest::newRow("generate with no class left")
            << args("generate --no-upper --no-lower --no-digits --no-symbols") << QByteArray() << none << 2 << "^$"
            << "almeno un tipo";
        // The device's copy, kept by the commands before, answers while the server is away.
        QTest::newRow("backend down") << args("list --password-stdin") << kMasterLine
                                      << QStringList {QStringLiteral("VELANDRA_BACKEND_URL=http://127.0.0.1:1")} << 0
                                      << "(?s)Banca Intesa.*GitHub.*GitLab.*Gmail.*Wifi casa"
                                      << "^velandra-cli: Offline — ultima sincronizzazione oggi alle \\d\\d:\\d\\d: "
                                         "il server non risponde";
        // The data folder is pointed at a path that does not exist, which hides the copy the row
        // above answered from. That turns the same unreachable server from a warning with 0 into a
        // failure with 4.
        QTest::newRow("backend down and no copy yet")
            << args("list --password-stdin") << kMasterLine
            << QStringList {QStringLiteral("VELANDRA_BACKEND_URL=http://127.0.0.1:1"),
                   QStringLiteral("XDG_DATA_HOME=/nonexistent/velandra-no-copy")}
            << 4 << "^$"
            << "Impossibile contattare il server \\(http://127.0.0.1:1\\) e su questo dispositivo non c'è ancora "
               "una copia";
        // Here "^$" stands in the error column, so standard error must be empty, whereas the other
        // successful rows with an empty pattern accept anything there.
        QTest::newRow("help of a command") << args("add --help") << QByteArray() << none << 0
                                           << "^Uso: velandra-cli add \\[opzioni\\]\\n(?s).*--generate"
                                           << "^$";
    }

    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const CliRun run = cli(arguments, input, environment);
        // The two texts are filled in by one call, so a percent sign and digit inside the first
        // output is not taken for a place marker.
        const QString seen = QStringLiteral("exit %1\nout: %2\nerr: %3").arg(run.exitCode).arg(run.out, run.err);
        QVERIFY2(run.exitCode == exitCode, qPrintable(seen));
        // A pattern may match anywhere unless it is anchored, which is why an empty one accepts
        // any output.
        QVERIFY2(QRegularExpression(out).match(run.out).hasMatch(), qPrintable(seen));
        QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(seen));
    }

    void jsonShapes()
    {
        const CliRun status = cli(args("status --json"));
        QCOMPARE(status.exitCode, 0);
        checkSchema(status.out, "status.schema.json");
        // The search text has no space after the colon, so this also expects compact JSON.
        QVERIFY(status.out.contains(QStringLiteral("\"entries\":5")));

        const CliRun list = cli(args("list --json --password-stdin"), kMasterLine);
        QCOMPARE(list.exitCode, 0);
        checkSchema(list.out, "list.schema.json");
        // Listing needs the master password yet must print no password; the word shared by the
        // seeds' passwords covers all five at once.
        QVERIFY(!list.out.contains(QStringLiteral("Segreta")));

        const CliRun masked = cli(args("show gmail --json --password-stdin"), kMasterLine);
        // The masked and the revealed output are held to the same schema, so only the value may
        // differ and not the shape.
        checkSchema(masked.out, "show.schema.json");
        QVERIFY(!masked.out.contains(QStringLiteral("Gm-Segreta-91")));
        const CliRun revealed = cli(args("show gmail --json --reveal --password-stdin"), kMasterLine);
        checkSchema(revealed.out, "show.schema.json");
        QVERIFY(revealed.out.contains(QStringLiteral("\"password\":\"Gm-Segreta-91\"")));

        // "wifi" is just the start of "Wifi casa": part of a provider's name is enough when a
        // single entry fits.
        const CliRun field = cli(args("show wifi --field username --json --password-stdin"), kMasterLine);
        checkSchema(field.out, "field.schema.json");
        checkSchema(cli(args("generate --json")).out, "generate.schema.json");
    }

    // Add, edit, the trash and the extras, each seen by the next command and by the client
    // the app uses.
    void entryLifecycle()
    {
        // The RFC 6238 key "12345678901234567890": at second 59 its 8-digit SHA-1 code is 94287082.
        const CliRun added = cli(args("add --provider Posta --username me@posta.it --category email --url "
                                      "https://posta.it --favourite --totp --password-stdin"),
            kMasterLine + "Nuova-Voce-77\notpauth://totp/Posta?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8\n");
        // Standard input carried three lines, in this order: the master password, the new entry's
        // password and the one-time code's key.
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        // Read through the application's client, without the command line in between, to see what
        // the server really holds.
        const QList<Passwords> stored = runTask(m_account->supa.allPasswords());
        QCOMPARE(stored.size(), 6);
        QVERIFY(!stored.constLast().password.contains(QStringLiteral("Nuova-Voce-77"))); // encrypted on the way
        const CliRun shown = cli(args("show posta --json --reveal --password-stdin"), kMasterLine);
        checkSchema(shown.out, "show.schema.json");
        // The category was typed as "email" and has to come back in its listed spelling, "Email".
        for (const char *part :
            {"\"category\":\"Email\"", "\"url\":\"https://posta.it\"", "\"favorite\":true", "\"hasTotp\":true"})
            QVERIFY2(shown.out.contains(QLatin1String(part)), qPrintable(shown.out));
        // --at fixes the time, so the code does not depend on the clock: with steps of 30 seconds,
        // second 59 lies in step 1.
        const CliRun code = cli(args("totp posta --at 59 --json --password-stdin"), kMasterLine);
        checkSchema(code.out, "totp.schema.json");
        QVERIFY2(code.out.contains(QStringLiteral("\"code\":\"94287082\"")), qPrintable(code.out + code.err));
        // Two line ends are the heading and one entry, since no seed is marked as a favourite.
        QCOMPARE(cli(args("list --favourites --password-stdin"), kMasterLine).out.count(QLatin1Char('\n')), 2);
        // --generate leaves out the line for the entry's password, so the second line is the key.
        // The space and the exclamation mark are not base32, and the count of 6 checked below
        // shows that nothing was added.
        QCOMPARE(
            cli(args("add --provider X --username y --generate --totp --password-stdin"), kMasterLine + "non base32!\n")
                .exitCode,
            2);

        const CliRun edited = cli(args("edit posta --username altro@posta.it --generate --length 30 --no-favourite "
                                       "--password-stdin"),
            kMasterLine);
        QVERIFY2(edited.exitCode == 0, qPrintable(edited.err));
        const QString password = cli(args("show posta --field password --reveal --password-stdin"), kMasterLine).out;
        // Thirty generated characters and the line end.
        QCOMPARE(password.size(), 31);
        QCOMPARE(cli(args("show posta --field username --password-stdin"), kMasterLine).out,
            QStringLiteral("altro@posta.it\n"));
        // Neither add nor edit was given any notes, and the field still reads as this text, the
        // same one the seeds carry.
        QCOMPARE(
            cli(args("show posta --field notes --password-stdin"), kMasterLine).out, QStringLiteral("Nessuna nota\n"));
        // The replaced password is kept, newest first, and masked unless revealed.
        const CliRun history = cli(args("history posta --json --reveal --password-stdin"), kMasterLine);
        checkSchema(history.out, "history.schema.json");
        // The password given to add must have moved into the history when edit generated a new
        // one.
        QVERIFY2(history.out.contains(QStringLiteral("\"password\":\"Nuova-Voce-77\"")), qPrintable(history.out));
        QVERIFY(!cli(args("history posta --password-stdin"), kMasterLine).out.contains(QStringLiteral("Nuova-Voce")));

        // rm moves to the trash, restore brings back, rm --forever deletes.
        QVERIFY(cli(args("status")).out.contains(QStringLiteral("Voci:      6\n")));
        QCOMPARE(cli(args("rm posta --password-stdin"), kMasterLine).exitCode, 0);
        // 1 is the code for no match: an entry in the trash is out of reach for show.
        QCOMPARE(cli(args("show posta --password-stdin"), kMasterLine).exitCode, 1);
        QVERIFY(cli(args("status")).out.contains(QStringLiteral("Voci:      5\n"))); // the trash not counted
        const CliRun trashed = cli(args("list --trash --password-stdin"), kMasterLine);
        QVERIFY2(QRegularExpression(QStringLiteral("Posta .* 30\\n$")).match(trashed.out).hasMatch(),
            qPrintable(trashed.out));
        // Still six on the server: moving to the trash keeps the entry there, which is what lets
        // restore bring it back.
        QCOMPARE(runTask(m_account->supa.allPasswords()).size(), 6);
        QCOMPARE(cli(args("restore posta --password-stdin"), kMasterLine).exitCode, 0);
        QCOMPARE(cli(args("show posta --field username --password-stdin"), kMasterLine).exitCode, 0);
        const CliRun removed = cli(args("rm posta --forever --yes --password-stdin"), kMasterLine);
        QVERIFY2(removed.exitCode == 0, qPrintable(removed.err));
        // Back to the five seeds, this time on the server itself and not just in the listing.
        QCOMPARE(runTask(m_account->supa.allPasswords()).size(), 5);
        QCOMPARE(cli(args("list --trash --json --password-stdin"), kMasterLine).out.contains(QStringLiteral("Posta")),
            false);
    }

    // list --watch follows the live stream: a change another client makes reaches it.
    void watchFollowsOtherClients()
    {
        // start is used instead of run, which would close the input and wait for an end that does
        // not come by itself.
        const std::unique_ptr<QProcess> watch = m_cli.start(args("list --watch --json --password-stdin"));
        watch->write(kMasterLine);
        // Data can arrive in the middle of a line, so this waits until a whole one is there. After
        // 60 seconds of silence it gives an empty array, which fails the check that follows.
        auto nextLine = [&watch]() -> QByteArray {
            while (!watch->canReadLine()) {
                if (!watch->waitForReadyRead(60000))
                    return {};
            }
            return watch->readLine();
        };
        // The first listing must be in before the insert below. Otherwise the new entry could
        // already be part of it, and the stream would not be put to the test.
        QVERIFY(nextLine().contains("\"count\":5"));

        Passwords entry;
        entry.provider = QStringLiteral("Dall'altro dispositivo");
        entry.username = QStringLiteral("anna");
        entry.password = QStringLiteral("Altro-Device-1!");
        entry.notes = QStringLiteral("Nessuna nota");
        entry.category = QStringLiteral("Altro");
        runTask(m_account->supa.insertPassword(entry, kMaster, m_account->salt()));
        const QByteArray changed = nextLine();
        checkSchema(QString::fromUtf8(changed), "list.schema.json");
        // A change brings a complete new listing on one line, with the count raised from 5 to 6
        // and the new provider in it.
        QVERIFY2(changed.contains("\"count\":6") && changed.contains("Dall'altro dispositivo"), changed.constData());

        // On Unix this sends SIGTERM; the command is expected to handle it and end in an orderly
        // way with 0.
        watch->terminate();
        QVERIFY(watch->waitForFinished(30000));
        QCOMPARE(watch->exitCode(), 0);
        // "altro" is enough to find the one provider that contains it, and removing it restores
        // the five seeds for the next slot.
        QCOMPARE(cli(args("rm altro --forever --yes --password-stdin"), kMasterLine).exitCode, 0);
    }

    // The health report, and the breach check against a range server on loopback: only
    // five-digit prefixes are asked for, and the breached entry is named.
    void health()
    {
        // The score without the breach check is the starting point: the seeds lose no points until
        // one of them turns up as breached.
        const CliRun clean = cli(args("health --json --password-stdin"), kMasterLine);
        checkSchema(clean.out, "health.schema.json");
        QVERIFY2(clean.out.contains(QStringLiteral("\"score\":100")), qPrintable(clean.out + clean.err));

        // The number is how often a password is reported as seen. All five are known to this
        // server, so the zeros show that being listed with no sightings does not count as a
        // breach.
        RangeServer range({{QStringLiteral("Gm-Segreta-91"), 42}, {QStringLiteral("Gh-Segreta-92"), 0},
            {QStringLiteral("Gl-Segreta-93"), 0}, {QStringLiteral("Bi-Segreta-94"), 0},
            {QStringLiteral("Wf-Segreta-95"), 0}});
        const CliRun checked = cli(args("health --breach --json --password-stdin"), kMasterLine,
            {QStringLiteral("VELANDRA_PWNED_RANGE_URL=") + range.rangeBase()});
        checkSchema(checked.out, "health.schema.json");
        const QJsonObject report = QJsonDocument::fromJson(checked.out.toUtf8()).object();
        QCOMPARE(report.value(QStringLiteral("breached")).toArray().size(), 1);
        // One breached entry among five takes the score from 100 to 80.
        QCOMPARE(report.value(QStringLiteral("score")).toInt(), 80);
        // One request for each entry, counted before the second run below adds its own.
        QCOMPARE(range.requests().size(), 5);
        // The anchors allow nothing after the five hexadecimal digits, so sending a longer part of
        // the hash would fail.
        for (const RecordingHttpServer::Request &request : range.requests())
            QVERIFY2(QRegularExpression(QStringLiteral("^/range/[0-9A-F]{5}$"))
                         .match(QString::fromLatin1(request.target))
                         .hasMatch(),
                request.target.constData());
        QVERIFY(cli(args("health --breach --password-stdin"), kMasterLine,
            {QStringLiteral("VELANDRA_PWNED_RANGE_URL=") + range.rangeBase()})
                    .out.contains(QStringLiteral("Compromesse:   1  Gmail")));
    }

    // An encrypted backup and a plain CSV, written for the owner only, read back: what is in
    // the vault already is skipped, what went missing comes back.
    void exportAndImport()
    {
        // The folder goes away with this object at the end of the slot, and the unencrypted export
        // with it.
        QTemporaryDir folder;
        const QString backup = folder.filePath(QStringLiteral("vault.backup"));
        // The second input line is the backup's own password, separate from the master password.
        const CliRun written = cli(
            {QStringLiteral("export"), backup, QStringLiteral("--password-stdin")}, kMasterLine + "Backup-Segreto-8\n");
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        QVERIFY(written.err.contains(QStringLiteral("Voci esportate: 5")));
        // The permissions are masked down to the two bits that would let others read, and the
        // result must be empty.
        QCOMPARE(QFile(backup).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        const QString csv = folder.filePath(QStringLiteral("vault.csv"));
        // A .csv target holds the passwords in plain text, so without a terminal it needs --yes;
        // the same command with it succeeds next.
        QCOMPARE(cli({QStringLiteral("export"), csv, QStringLiteral("--password-stdin")}, kMasterLine).exitCode, 2);
        QCOMPARE(cli({QStringLiteral("export"), csv, QStringLiteral("--yes"), QStringLiteral("--password-stdin")},
                     kMasterLine)
                     .exitCode,
            0);
        QFile plain(csv);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QVERIFY(plain.readAll().contains("Gm-Segreta-91"));

        // Removed only after both exports, so the files hold five entries while the vault holds
        // four.
        QCOMPARE(cli(args("rm wifi --forever --yes --password-stdin"), kMasterLine).exitCode, 0);
        const CliRun wrongBackupPassword = cli(
            {QStringLiteral("import"), backup, QStringLiteral("--password-stdin")}, kMasterLine + "Altra-Password-9\n");
        // The master password is right here, so the failure comes from the backup's password. The
        // import after it still finds one entry missing, which shows that this attempt brought
        // nothing in.
        QCOMPARE(wrongBackupPassword.exitCode, 1);
        const CliRun restored = cli(
            {QStringLiteral("import"), backup, QStringLiteral("--password-stdin")}, kMasterLine + "Backup-Segreto-8\n");
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        // Five entries in the backup: wifi is new, and the four still in the vault are recognised
        // and skipped.
        QVERIFY2(restored.err.contains(QStringLiteral("Voci importate nel vault: 1. Già presenti e saltate: 4.")),
            qPrintable(restored.err));
        // By now the vault is complete again, so the same five entries from the other file must
        // all be skipped and none doubled.
        const CliRun again = cli({QStringLiteral("import"), csv, QStringLiteral("--format"),
                                     QStringLiteral("velandra-csv"), QStringLiteral("--password-stdin")},
            kMasterLine);
        QVERIFY2(again.err.contains(QStringLiteral("Voci importate nel vault: 0. Già presenti e saltate: 5.")),
            qPrintable(again.err));
        // The restored entry is opened to check its password, since the counts alone would not
        // show a damaged value.
        QCOMPARE(cli(args("show wifi --field password --reveal --password-stdin"), kMasterLine).out,
            QStringLiteral("Wf-Segreta-95\n"));
    }

    // unlock --keep-unlocked: the commands after it open the vault without the master
    // password, from an agent whose command line, environment and socket folder never hold
    // it; lock and the agent's own time end it, and the vault is locked again.
    void agentKeepsTheVaultUnlocked()
    {
        const CliRun unlocked = cli(args("unlock --keep-unlocked 120 --password-stdin"), kMasterLine);
        QVERIFY2(unlocked.exitCode == 0, qPrintable(unlocked.err));
        QVERIFY(cli(args("status --json")).out.contains(QStringLiteral("\"unlocked\":true")));
        // Neither --password-stdin nor any input is given, so the vault can only have been opened
        // through the agent.
        QCOMPARE(cli(args("show gmail --field username")).out, QStringLiteral("anna@gmail.com\n"));

        QString agentProc;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (command.open(QIODevice::ReadOnly) && command.readAll().contains(QByteArray("\0__agent\0")))
                agentProc = QStringLiteral("/proc/%1/").arg(pid);
        }
        QVERIFY(!agentProc.isEmpty());
        for (const char *file : {"cmdline", "environ"}) {
            QFile view(agentProc + QLatin1String(file));
            QVERIFY(view.open(QIODevice::ReadOnly));
            QVERIFY2(!view.readAll().contains(kMaster.toUtf8()), file);
        }
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/velandra-cli");
        // The owner's bits are taken out, and whatever remains would be access for somebody else.
        // Qt reports owner and user as separate flags, so both sets are masked.
        QCOMPARE(QFileInfo(folder).permissions()
                & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                    | QFile::ExeUser),
            QFile::Permissions());
        const QFileInfo socket(folder + QStringLiteral("/agent.sock"));
        QVERIFY(socket.exists());
        // Connecting to a Unix socket takes write permission on Linux, so the write bits matter
        // here as much as the read bits.
        QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());

        QVERIFY(cli(args("lock")).err.contains(QStringLiteral("Vault bloccato.")));
        // The command that worked a moment ago is repeated unchanged, so the difference comes from
        // lock alone.
        const CliRun locked = cli(args("show gmail --field username"));
        QCOMPARE(locked.exitCode, 3);
        QVERIFY(locked.err.contains(QStringLiteral("Vault bloccato")));

        // An agent whose time is up is gone, and the vault with it.
        QCOMPARE(cli(args("unlock --keep-unlocked 1 --password-stdin"), kMasterLine).exitCode, 0);
        // Expiry has no signal to wait for, so status is run again and again until it reports a
        // locked vault, for at most 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(cli(args("status --json")).out.contains(QStringLiteral("\"unlocked\":false")), 30000);
        const CliRun expired = cli(args("list"));
        QCOMPARE(expired.exitCode, 3);
        QVERIFY(expired.err.contains(QStringLiteral("Vault bloccato")));
    }

    // The master password is read from standard input only: never in the command line or
    // the environment of the process, nor in any file under the run's home and runtime
    // folders (where the keyring keeps its encrypted store).
    void masterPasswordStaysInMemory()
    {
        const std::unique_ptr<QProcess> process
            = m_cli.start(args("add --provider Segreto --username me --password-stdin"));
        // Only the first of the two lines the command needs is sent. It then waits for the entry's
        // password, which keeps the process alive while its files under /proc are read.
        process->write(kMasterLine);
        process->waitForBytesWritten();
        const QString proc = QStringLiteral("/proc/%1/").arg(process->processId());
        for (const char *file : {"cmdline", "environ"}) {
            QFile view(proc + QLatin1String(file));
            QVERIFY(view.open(QIODevice::ReadOnly));
            QVERIFY2(!view.readAll().contains(kMaster.toUtf8()), file);
        }
        // The second line lets the command finish, so the search below also covers what a
        // completed add leaves on disk.
        process->write("Voce-Segreta-12\n");
        process->closeWriteChannel();
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);

        for (const char *variable : {"HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            const QString folder = QString::fromLocal8Bit(qgetenv(variable));
            // A variable that is not set names no folder to search.
            if (folder.isEmpty())
                continue;
            // Hidden is needed because settings and data usually lie in folders whose names begin
            // with a dot.
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                // Each file is read whole into memory, so those above 16777216 bytes are passed
                // over, as are those that cannot be opened.
                if (file.size() > 16 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                    continue;
                // This finds the password as plain UTF-8 text; an encrypted store does not match.
                QVERIFY2(!file.readAll().contains(kMaster.toUtf8()), qPrintable(file.fileName()));
            }
        }
        QCOMPARE(cli(args("rm segreto --forever --yes --password-stdin"), kMasterLine).exitCode, 0);
    }

    // Signing out leaves nothing of the user's behind: the session and the master password's
    // copies the app may have kept (for biometric unlock, and of a change not completed).
    void cleanupTestCase()
    {
        const QString copyKey = masterPasswordKeyFor(m_account->userId());
        const QString pendingKey = pendingMasterPasswordKeyFor(m_account->userId());
        // Both copies are planted here. Without them the reads after logout would find nothing
        // even if logout removed nothing.
        runTask(createStorageService()->write(copyKey, kMaster));
        runTask(createStorageService()->write(pendingKey, kMaster));
        const CliRun logout = cli(args("logout"));
        QVERIFY2(logout.exitCode == 0, qPrintable(logout.err));
        // 3 again, as before the first sign-in: the session is gone for a new process too.
        QCOMPARE(cli(args("status")).exitCode, 3);
        QCOMPARE(runTask(createStorageService()->read(copyKey)), std::nullopt);
        QCOMPARE(runTask(createStorageService()->read(pendingKey)), std::nullopt);
        // Released last, because the account holds the server that the commands above were still
        // pointed at.
        m_account.reset();
    }
};

// Creates a core application without a graphical one, which gives the event loop that run needs
// and works without a display.
QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_cli_commands.moc"
