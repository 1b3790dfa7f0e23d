/*
 * Runs sample exports and short inline texts through import_file::read and compares the recognised
 * format, the entries or the text of the ImportError. Entries are flattened to string lists by
 * rowsOf so that tables can hold them; favourites, custom fields and times are not in those lists
 * and have a slot of their own. Further slots try single steps by themselves: recognising a
 * header, guessing columns, choosing a category, taking the host of an address and planning which
 * entries to add. The plain export is also written and read back, which ties csv_export::write to
 * the reader.
 */
#include "core/io/csv_export.h"
#include "core/io/import_category.h"
#include "core/io/import_duplicates.h"
#include "core/io/import_error.h"
#include "core/io/import_file.h"
#include "core/io/import_format.h"
#include "core/io/imported_item.h"

#include <QFile>
#include <QTest>

// Both forms are needed as table columns: the plain one where a format must come out, the optional
// one where an empty value means none was recognised or none was picked.
Q_DECLARE_METATYPE(ImportFormat)
Q_DECLARE_METATYPE(std::optional<ImportFormat>)

namespace {

// provider, username, password, category, notes, then the addresses (joined by " | ") and
// the one-time-code URI when there are any
using Row = QStringList;
using Rows = QList<Row>;

// VELANDRA_IMPORT_FIXTURES has to be a string literal, since it is joined to the slash at compile
// time. A file that cannot be opened ends the whole run through qFatal, so a setup mistake is not
// read as an empty import.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELANDRA_IMPORT_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A row has five cells, or seven when the entry has an address or a one-time code. The last two
// are added together, so an entry with just an address ends in an empty cell and one with just a
// code has an empty cell before it.
Rows rowsOf(const QList<Passwords> &entries)
{
    Rows rows;
    for (const Passwords &e : entries) {
        Row row {e.provider, e.username, e.password, e.category, e.notes};
        if (!e.extras.urls.isEmpty() || !e.extras.totp.isEmpty())
            row << e.extras.urls.join(QStringLiteral(" | ")) << e.extras.totp;
        rows.append(row);
    }
    return rows;
}

// Without a format the reader has to recognise the file by itself, so the same helper covers both
// a picked and an unpicked format. An empty result means that nothing was refused.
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

// Notes and extras keep their defaults; a test that needs them sets them on the returned copy.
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
        // The ending shared by the expected one-time-code URIs in this table, except the KeePassXC
        // one, which is written out because its algorithm, digits and period differ.
        const QString sha1 = QStringLiteral("&algorithm=SHA1&digits=6&period=30");
        // An entry without username and password is still imported: Conto comes back with its
        // notes alone, and in five cells because it has neither address nor code.
        QTest::newRow("Bitwarden CSV") << "bitwarden.csv" << ImportFormat::BitwardenCsv
                                       << Rows {{"Intranet", "alice", "pa,ss\"word", "Lavoro", "Badge 42, floor 3",
                                                    "https://intranet.example.com", ""},
                                              {"shop.example.org", "bob@example.org", "s3cret", "Altro", "",
                                                  "https://www.shop.example.org/login",
                                                  "otpauth://totp/?secret=JBFHX9CSUMMI2IFV" + sha1},
                                              {"Conto", "", "", "Banca", "IBAN IT60X0542811101000000123456"}};
        // The card's details have no fields of their own in an entry, so they become lines of name
        // and value in the notes, in alphabetical order of the names. The login shows two
        // addresses, joined by rowsOf into one cell.
        QTest::newRow("Bitwarden JSON")
            << "bitwarden.json" << ImportFormat::BitwardenJson
            << Rows {{"Chat", "jay", "pw5", "Social", "", "https://chat.example | https://m.chat.example",
                         "otpauth://totp/Chat:jay?secret=JBFHX9CSUMMI2IFV&issuer=Chat" + sha1},
                   {"Nota", "", "", "Altro", "solo testo"},
                   {"Carta", "", "", "Altro",
                       "brand: Visa\ncardholderName: Kim\ncode: 123\nexpMonth: 1\nexpYear: 2030\nnumber: "
                       "4111111111111111"}};
        QTest::newRow("KeePassXC")
            << "keepassxc.csv" << ImportFormat::KeePassXc
            << Rows {{"Posta", "carla@example.net", "x\"y", "Email", "", "https://mail.example.net",
                         "otpauth://totp/Posta:carla?secret=GEZDGNBVGY3TQOJQ&issuer=Posta&algorithm=SHA256&digits=8&"
                         "period=60"},
                   {"Router di casa", "admin", "", "Altro", "riga uno\nriga due", "http://192.168.1.1", ""},
                   {"Casa", "", "lunga-frase-segreta", "Wifi", ""}};
        QTest::newRow("1Password with BOM and CRLF")
            << "1password.csv" << ImportFormat::OnePassword
            << Rows {{"Forum", "dan", "p@ss, word", "Social", "", "https://forum.example.com", ""},
                   {"Banca Uno", "", "1234", "Banca", "Codice cliente: 99", "https://banca.example.it",
                       "otpauth://totp/x?secret=AA" + sha1}};
        QTest::newRow("Chrome / Edge") << "chrome.csv" << ImportFormat::ChromeEdge
                                       << Rows {{"example.com", "eve", "hunter2", "Altro", "", "https://example.com/",
                                                    ""},
                                              {"accounts.example.org", "frank", "a\"b", "Altro", "nota",
                                                  "https://accounts.example.org/signin", ""}};
        // The provider is the host without its leading www, while the address keeps it. What else
        // the row tells about the login goes to the notes under an Italian label.
        QTest::newRow("Firefox") << "firefox.csv" << ImportFormat::Firefox
                                 << Rows {{"news.example", "gina", "pw1", "Altro",
                                              "Origine del modulo: https://www.news.example",
                                              "https://www.news.example", ""},
                                        {"router.example", "admin", "pw2", "Altro", "Realm HTTP: Router",
                                            "https://router.example", ""}};
        // A value that has no place in the entry is added to the notes as a labelled line, set off
        // by a blank line when there are notes already. The second address line of Gioco shows it
        // for Email, as the Dashlane row does for its other username.
        QTest::newRow("Proton Pass (a secret in groups, in lower case)")
            << "protonpass.csv" << ImportFormat::ProtonPass
            << Rows {{"Lavoro mail", "h@work.example", "pw3", "Lavoro", "", "https://mail.work.example", ""},
                   {"Gioco", "ivan", "pw4", "Altro", "nota con \"virgolette\"\n\nEmail: i@example.com",
                       "https://game.example", "otpauth://totp/?secret=JBFHX9CSUMMI2IFV" + sha1},
                   {"Appunti", "", "", "Altro", "testo"}};
        QTest::newRow("LastPass, an address the vault cannot take stays in the notes")
            << "lastpass.csv" << ImportFormat::LastPass
            << Rows {{"Posta Lucia", "lucia@example.it", "Pw-L1", "Email", "Domanda: gatto",
                         "https://posta.example.it/login",
                         "otpauth://totp/Posta:lucia?secret=JBFHX9CSUMMI2IFV&issuer=Posta" + sha1},
                   {"Nota carta", "", "", "Banca", "Codice PIN della carta: 4321\n\nURL: http://sn"}};
        // Router has a code but no address, hence the empty cell before the URI.
        QTest::newRow("Dashlane")
            << "dashlane.csv" << ImportFormat::Dashlane
            << Rows {{"Negozio", "marco", "Pw-D1", "Altro", "ordini annuali\n\nAltro username: marco.b@example.com",
                         "https://shop.example.com", "otpauth://totp/?secret=JBFHX9CSUMMI2IFV" + sha1},
                   {"Router", "admin", "Pw-D2", "Altro", "", "", "otpauth://totp/?secret=JBFHX9CSUMMI2IFV" + sha1}};
        QTest::newRow("Apple Passwords")
            << "apple.csv" << ImportFormat::ApplePasswords
            << Rows {{"banca.example.it (nina)", "nina", "Pw-A1", "Altro", "Filiale 12", "https://banca.example.it/",
                         "otpauth://totp/Banca:nina?secret=JBFHX9CSUMMI2IFV&issuer=Banca" + sha1},
                   {"wifi.example", "ospite", "Pw-A2", "Altro", "", "https://wifi.example/", ""}};
    }

    void readsEachManagersExport()
    {
        QFETCH(QString, file);
        QFETCH(ImportFormat, format);
        const QByteArray bytes = fixture(file);
        // No format is passed, so this read depends on recognition. The format is compared before
        // the rows, so a wrong guess is reported as such and not as a difference in the entries.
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
        // This header also holds name, url, username and password, which are enough for a file to
        // be read as Chrome's, so the fuller match has to win.
        QTest::newRow("LastPass, not Chrome") << QByteArray("url,username,password,totp,extra,name,grouping,fav\n")
                                              << std::optional(ImportFormat::LastPass);
        QTest::newRow("Chrome") << QByteArray("name,url,username,password,note\n")
                                << std::optional(ImportFormat::ChromeEdge);
        QTest::newRow("Dashlane") << QByteArray(
            "username,username2,username3,title,password,note,url,category,otpSecret\n")
                                  << std::optional(ImportFormat::Dashlane);
        // The 1Password header below has these same six names once case is ignored, and adds
        // Favorite, Archived and Tags. Finding the six is therefore not enough to tell the two
        // apart.
        QTest::newRow("Apple Passwords, not 1Password")
            << QByteArray("Title,URL,Username,Password,Notes,OTPAuth\n") << std::optional(ImportFormat::ApplePasswords);
        QTest::newRow("1Password") << QByteArray("Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n")
                                   << std::optional(ImportFormat::OnePassword);
        // The text stops inside the array and is not valid JSON, so recognition cannot rest on
        // parsing it whole. Leading spaces and breaks are passed over.
        QTest::newRow("Bitwarden JSON by its shape")
            << QByteArray(" \n{\"items\": [") << std::optional(ImportFormat::BitwardenJson);
        // The unclosed quote on the second line would make a full read fail, yet the format is
        // still found from the header, with the byte order mark dropped first.
        QTest::newRow("broken past the header")
            << QByteArray("\xEF\xBB\xBFGroup,Title,Username,Password,URL,Notes\na,\"b\n")
            << std::optional(ImportFormat::KeePassXc);
        QTest::newRow("unknown") << QByteArray("Servizio,Utente,Segreto\n") << std::optional<ImportFormat>();
        // Here the damage is in the header itself. The answer is an empty optional and not an
        // ImportError, so a caller can still offer a choice of format.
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
        // Positions count from 0, and -1 means that no column was found for that field.
        QTest::addColumn<QList<int>>("columns"); // provider, username, password, notes, category
        QTest::newRow("Italian") << QStringList {"Servizio", "Utente", "Segreto", "Commento", "Tipo"}
                                 << QList<int> {0, 1, 2, 3, 4};
        QTest::newRow("Italian, spelled out")
            << QStringList {"Nome", "Nome utente", "Parola chiave", "Note", "Cartella"} << QList<int> {0, 1, 2, 3, 4};
        // Title names the entry, so the URL column at position 1 is left unused. User_Name matches
        // in spite of its underscore and capitals.
        QTest::newRow("English, another order")
            << QStringList {"Notes", "URL", "Password", "User_Name", "Title", "Group"} << QList<int> {4, 3, 2, 0, 5};
        // With no name column the website at position 2 becomes the provider, and the email at
        // position 0 serves as username.
        QTest::newRow("the address when nothing names the entry")
            << QStringList {"email", "pwd", "website"} << QList<int> {2, 0, 1, -1, -1};
        QTest::newRow("nothing known") << QStringList {"a", "b"} << QList<int> {-1, -1, -1, -1, -1};
    }

    void guessesGenericColumnsByName()
    {
        QFETCH(QStringList, header);
        const GenericColumns guessed = csv_import::guessColumns(header);
        // The outer parentheses keep the commas of the braced list from being read as separate
        // macro arguments. The order must follow the one given for the columns.
        QTEST((QList<int> {guessed.provider, guessed.username, guessed.password, guessed.notes, guessed.category}),
            "columns");
    }

    void readsAGenericCsvByTheChosenColumns()
    {
        const QByteArray bytes = fixture(QStringLiteral("generic.csv"));
        QCOMPARE(import_file::csvHeader(bytes), (QStringList {"Servizio", "Utente", "Segreto", "Commento", "Tipo"}));
        // Designated initialisers have to follow the order in which the members are declared, so
        // moving a member of GenericColumns breaks this line.
        const GenericColumns columns {.provider = 0, .username = 1, .password = 2, .notes = 3, .category = 4};
        // Notes are column 3 and category column 4, but rowsOf puts the category first, so Lavoro
        // stands before the empty notes.
        QCOMPARE(rowsOf(import_file::read(bytes, ImportFormat::Generic, columns).entries),
            (Rows {{"Portale", "lia", "pw6", "Lavoro", ""}, {"Altro sito", "mo", "pw7", "Banca", "a, b"}}));
    }

    void refusesAFileThatIsNotWhatItClaims_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<ImportFormat>>("format");
        QTest::addColumn<QString>("message");
        // A byte order mark, a space and a line break count as nothing, so such a file is reported
        // as empty and not as an unknown format.
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF \r\n") << std::optional<ImportFormat>()
                               << "Il file è vuoto.";
        QTest::newRow("unknown header")
            << QByteArray("a,b,c\n1,2,3\n") << std::optional<ImportFormat>()
            << "Riga 1: formato non riconosciuto. Scegli il formato o indica tu le colonne.";
        // A format picked by hand is checked against the header and is not replaced by the one the
        // file would be recognised as. The missing column is named in lower case.
        QTest::newRow("another manager's header for the format picked")
            << fixture(QStringLiteral("chrome.csv")) << std::optional(ImportFormat::KeePassXc)
            << "Riga 1: l'intestazione non è quella di un'esportazione di KeePassXC: manca la colonna \"group\".";
        QTest::newRow("a short row") << QByteArray("name,url,username,password\nx,y,z,w\n\"a\nb\",c\n")
                                     << std::optional<ImportFormat>()
                                     << "Riga 3: 2 colonne invece delle 4 dell'intestazione.";
        // A complete row comes before the cut, but the file is refused as a whole, so a partial
        // import cannot pass for a finished one.
        QTest::newRow("a truncated file ends inside quotes")
            << QByteArray("name,url,username,password\nx,y,z,w\nx,y,z,\"tr") << std::optional<ImportFormat>()
            << "Riga 3: virgolette aperte e mai chiuse.";
        QTest::newRow("JSON that is not JSON") << QByteArray("{\n  \"encrypted\": false,\n  \"items\": [ }")
                                               << std::optional<ImportFormat>() << "Riga 3: il file non è JSON valido.";
        // This text is valid JSON without an items list, so the encrypted mark has to be looked at
        // before the shape. Otherwise the user would get the message of the next row, which does
        // not say what to do.
        QTest::newRow("encrypted Bitwarden export")
            << QByteArray("{\"encrypted\": true, \"encKeyValidation_DO_NOT_EDIT\": \"2.x\", \"data\": \"2.y\"}")
            << std::optional<ImportFormat>()
            << "Questa esportazione di Bitwarden è cifrata: esporta di nuovo in formato JSON non cifrato.";
        // Having the right name is not enough: items is an object here where a list is needed.
        QTest::newRow("JSON of another shape") << QByteArray("{\"items\": {}}") << std::optional<ImportFormat>()
                                               << "Il file JSON non è un'esportazione di Bitwarden.";
        QTest::newRow("a CSV read as Bitwarden JSON")
            << fixture(QStringLiteral("chrome.csv")) << std::optional(ImportFormat::BitwardenJson)
            << "Riga 1: il file non è JSON valido.";
        // No columns are passed, so none is chosen for the password, and the generic format does
        // not fall back on guessing them from the header.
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
        // The file has five columns, at positions 0 to 4, so 5 is the first one outside.
        const GenericColumns columns {.password = 5};
        QCOMPARE(errorOf(fixture(QStringLiteral("generic.csv")), ImportFormat::Generic, columns),
            QStringLiteral("La colonna scelta non è nel file."));
    }

    void blankRowsAreLeftOut()
    {
        // A line of commas is not blank to the CSV reader, which gives four empty fields for it,
        // so the import has to drop it. The next row stays although its address and username are
        // empty.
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
        // The path is cut at the slashes and its last part decides, so Root and Personale play no
        // part.
        QTest::newRow("last part of a group path") << QStringList {"Root/Personale/Email"} << "Email";
        // The order of the tags decides: personale matches nothing, then social is met before
        // bank.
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
        // Read strictly as a URL this text is all path and has no host, so the missing scheme must
        // be allowed for.
        QTest::newRow("without scheme") << "example.org/path"
                                        << "example.org";
        // One cell may hold several addresses separated by commas; the first one gives the host.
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
        // The comma, the quotes and the line break in the notes force the writer to quote these
        // fields, and CRLF must come back as CRLF.
        Passwords notes = entry("Nota, \"citata\"", "", "");
        notes.notes = QStringLiteral("riga uno\r\nriga due");
        notes.category = QStringLiteral("Viaggi"); // not one of the seven: kept as it is
        Passwords mail = entry("Mail", "ann", "p,w\"d");
        // Both addresses share the single url column, so they must be told apart again on reading.
        // The second has no scheme and has to return without one.
        mail.extras.urls = {QStringLiteral("https://mail.example.org"), QStringLiteral("example.org")};
        mail.extras.totp = QStringLiteral("otpauth://totp/Mail:ann?secret=JBFHX9CSUMMI2IFV&issuer=Mail&algorithm=SHA1&"
                                          "digits=6&period=30");
        const QList<Passwords> entries {mail, notes};
        const QByteArray file = csv_export::write(entries);
        // The header is what the reader recognises the format by, so renaming a column in the
        // writer also affects reading.
        QVERIFY(file.startsWith("provider,username,password,notes,category,url,totp\r\n"));
        const ImportedFile back = import_file::read(file);
        QCOMPARE(back.format, ImportFormat::VelandraCsv);
        // Compares the entries themselves, in the order they were written, and not their flattened
        // rows.
        QCOMPARE(back.entries, entries);
        // An export of an older version, without the two columns, still reads.
        QCOMPARE(import_file::read("provider,username,password,notes,category\r\nMail,ann,pw,,Login\r\n").entries,
            (QList<Passwords> {entry("Mail", "ann", "pw")}));
    }

    // What other managers keep beside the five fields: favourites, custom fields (hidden
    // ones too, a linked one without a value left out) and the item's own times.
    void favouritesCustomFieldsAndTimesCarryOver()
    {
        const ImportedFile json = import_file::read(fixture(QStringLiteral("bitwarden.json")));
        // The reference points into json, which must therefore stay alive as a named variable
        // while chat is used.
        const EntryExtras &chat = json.entries.at(0).extras;
        QVERIFY(chat.favorite);
        // The last member says whether the field is hidden: PIN is, Domanda is not.
        QCOMPARE(chat.fields,
            (QList<CustomField> {{QStringLiteral("Domanda"), QStringLiteral("Blu"), false},
                {QStringLiteral("PIN"), QStringLiteral("2468"), true}}));
        QCOMPARE(chat.created, QStringLiteral("2023-04-05T06:07:08.000Z"));
        QCOMPARE(chat.modified, QStringLiteral("2024-05-06T07:08:09.000Z"));
        QVERIFY(!json.entries.at(1).extras.favorite);

        const ImportedFile csv = import_file::read(fixture(QStringLiteral("bitwarden.csv")));
        QVERIFY(csv.entries.at(0).extras.favorite);
        // The same kind of field comes out of the CSV as not hidden, PIN included, unlike in the
        // JSON above.
        QCOMPARE(csv.entries.at(1).extras.fields,
            (QList<CustomField> {{QStringLiteral("PIN"), QStringLiteral("1234"), false},
                {QStringLiteral("Domanda"), QStringLiteral("colore"), false}}));

        const ImportedFile keepass = import_file::read(fixture(QStringLiteral("keepassxc.csv")));
        // The times are compared as text. These have no milliseconds while the JSON ones do, so
        // neither form is rewritten into the other.
        QCOMPARE(keepass.entries.at(0).extras.created, QStringLiteral("2024-01-01T10:00:00Z"));
        QCOMPARE(keepass.entries.at(0).extras.modified, QStringLiteral("2024-01-02T10:00:00Z"));
    }

    // A secret the one-time codes cannot use stays in the notes as it was written.
    void aSecretTheVaultCannotUseStaysInTheNotes()
    {
        // The Notes cell is empty, so the two values left over start the notes directly, with no
        // blank line, the address before the code.
        const QByteArray file = "Group,Title,Username,Password,URL,Notes,TOTP\n"
                                "Root,Vapore,v,pw,javascript:alert(1),,steam://ABCDEFGH\n";
        // Takes a copy, because the file returned by read is a temporary and a reference into it
        // would dangle after this statement.
        const Passwords imported = import_file::read(file).entries.at(0);
        QVERIFY(imported.extras.totp.isEmpty());
        QVERIFY(imported.extras.urls.isEmpty());
        QCOMPARE(imported.notes, QStringLiteral("URL: javascript:alert(1)\nTOTP: steam://ABCDEFGH"));
    }

    void duplicatesOfTheVaultAndOfTheFileAreSkipped()
    {
        const QList<Passwords> existing {entry("Mail", "ann", "one")};
        // The first entry equals the one in the vault and the third repeats the second, which
        // makes two duplicates out of six. Case counts, so mail is new. The last two would give
        // the same text if their fields were joined with a bar, so they must be compared field by
        // field or with a key that keeps them apart.
        const QList<Passwords> incoming {entry("Mail", "ann", "one"), entry("Mail", "ann", "two"),
            entry("Mail", "ann", "two"), entry("mail", "ann", "one"), entry("Mail", "ann|one", ""),
            entry("Mail|ann", "one", "")};
        const ImportPlan plan = import_duplicates::plan(incoming, existing);
        QCOMPARE(plan.duplicates, 2);
        // The entries to add keep the order of the incoming list, and of two equal ones the first
        // stays.
        QCOMPARE(rowsOf(plan.toAdd),
            (Rows {{"Mail", "ann", "two", "Login", ""}, {"mail", "ann", "one", "Login", ""},
                {"Mail", "ann|one", "", "Login", ""}, {"Mail|ann", "one", "", "Login", ""}}));
    }
};

QTEST_GUILESS_MAIN(TestImportFile)
#include "tst_import_file.moc"
