#include "core/io/data_command.h"

#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(std::optional<DataCommand>)

namespace {

const QString folder = QStringLiteral("/home/anna/scaricati");

DataCommand command(DataCommand::Kind kind, const QString &file, const QString &format = QString())
{
    return DataCommand {kind, file, format};
}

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
        QTest::newRow("an option in place of the file")
            << QStringList {"velandra", "--export", "--autostart"} << "--export vuole il nome di un file.";
        QTest::newRow("both") << QStringList {"velandra", "--import", "a.csv", "--export", "b.csv"}
                              << "Indica un solo comando fra --import e --export.";
        QTest::newRow("format with export") << QStringList {"velandra", "--export", "b.csv", "--format", "firefox"}
                                            << "--format vale solo con --import.";
        QTest::newRow("format alone") << QStringList {"velandra", "--format", "firefox"}
                                      << "--format vale solo con --import.";
        QTest::newRow("unknown format")
            << QStringList {"velandra", "--import", "a.csv", "--format", "lastpass"}
            << "Formato sconosciuto: lastpass. Formati: bitwarden, bitwarden-json, keepassxc, 1password, chrome, "
               "firefox, protonpass, velandra-csv, generic.";
    }

    void refusesAMalformedCommand()
    {
        QFETCH(QStringList, arguments);
        QTEST(refusal(arguments), "message");
    }

    void exportsToACsvFileArePlain()
    {
        QVERIFY(command(DataCommand::Export, "/tmp/a.CSV").plainCsv());
        QVERIFY(!command(DataCommand::Export, "/tmp/a.vbackup").plainCsv());
        QVERIFY(!command(DataCommand::Import, "/tmp/a.csv").plainCsv());
    }

    void handsOverTheFileAbsolute()
    {
        QCOMPARE(data_command::withAbsoluteFile({"velandra", "--import", "a.csv", "--format", "chrome"}, folder),
            (QStringList {"velandra", "--import", "/home/anna/scaricati/a.csv", "--format", "chrome"}));
    }
};

QTEST_APPLESS_MAIN(TestDataCommand)
#include "tst_data_command.moc"
