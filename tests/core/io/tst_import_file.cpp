#include "core/io/csv_export.h"
#include "core/io/import_category.h"
#include "core/io/import_duplicates.h"
#include "core/io/import_error.h"
#include "core/io/import_file.h"
#include "core/io/import_format.h"
#include "core/io/imported_item.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(ImportFormat)
Q_DECLARE_METATYPE(std::optional<ImportFormat>)

namespace {

// provider, username, password, category, notes
using Row = QStringList;
using Rows = QList<Row>;

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELANDRA_IMPORT_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

Rows rowsOf(const QList<Passwords> &entries)
{
    Rows rows;
    for (const Passwords &e : entries)
        rows.append({e.provider, e.username, e.password, e.category, e.notes});
    return rows;
}

QString errorOf(
    const QByteArray &bytes, std::optional<ImportFormat> format = std::nullopt, const GenericColumns &columns = {})
{
    try {
        import_file::read(bytes, format, columns);
    } catch (const ImportError &error) {
        return error.message();
    }
    return QString();
}

Passwords entry(const QString &provider, const QString &username, const QString &password)
{
    Passwords e;
    e.provider = provider;
    e.username = username;
    e.password = password;
    e.category = QStringLiteral("Login");
    return e;
}

} // namespace

class TestImportFile : public QObject
{
    Q_OBJECT

private slots:
    void readsEachManagersExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImportFormat>("format");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("Bitwarden CSV") << "bitwarden.csv" << ImportFormat::BitwardenCsv
                                       << Rows {{"Intranet", "alice", "pa,ss\"word", "Lavoro",
                                                    "Badge 42, floor 3\n\nURL: https://intranet.example.com"},
                                              {"shop.example.org", "bob@example.org", "s3cret", "Altro",
                                                  "URL: https://www.shop.example.org/login\nPIN: 1234\nDomanda: "
                                                  "colore\nTOTP: JBSWY3DPEHPK3PXP"},
                                              {"Conto", "", "", "Banca", "IBAN IT60X0542811101000000123456"}};
        QTest::newRow("Bitwarden JSON")
            << "bitwarden.json" << ImportFormat::BitwardenJson
            << Rows {{"Chat", "jay", "pw5", "Social",
                         "URL: https://chat.example\nURL: https://m.chat.example\nDomanda: Blu"},
                   {"Nota", "", "", "Altro", "solo testo"},
                   {"Carta", "", "", "Altro",
                       "brand: Visa\ncardholderName: Kim\ncode: 123\nexpMonth: 1\nexpYear: 2030\nnumber: "
                       "4111111111111111"}};
        QTest::newRow("KeePassXC")
            << "keepassxc.csv" << ImportFormat::KeePassXc
            << Rows {{"Posta", "carla@example.net", "x\"y", "Email", "URL: https://mail.example.net"},
                   {"Router di casa", "admin", "", "Altro", "riga uno\nriga due\n\nURL: http://192.168.1.1"},
                   {"Casa", "", "lunga-frase-segreta", "Wifi", ""}};
        QTest::newRow("1Password with BOM and CRLF")
            << "1password.csv" << ImportFormat::OnePassword
            << Rows {{"Forum", "dan", "p@ss, word", "Social", "URL: https://forum.example.com"},
                   {"Banca Uno", "", "1234", "Banca",
                       "Codice cliente: 99\n\nURL: https://banca.example.it\nTOTP: otpauth://totp/x?secret=ABC"}};
        QTest::newRow("Chrome / Edge") << "chrome.csv" << ImportFormat::ChromeEdge
                                       << Rows {{"example.com", "eve", "hunter2", "Altro", "URL: https://example.com/"},
                                              {"accounts.example.org", "frank", "a\"b", "Altro",
                                                  "nota\n\nURL: https://accounts.example.org/signin"}};
        QTest::newRow("Firefox") << "firefox.csv" << ImportFormat::Firefox
                                 << Rows {{"news.example", "gina", "pw1", "Altro",
                                              "URL: https://www.news.example\nOrigine del modulo: "
                                              "https://www.news.example"},
                                        {"router.example", "admin", "pw2", "Altro",
                                            "URL: https://router.example\nRealm HTTP: Router"}};
        QTest::newRow("Proton Pass") << "protonpass.csv" << ImportFormat::ProtonPass
                                     << Rows {{"Lavoro mail", "h@work.example", "pw3", "Lavoro",
                                                  "URL: https://mail.work.example"},
                                            {"Gioco", "ivan", "pw4", "Altro",
                                                "nota con \"virgolette\"\n\nURL: https://game.example\nEmail: "
                                                "i@example.com"},
                                            {"Appunti", "", "", "Altro", "testo"}};
        QTest::newRow("LastPass") << "lastpass.csv" << ImportFormat::LastPass
                                  << Rows {{"Posta Lucia", "lucia@example.it", "Pw-L1", "Email",
                                               "Domanda: gatto\n\nURL: https://posta.example.it/login\nTOTP: "
                                               "otpauth://totp/Posta:lucia?secret=JBSWY3DPEHPK3PXP"},
                                         {"Nota carta", "", "", "Banca",
                                             "Codice PIN della carta: 4321\n\nURL: http://sn"}};
        QTest::newRow("Dashlane") << "dashlane.csv" << ImportFormat::Dashlane
                                  << Rows {{"Negozio", "marco", "Pw-D1", "Altro",
                                               "ordini annuali\n\nURL: https://shop.example.com\nAltro username: "
                                               "marco.b@example.com\nTOTP: JBSWY3DPEHPK3PXP"},
                                         {"Router", "admin", "Pw-D2", "Altro", "TOTP: JBSWY3DPEHPK3PXP"}};
        QTest::newRow("Apple Passwords") << "apple.csv" << ImportFormat::ApplePasswords
                                         << Rows {{"banca.example.it (nina)", "nina", "Pw-A1", "Altro",
                                                      "Filiale 12\n\nURL: https://banca.example.it/\nTOTP: "
                                                      "otpauth://totp/Banca:nina?secret=JBSWY3DPEHPK3PXP&issuer=Banca"},
                                                {"wifi.example", "ospite", "Pw-A2", "Altro",
                                                    "URL: https://wifi.example/"}};
    }

    void readsEachManagersExport()
    {
        QFETCH(QString, file);
        QFETCH(ImportFormat, format);
        const QByteArray bytes = fixture(file);
        const ImportedFile recognised = import_file::read(bytes);
        QCOMPARE(recognised.format, format);
        QTEST(rowsOf(recognised.entries), "rows");
        // Picking the format by hand reads the same.
        QCOMPARE(rowsOf(import_file::read(bytes, format).entries), rowsOf(recognised.entries));
    }

    // Each manager's header, also one that holds another's columns and more, and a file
    // whose rows are broken past its header.
    void recognisesTheFormatByItsHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<ImportFormat>>("format");
        QTest::newRow("LastPass, not Chrome") << QByteArray("url,username,password,totp,extra,name,grouping,fav\n")
                                              << std::optional(ImportFormat::LastPass);
        QTest::newRow("Chrome") << QByteArray("name,url,username,password,note\n")
                                << std::optional(ImportFormat::ChromeEdge);
        QTest::newRow("Dashlane") << QByteArray(
            "username,username2,username3,title,password,note,url,category,otpSecret\n")
                                  << std::optional(ImportFormat::Dashlane);
        QTest::newRow("Apple Passwords, not 1Password")
            << QByteArray("Title,URL,Username,Password,Notes,OTPAuth\n") << std::optional(ImportFormat::ApplePasswords);
        QTest::newRow("1Password") << QByteArray("Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n")
                                   << std::optional(ImportFormat::OnePassword);
        QTest::newRow("Bitwarden JSON by its shape")
            << QByteArray(" \n{\"items\": [") << std::optional(ImportFormat::BitwardenJson);
        QTest::newRow("broken past the header")
            << QByteArray("\xEF\xBB\xBFGroup,Title,Username,Password,URL,Notes\na,\"b\n")
            << std::optional(ImportFormat::KeePassXc);
        QTest::newRow("unknown") << QByteArray("Servizio,Utente,Segreto\n") << std::optional<ImportFormat>();
        QTest::newRow("broken header") << QByteArray("a,\"b\n") << std::optional<ImportFormat>();
    }

    void recognisesTheFormatByItsHeader()
    {
        QFETCH(QByteArray, bytes);
        QTEST(import_format::recogniseFile(bytes), "format");
    }

    // The generic mapping's first guess, in English and in Italian.
    void guessesGenericColumnsByName_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<int>>("columns"); // provider, username, password, notes, category
        QTest::newRow("Italian") << QStringList {"Servizio", "Utente", "Segreto", "Commento", "Tipo"}
                                 << QList<int> {0, 1, 2, 3, 4};
        QTest::newRow("Italian, spelled out")
            << QStringList {"Nome", "Nome utente", "Parola chiave", "Note", "Cartella"} << QList<int> {0, 1, 2, 3, 4};
        QTest::newRow("English, another order")
            << QStringList {"Notes", "URL", "Password", "User_Name", "Title", "Group"} << QList<int> {4, 3, 2, 0, 5};
        QTest::newRow("the address when nothing names the entry")
            << QStringList {"email", "pwd", "website"} << QList<int> {2, 0, 1, -1, -1};
        QTest::newRow("nothing known") << QStringList {"a", "b"} << QList<int> {-1, -1, -1, -1, -1};
    }

    void guessesGenericColumnsByName()
    {
        QFETCH(QStringList, header);
        const GenericColumns guessed = csv_import::guessColumns(header);
        QTEST((QList<int> {guessed.provider, guessed.username, guessed.password, guessed.notes, guessed.category}),
            "columns");
    }

    void readsAGenericCsvByTheChosenColumns()
    {
        const QByteArray bytes = fixture(QStringLiteral("generic.csv"));
        QCOMPARE(import_file::csvHeader(bytes), (QStringList {"Servizio", "Utente", "Segreto", "Commento", "Tipo"}));
        const GenericColumns columns {.provider = 0, .username = 1, .password = 2, .notes = 3, .category = 4};
        QCOMPARE(rowsOf(import_file::read(bytes, ImportFormat::Generic, columns).entries),
            (Rows {{"Portale", "lia", "pw6", "Lavoro", ""}, {"Altro sito", "mo", "pw7", "Banca", "a, b"}}));
    }

    void refusesAFileThatIsNotWhatItClaims_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<ImportFormat>>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF \r\n") << std::optional<ImportFormat>()
                               << "Il file è vuoto.";
        QTest::newRow("unknown header")
            << QByteArray("a,b,c\n1,2,3\n") << std::optional<ImportFormat>()
            << "Riga 1: formato non riconosciuto. Scegli il formato o indica tu le colonne.";
        QTest::newRow("another manager's header for the format picked")
            << fixture(QStringLiteral("chrome.csv")) << std::optional(ImportFormat::KeePassXc)
            << "Riga 1: l'intestazione non è quella di un'esportazione di KeePassXC: manca la colonna \"group\".";
        QTest::newRow("a short row") << QByteArray("name,url,username,password\nx,y,z,w\n\"a\nb\",c\n")
                                     << std::optional<ImportFormat>()
                                     << "Riga 3: 2 colonne invece delle 4 dell'intestazione.";
        QTest::newRow("a truncated file ends inside quotes")
            << QByteArray("name,url,username,password\nx,y,z,w\nx,y,z,\"tr") << std::optional<ImportFormat>()
            << "Riga 3: virgolette aperte e mai chiuse.";
        QTest::newRow("JSON that is not JSON") << QByteArray("{\n  \"encrypted\": false,\n  \"items\": [ }")
                                               << std::optional<ImportFormat>() << "Riga 3: il file non è JSON valido.";
        QTest::newRow("encrypted Bitwarden export")
            << QByteArray("{\"encrypted\": true, \"encKeyValidation_DO_NOT_EDIT\": \"2.x\", \"data\": \"2.y\"}")
            << std::optional<ImportFormat>()
            << "Questa esportazione di Bitwarden è cifrata: esporta di nuovo in formato JSON non cifrato.";
        QTest::newRow("JSON of another shape") << QByteArray("{\"items\": {}}") << std::optional<ImportFormat>()
                                               << "Il file JSON non è un'esportazione di Bitwarden.";
        QTest::newRow("a CSV read as Bitwarden JSON")
            << fixture(QStringLiteral("chrome.csv")) << std::optional(ImportFormat::BitwardenJson)
            << "Riga 1: il file non è JSON valido.";
        QTest::newRow("generic without a password column")
            << fixture(QStringLiteral("generic.csv")) << std::optional(ImportFormat::Generic)
            << "Scegli la colonna che contiene la password.";
    }

    void refusesAFileThatIsNotWhatItClaims()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<ImportFormat>, format);
        QTEST(errorOf(bytes, format), "message");
    }

    void genericColumnOutsideTheHeaderIsRefused()
    {
        const GenericColumns columns {.password = 5};
        QCOMPARE(errorOf(fixture(QStringLiteral("generic.csv")), ImportFormat::Generic, columns),
            QStringLiteral("La colonna scelta non è nel file."));
    }

    void blankRowsAreLeftOut()
    {
        const ImportedFile file = import_file::read("name,url,username,password\n,,,\nx,,,p\n");
        QCOMPARE(file.entries.size(), 1);
        QCOMPARE(file.entries.front().provider, QStringLiteral("x"));
    }

    void categoryFromFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("category");
        QTest::newRow("Italian name") << QStringList {"Banca"} << "Banca";
        QTest::newRow("English name, any case") << QStringList {"WORK"} << "Lavoro";
        QTest::newRow("Wi-Fi spelling") << QStringList {"Wi-Fi"} << "Wifi";
        QTest::newRow("last part of a group path") << QStringList {"Root/Personale/Email"} << "Email";
        QTest::newRow("first matching tag") << QStringList {"personale", "social", "bank"} << "Social";
        QTest::newRow("no match") << QStringList {"Personale"} << "Altro";
        QTest::newRow("no folder") << QStringList {""} << "Altro";
    }

    void categoryFromFolder()
    {
        QFETCH(QStringList, folders);
        QTEST(import_category::pick(folders), "category");
    }

    void hostOfAnAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::newRow("with path") << "https://www.example.com/login?x=1"
                                   << "example.com";
        QTest::newRow("without scheme") << "example.org/path"
                                        << "example.org";
        QTest::newRow("several addresses") << "https://a.example, https://b.example"
                                           << "a.example";
        QTest::newRow("Android app address") << "androidapp://com.example.app"
                                             << "com.example.app";
        QTest::newRow("no address") << "  "
                                    << "";
    }

    void hostOfAnAddress()
    {
        QFETCH(QString, url);
        QTEST(hostOf(url), "host");
    }

    void thePlainExportReadsBackAsItWas()
    {
        Passwords notes = entry("Nota, \"citata\"", "", "");
        notes.notes = QStringLiteral("riga uno\r\nriga due");
        notes.category = QStringLiteral("Viaggi"); // not one of the seven: kept as it is
        const QList<Passwords> entries {entry("Mail", "ann", "p,w\"d"), notes};
        const QByteArray file = csv_export::write(entries);
        QVERIFY(file.startsWith("provider,username,password,notes,category\r\n"));
        const ImportedFile back = import_file::read(file);
        QCOMPARE(back.format, ImportFormat::VelandraCsv);
        QCOMPARE(back.entries, entries);
    }

    void duplicatesOfTheVaultAndOfTheFileAreSkipped()
    {
        const QList<Passwords> existing {entry("Mail", "ann", "one")};
        const QList<Passwords> incoming {entry("Mail", "ann", "one"), entry("Mail", "ann", "two"),
            entry("Mail", "ann", "two"), entry("mail", "ann", "one"), entry("Mail", "ann|one", ""),
            entry("Mail|ann", "one", "")};
        const ImportPlan plan = import_duplicates::plan(incoming, existing);
        QCOMPARE(plan.duplicates, 2);
        QCOMPARE(rowsOf(plan.toAdd),
            (Rows {{"Mail", "ann", "two", "Login", ""}, {"mail", "ann", "one", "Login", ""},
                {"Mail", "ann|one", "", "Login", ""}, {"Mail|ann", "one", "", "Login", ""}}));
    }
};

QTEST_GUILESS_MAIN(TestImportFile)
#include "tst_import_file.moc"
