// velandra-cli list --json over a 10,000-entry vault on a real velandra-server of its own,
// wall time per run, against two references of the same run: the key derivation every
// invocation pays (the floor of any command that opens the vault), and keepassxc-cli ls
// over a 10,000-entry KeePass database whose key derivation is set to take as long (or
// its 100 ms minimum).
// Also the start of velandra-cli without the vault (generate), the process's own floor.
// Run it inside a keyring session: bench/cli/cli-list.sh. Figures go to bench/README.md.
//
// Usage: bench_cli_list [ENTRIES] [RUNS]   (default 10000 and 5)
#include "../../tests/app/support/server_account.h"
#include "../backend/own_server.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/encrypt_passwords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

const QString kMaster = QStringLiteral("Bench-Master-2027!");

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Wall milliseconds of one run of `program` with `input` on standard input; the output is
// checked to hold `expect`.
double timedRun(const QString &program, const QStringList &arguments, const QByteArray &input, const QByteArray &expect,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(600000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitCode() != 0 || !out.contains(expect)) {
        std::fprintf(stderr, "%s failed (%d): %s\n", qPrintable(program), process.exitCode(),
            process.readAllStandardError().constData());
        std::exit(1);
    }
    return ms;
}

QList<Passwords> entries(int count)
{
    QList<Passwords> list;
    for (int i = 0; i < count; ++i) {
        Passwords entry;
        entry.provider = QStringLiteral("Sito %1").arg(i);
        entry.username = QStringLiteral("utente%1@example.org").arg(i);
        entry.password = QStringLiteral("Pw-%1-%2!").arg(i).arg(i * 7919);
        entry.notes = i % 5 == 0 ? QStringLiteral("Nota della voce %1").arg(i) : QStringLiteral("Nessuna nota");
        entry.category = QStringLiteral("Login");
        list.append(entry);
    }
    return list;
}

// The same entries as a KeePass 2 XML export, for keepassxc-cli import.
QByteArray keepassXml(const QList<Passwords> &list)
{
    auto uuid = [] { return QUuid::createUuid().toRfc4122().toBase64(); };
    auto text = [](const QString &key, const QString &value) {
        return "<String><Key>" + key.toUtf8() + "</Key><Value>" + value.toHtmlEscaped().toUtf8() + "</Value></String>";
    };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><KeePassFile><Meta><Generator>bench"
                     "</Generator></Meta><Root><Group><UUID>"
        + uuid() + "</UUID><Name>Root</Name>";
    for (const Passwords &entry : list) {
        xml += "<Entry><UUID>" + uuid() + "</UUID>" + text(QStringLiteral("Title"), entry.provider)
            + text(QStringLiteral("UserName"), entry.username) + text(QStringLiteral("Password"), entry.password)
            + text(QStringLiteral("Notes"), entry.notes) + "</Entry>";
    }
    return xml + "</Group></Root></KeePassFile>";
}

int bench(int count, int runs)
{
    OwnServer server;
    ServerAccount account;
    account.register_();
    const QByteArray salt = account.salt();
    EncryptionHelper::warmUpKeys(kMaster, salt).waitForFinished();
    const QList<Passwords> plain = entries(count);
    constexpr int batch = 500;
    for (int first = 0; first < count; first += batch)
        runTask(account.supa.insertEncryptedPasswords(encryptPasswords(plain.mid(first, batch), kMaster, salt)));

    // The derivation floor: one 600000-iteration derivation, as each command pays it.
    QList<double> derivations;
    for (int i = 0; i < runs; ++i) {
        EncryptionHelper::clearKeyCache();
        QElapsedTimer timer;
        timer.start();
        (void)EncryptionHelper::keysFor(kMaster, salt, 600000);
        derivations.append(double(timer.nsecsElapsed()) / 1e6);
    }

    const QString cli = QStringLiteral(VELANDRA_CLI_BINARY);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELANDRA_BACKEND_URL"), account.server.url.toString());
    environment.insert(QStringLiteral("VELANDRA_PUBLISHABLE_KEY"), account.server.key);
    (void)timedRun(cli,
        {QStringLiteral("login"), QStringLiteral("--email"), account.email, QStringLiteral("--password-stdin")},
        account.password.toUtf8() + '\n', {}, environment);
    const QByteArray masterLine = kMaster.toUtf8() + '\n';
    const QByteArray lastEntry = QStringLiteral("Sito %1").arg(count - 1).toUtf8();
    QList<double> starts;
    QList<double> statuses;
    QList<double> lists;
    for (int i = 0; i < runs; ++i) {
        starts.append(timedRun(cli, {QStringLiteral("generate")}, {}, {}, environment));
        statuses.append(timedRun(cli, {QStringLiteral("status")}, {}, "Voci:", environment));
        lists.append(
            timedRun(cli, {QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--password-stdin")},
                masterLine, lastEntry, environment));
    }

    // The same through the agent of unlock --keep-unlocked: no derivation in the command.
    (void)timedRun(cli,
        {QStringLiteral("unlock"), QStringLiteral("--keep-unlocked"), QStringLiteral("600"),
            QStringLiteral("--password-stdin")},
        masterLine, {}, environment);
    QList<double> agentLists;
    for (int i = 0; i < runs; ++i)
        agentLists.append(
            timedRun(cli, {QStringLiteral("list"), QStringLiteral("--json")}, {}, lastEntry, environment));
    (void)timedRun(cli, {QStringLiteral("lock")}, {}, {}, environment);

    // keepassxc-cli over the same entries, its key derivation set to take as long as ours.
    QTemporaryDir folder;
    const QString xmlPath = folder.filePath(QStringLiteral("vault.xml"));
    const QString database = folder.filePath(QStringLiteral("vault.kdbx"));
    {
        QFile xml(xmlPath);
        xml.open(QIODevice::WriteOnly);
        xml.write(keepassXml(plain));
    }
    const QString keepass = QStringLiteral("keepassxc-cli");
    // keepassxc-cli takes 100 ms at the least.
    const int kdfMs = std::max(100, int(qRound(median(derivations))));
    (void)timedRun(keepass,
        {QStringLiteral("import"), QStringLiteral("-q"), QStringLiteral("-p"), QStringLiteral("-t"),
            QString::number(kdfMs), xmlPath, database},
        masterLine + masterLine, {});
    QList<double> keepassLists;
    for (int i = 0; i < runs; ++i) {
        keepassLists.append(timedRun(keepass,
            {QStringLiteral("ls"), QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-q"), database},
            masterLine, lastEntry));
    }

    const double derivation = median(derivations);
    const double list = median(lists);
    const double keepassList = median(keepassLists);
    std::printf("entries: %d, runs: %d (medians, wall time)\n", count, runs);
    std::printf("%-52s %9.1f ms  %5.2f x derivation\n", "velandra-cli list --json", list, list / derivation);
    std::printf("%-52s %9.1f ms  %5.2f x derivation\n", "velandra-cli list --json, vault kept by the agent",
        median(agentLists), median(agentLists) / derivation);
    std::printf("%-52s %9.1f ms\n", "reference: one key derivation (600000 iterations)", derivation);
    std::printf("%-52s %9.1f ms  (ratio velandra-cli / keepassxc-cli: %.2f)\n",
        qPrintable(QStringLiteral("reference: keepassxc-cli ls -R -f, KDF target %1 ms").arg(kdfMs)), keepassList,
        list / keepassList);
    std::printf("%-52s %9.1f ms\n", "velandra-cli generate (start, no vault)", median(starts));
    std::printf("%-52s %9.1f ms\n", "velandra-cli status (keyring session, one request)", median(statuses));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    return bench(count, runs);
}
