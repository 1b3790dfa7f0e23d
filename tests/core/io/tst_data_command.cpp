/*
 * Checks how a launch's arguments become a DataCommand, or a std::invalid_argument whose text is
 * shown to the user. Parsing works on the arguments and a fixed folder, and the file it names is
 * judged in a second step by data_command::fileRefusal, which is tried here against a temporary
 * directory. The remaining slots cover the replies to help and version and the rewriting of the
 * arguments with an absolute path.
 */
#include "core/io/data_command.h"
#include "core/io/launch_reply.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

// Lets the optional travel through a test table as a QVariant. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<DataCommand>)

namespace {

// Relative file names are resolved against this folder, so the expected paths below depend on it.
const QString folder = QStringLiteral("/home/anna/scaricati");

DataCommand command(DataCommand::Kind kind, const QString &file, const QString &format = QString())
{
    return DataCommand {kind, file, format};
}

// Gives the text of the refusal, or an empty string when the arguments are accepted, with or
// without a command in them.
QString refusal(const QStringList &arguments)
{
    try {
        data_command::parse(arguments, folder);
    } catch (const std::invalid_argument &refused) {
        return QString::fromUtf8(refused.what());
    }
    return QString();
}

} // namespace

class TestDataCommand : public QObject
{
    Q_OBJECT

private slots:
    void readsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<DataCommand>>("expected");
        QTest::newRow("no command") << QStringList {"velandra", "--autostart"} << std::optional<DataCommand>();
        QTest::newRow("relative import") << QStringList {"velandra", "--import",
            "bitwarden.csv"} << std::optional(command(DataCommand::Import, "/home/anna/scaricati/bitwarden.csv"));
        // The format may come before the command it belongs to. The path is also cleaned:
        // ../db.csv from /home/anna/scaricati becomes /home/anna/db.csv.
        QTest::newRow("import with a format, other options left alone")
            << QStringList {"velandra", "--format", "keepassxc", "--autostart", "--import", "../db.csv"}
            << std::optional(command(DataCommand::Import, "/home/anna/db.csv", "keepassxc"));
        QTest::newRow("absolute export") << QStringList {"velandra", "--export", "/tmp/vault.vbackup"}
                                         << std::optional(command(DataCommand::Export, "/tmp/vault.vbackup"));
    }

    void readsTheCommand()
    {
        QFETCH(QStringList, arguments);
        QTEST(data_command::parse(arguments, folder), "expected");
    }

    void refusesAMalformedCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("import without a file")
            << QStringList {"velandra", "--import"} << "--import vuole il nome di un file.";
        // A following option is not taken as the file name, or the export would be written to a
        // file called --autostart.
        QTest::newRow("an option in place of the file")
            << QStringList {"velandra", "--export", "--autostart"} << "--export vuole il nome di un file.";
        QTest::newRow("both") << QStringList {"velandra", "--import", "a.csv", "--export", "b.csv"}
                              << "Indica un solo comando fra --import e --export.";
        QTest::newRow("format with export") << QStringList {"velandra", "--export", "b.csv", "--format", "firefox"}
                                            << "--format vale solo con --import.";
        QTest::newRow("format alone") << QStringList {"velandra", "--format", "firefox"}
                                      << "--format vale solo con --import.";
        // The message lists the accepted names in a fixed order, so adding or renaming a format
        // means updating this text.
        QTest::newRow("unknown format")
            << QStringList {"velandra", "--import", "a.csv", "--format", "roboform"}
            << "Formato sconosciuto: roboform. Formati: bitwarden, bitwarden-json, keepassxc, 1password, chrome, "
               "firefox, protonpass, lastpass, dashlane, apple, velandra-csv, generic.";
    }

    void refusesAMalformedCommand()
    {
        QFETCH(QStringList, arguments);
        QTEST(refusal(arguments), "message");
    }

    // The ending is compared without regard to case, and an import is not counted as plain even
    // when its file ends in .csv.
    void exportsToACsvFileArePlain()
    {
        QVERIFY(command(DataCommand::Export, "/tmp/a.CSV").plainCsv());
        QVERIFY(!command(DataCommand::Export, "/tmp/a.vbackup").plainCsv());
        QVERIFY(!command(DataCommand::Import, "/tmp/a.csv").plainCsv());
    }

    // Told in the terminal before anything is handed over: a file to import that is not
    // there or not a file, an export into a folder that is not there.
    void refusesAFileItCannotUse_data()
    {
        // The kind travels as an int, which QVariant already knows, and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("import of a readable file") << int(DataCommand::Import) << "a.csv" << QString();
        // The temporary directory does not exist yet when the table is filled, so %1 stands for a
        // path that the test puts in later.
        QTest::newRow("import of a missing file") << int(DataCommand::Import) << "manca.csv"
                                                  << "Il file %1 non esiste.";
        QTest::newRow("import of a folder") << int(DataCommand::Import) << "sub"
                                            << "%1 è una cartella, non un file.";
        QTest::newRow("export to a new file") << int(DataCommand::Export) << "nuovo.vbackup" << QString();
        QTest::newRow("export over a folder") << int(DataCommand::Export) << "sub"
                                              << "%1 è una cartella, non un file.";
        QTest::newRow("export into a missing folder") << int(DataCommand::Export) << "manca/b.vbackup"
                                                      << "La cartella %1 non esiste.";
    }

    void refusesAFileItCannotUse()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        // Each row gets a new directory, deleted with its contents when the test returns, so no
        // row sees the files of another.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QFile existing(dir.filePath(QStringLiteral("a.csv")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        const DataCommand asked = command(DataCommand::Kind(kind), dir.filePath(file));
        // When the folder is missing the refusal names that folder and not the file: for
        // manca/b.vbackup the path ends at manca.
        const QString named
            = file.startsWith(QStringLiteral("manca/")) ? dir.filePath(QStringLiteral("manca")) : dir.filePath(file);
        QCOMPARE(data_command::fileRefusal(asked).value_or(QString()),
            refusal.isEmpty() ? QString() : refusal.arg(QDir::toNativeSeparators(named)));
    }

    // --help and --version answer by themselves, whatever else the launch asks.
    void answersHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("starts");
        QTest::newRow("help") << QStringList {"velandra", "--help"} << "Uso: velandra [opzioni]";
        QTest::newRow("short help") << QStringList {"velandra", "-h"} << "Uso: velandra [opzioni]";
        QTest::newRow("help with a command")
            << QStringList {"velandra", "--import", "/nonexistent.csv", "--help"} << "Uso: velandra [opzioni]";
        // Help wins over version even when it comes second.
        QTest::newRow("help and version")
            << QStringList {"velandra", "--version", "--help"} << "Uso: velandra [opzioni]";
        QTest::newRow("version") << QStringList {"velandra", "--version"} << "Velandra 1.2.3\n";
        QTest::newRow("neither") << QStringList {"velandra", "--popup"} << QString();
    }

    void answersHelpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, starts);
        const std::optional<QString> reply = launch_reply::text(arguments, QStringLiteral("1.2.3"));
        // Presence is compared by itself because startsWith accepts an empty prefix, so an
        // unwanted reply would otherwise pass.
        QCOMPARE(reply.has_value(), !starts.isEmpty());
        if (reply) {
            QVERIFY2(reply->startsWith(starts), qPrintable(*reply));
            QVERIFY(reply->endsWith(QLatin1Char('\n')));
        }
    }

    void handsOverTheFileAbsolute()
    {
        // A relative name would point elsewhere for a process with another working directory. The
        // other arguments keep their order and wording.
        QCOMPARE(data_command::withAbsoluteFile({"velandra", "--import", "a.csv", "--format", "chrome"}, folder),
            (QStringList {"velandra", "--import", "/home/anna/scaricati/a.csv", "--format", "chrome"}));
    }
};

QTEST_APPLESS_MAIN(TestDataCommand)
#include "tst_data_command.moc"
