/*
 * Pins down the pure functions behind the vault list: category listing, filtering, search,
 * favourites and sorting, plus the icon of a category, the favicon address and the check on an
 * entry's web addresses. Most slots are table-driven: a slot named with `_data` fills the rows,
 * and Qt Test runs its partner once per row. Entries are built in memory by `entry()`, and lists
 * are compared through `providers()`, so one comparison covers both which entries came back and in
 * what order. The class holds no fields, so no slot depends on another having run.
 */
#include "core/vault/category_icon.h"
#include "core/vault/entry_address.h"
#include "core/vault/favicon.h"
#include "core/vault/vault_view.h"

#include <QTest>

// Lets the enum travel through a QVariant, which is how Qt Test stores a data column;
// `icon_data()` has a column of this type.
Q_DECLARE_METATYPE(CategoryIcon)

namespace {

// Builds an entry with only the fields these tests need. The defaults matter to the expectations:
// an entry made from a provider alone is in category "Login", has no date and an empty username.
Passwords entry(const QString &provider, const QString &category = QStringLiteral("Login"),
    std::optional<QString> creato = std::nullopt, const QString &username = QString())
{
    Passwords p;
    // The id comes from provider, category and date, not from the username, so two entries
    // differing only there share an id. It must be computed before `creato` is moved from below.
    p.id = qHash(provider + category + creato.value_or(QString()));
    p.provider = provider;
    p.category = category;
    p.creato = std::move(creato);
    p.username = username;
    return p;
}

// Reduces a result to its provider names in list order, which makes a failed comparison readable.
// Tests using it need distinct provider names to tell entries apart.
QStringList providers(const QList<Passwords> &entries)
{
    QStringList result;
    for (const Passwords &p : entries)
        result.append(p.provider);
    return result;
}

} // namespace

class TestVaultView : public QObject
{
    Q_OBJECT

private slots:
    // Each category is listed once, at the place where it first appears: the second "Login" adds
    // nothing. Comparison is case-sensitive, so "login" is a fifth entry but a category of its
    // own, the fourth.
    void categoriesInOrderOfFirstOccurrence()
    {
        const QList<Passwords> entries {
            entry("a", "Login"), entry("b", "Banca"), entry("c", "Login"), entry("d", "Wifi"), entry("e", "login")};
        QCOMPARE(vault_view::passwordCategories(entries), (QStringList {"Login", "Banca", "Wifi", "login"}));
        QVERIFY(vault_view::passwordCategories({}).isEmpty());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("providers");
        // "Tutto" is a reserved choice meaning no filter: no entry in the list carries it as its
        // category, yet all four come back.
        QTest::newRow("all") << "Tutto" << QStringList {"a", "b", "c", "d"};
        QTest::newRow("one category in input order") << "Login" << QStringList {"a", "c"};
        QTest::newRow("case-sensitive") << "login" << QStringList {"d"};
        QTest::newRow("unused category") << "Banca" << QStringList {};
    }

    void filter()
    {
        QFETCH(QString, category);
        const QList<Passwords> entries {
            entry("a", "Login"), entry("b", "Email"), entry("c", "Login"), entry("d", "login")};
        // QTEST reads the expected column by name. Fetching it with QFETCH would declare a local
        // variable `providers` that hides the helper function called here.
        QTEST(providers(vault_view::filterPasswordsByCategory(entries, category)), "providers");
    }

    // Search is a case-insensitive, accent-insensitive substring match over provider, username,
    // notes, web addresses and custom field names. Accents are ignored on both sides: "caffe"
    // finds the accented name, and an accented query finds plain "Conto".
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("providers");
        QTest::newRow("empty keeps all") << ""
                                         << QStringList {"Webmail", "MailBox", "Acme", "Caff\u00e8 Noir",
                                                "\u0130stanbul", "Conto"};
        QTest::newRow("upper-case query") << "MAIL" << QStringList {"Webmail", "MailBox"};
        // The trailing space is part of the query. "Webmail" and "MailBox" both contain "mail",
        // but neither has a space after it, so nothing matches.
        QTest::newRow("query is not trimmed") << "mail " << QStringList {};
        QTest::newRow("the username") << "unibo" << QStringList {"Webmail", "Acme"};
        QTest::newRow("the notes") << "siena" << QStringList {"Conto"};
        QTest::newRow("accent-free query finds the accented text") << "caffe" << QStringList {"Caff\u00e8 Noir"};
        QTest::newRow("accented upper-case query")
            << QString::fromUtf16(u"CAFF\u00c8") << QStringList {"Caff\u00e8 Noir"};
        QTest::newRow("accented query finds the plain text")
            << QString::fromUtf16(u"c\u00f2nto") << QStringList {"Conto"};
        // Dotted capital I loses its dot like any other accent, in every locale.
        QTest::newRow("dotted capital I") << "istanbul" << QStringList {"\u0130stanbul"};
        // Four of the six entries are in category "Login", so a search that looked at categories
        // would return them here.
        QTest::newRow("a category is not searched") << "login" << QStringList {};
        QTest::newRow("a web address") << "intesasanpaolo" << QStringList {"Conto"};
        QTest::newRow("a custom field's name") << "codice cliente" << QStringList {"MailBox"};
        // The same field's name finds "MailBox" in the row above, so this empty result shows that
        // the value is left out of the search, not that the field is missing.
        QTest::newRow("never a custom field's value") << "778899" << QStringList {};
    }

    void search()
    {
        QFETCH(QString, query);
        QList<Passwords> entries {entry("Webmail", "Email", {}, "anna@studio.unibo.it"), entry("MailBox"),
            entry("Acme", "Login", {}, "UNIBO-anna"), entry(QString::fromUtf16(u"Caff\u00e8 Noir")),
            entry(QString::fromUtf16(u"\u0130stanbul")), entry("Conto", "Banca")};
        // The extra data is attached by position: 5 is "Conto" and 1 is "MailBox". Inserting an
        // entry earlier in the list shifts these and breaks the rows for notes, address and custom
        // field.
        entries[5].notes = QStringLiteral("Filiale di Siena, via Roma");
        entries[5].extras.urls = QStringList {QStringLiteral("https://www.intesasanpaolo.com/")};
        entries[1].extras.fields = {CustomField {QStringLiteral("Codice cliente"), QStringLiteral("778899"), true}};
        QTEST(providers(vault_view::searchPasswords(entries, query)), "providers");
    }

    // Both functions keep the input order within a group. With b and d marked, favourites first
    // gives b, d and then a, c: a stable split, not a sort.
    void favourites()
    {
        QList<Passwords> entries {entry("a"), entry("b"), entry("c"), entry("d")};
        entries[1].extras.favorite = true;
        entries[3].extras.favorite = true;
        QCOMPARE(providers(vault_view::favoritesOnly(entries)), (QStringList {"b", "d"}));
        QCOMPARE(providers(vault_view::favoritesFirst(entries)), (QStringList {"b", "d", "a", "c"}));
    }

    void sort_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("providers");
        // Upper-case letters come before lower-case ones by code unit: Z is 0x5A and b is 0x62, so
        // "Zeta" precedes "beta".
        QTest::newRow("provider A to Z, code-unit order") << true << "Provider" << QStringList {"Acme", "Zeta", "beta"};
        QTest::newRow("provider Z to A") << false << "Provider" << QStringList {"beta", "Zeta", "Acme"};
        // An entry without a date counts as older than the dated ones here, so it moves to the
        // other end when the direction changes.
        QTest::newRow("newest first, undated last") << false << "Data" << QStringList {"Zeta", "beta", "Acme"};
        QTest::newRow("oldest first, undated first") << true << "Data" << QStringList {"Acme", "beta", "Zeta"};
        // The key is matched exactly, and lower-case "provider" falls back to the date. Sorting by
        // name would give Acme, Zeta, beta, so the expected order tells the two apart.
        QTest::newRow("any other key sorts by date") << true << "provider" << QStringList {"Acme", "beta", "Zeta"};
    }

    void sort()
    {
        QFETCH(bool, ascending);
        QFETCH(QString, key);
        // beta: 10:00 at +02:00 is 08:00Z, older than Zeta's 09:00Z though it reads later.
        QList<Passwords> entries {entry("beta", "Login", "2024-01-01T10:00:00+02:00"), entry("Acme"),
            entry("Zeta", "Login", "2024-01-01T09:00:00Z")};
        vault_view::sortPasswords(entries, ascending, key);
        QTEST(providers(entries), "providers");
    }

    // Sorting works in place on the list it is given. QList shares its storage between copies
    // until one is written to, so the order of the source list must survive even when an empty
    // search keeps every entry.
    void sortLeavesTheCallersCopyAlone()
    {
        const QList<Passwords> original {entry("b"), entry("a")};
        QList<Passwords> shown = vault_view::searchPasswords(original, QString());
        vault_view::sortPasswords(shown, true, "Provider");
        QCOMPARE(providers(shown), (QStringList {"a", "b"}));
        QCOMPARE(providers(original), (QStringList {"b", "a"}));
    }

    // The first code units are 0x00E9, 0xD83D and 0xFFFF, which is the expected order. Comparing
    // by code point would swap the last two.
    void providerOrderIsByCodeUnits()
    {
        // U+FFFF is above the high surrogate of U+1F600 as a code unit, below it as a code point.
        QList<Passwords> entries {entry(QString(QChar(0xFFFF))), entry(QString::fromUtf16(u"\U0001F600")),
            entry(QString::fromUtf16(u"\u00e9"))};
        vault_view::sortPasswords(entries, true, "Provider");
        QCOMPARE(providers(entries),
            (QStringList {QString::fromUtf16(u"\u00e9"), QString::fromUtf16(u"\U0001F600"), QString(QChar(0xFFFF))}));
    }

    // The half second must count: cut to whole seconds, the two 09:00:00 entries would tie, and
    // the later one comes first in the input. A date that can't be read is not dropped; it sorts
    // after 1969-12-31 and before 2020-06-01.
    void dateSortComparesInstantsAndFractions()
    {
        QList<Passwords> entries {entry("later fraction", "Login", "2024-01-01T09:00:00.5Z"),
            entry("unreadable", "Login", "ieri"), entry("before 1970", "Login", "1969-12-31T00:00:00Z"),
            entry("whole second", "Login", "2024-01-01T09:00:00Z"), entry("date only", "Login", "2020-06-01")};
        vault_view::sortPasswords(entries, true, "Data");
        QCOMPARE(providers(entries),
            (QStringList {"before 1970", "unreadable", "date only", "whole second", "later fraction"}));
    }

    // The sort must cope with a list that has no first element, and a non-empty query or category
    // must not produce entries from nothing.
    void emptyListsStayEmpty()
    {
        QList<Passwords> none;
        vault_view::sortPasswords(none, true, "Data");
        QVERIFY(none.isEmpty());
        QVERIFY(vault_view::searchPasswords(none, "x").isEmpty());
        QVERIFY(vault_view::filterPasswordsByCategory(none, "Login").isEmpty());
    }

    // Names are matched exactly, and whatever isn't recognised gets the key, including an empty
    // category and "login" in lower case. "Altro" expects the same key, so its row can't tell a
    // mapping of its own from the fallback.
    void icon_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<CategoryIcon>("icon");
        QTest::newRow("Login") << "Login" << CategoryIcon::Globe;
        QTest::newRow("Wifi") << "Wifi" << CategoryIcon::Wifi;
        QTest::newRow("Email") << "Email" << CategoryIcon::Email;
        QTest::newRow("Social") << "Social" << CategoryIcon::Group;
        QTest::newRow("Lavoro") << "Lavoro" << CategoryIcon::Work;
        QTest::newRow("Banca") << "Banca" << CategoryIcon::Bank;
        QTest::newRow("Altro") << "Altro" << CategoryIcon::Key;
        QTest::newRow("empty") << "" << CategoryIcon::Key;
        QTest::newRow("other case") << "login" << CategoryIcon::Key;
        QTest::newRow("unknown") << "Giochi" << CategoryIcon::Key;
    }

    void icon()
    {
        QFETCH(QString, category);
        QTEST(categoryIcon(category), "icon");
    }

    // The guess keeps ASCII letters and digits, lower-cases them and appends ".com"; an existing
    // ending is not recognised, so "acme.it" becomes "acmeit.com". Accented letters are dropped
    // rather than turned into plain ones, unlike in search: "Café" gives "caf.com". If no
    // character is left there is no domain.
    void domain_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("domain"); // empty: none
        QTest::newRow("plain") << "Acme"
                               << "acme.com";
        QTest::newRow("spaces around and inside") << "  Acme Mail  "
                                                  << "acmemail.com";
        QTest::newRow("dot removed") << "acme.it"
                                     << "acmeit.com";
        QTest::newRow("hyphen removed") << "e-bay"
                                        << "ebay.com";
        QTest::newRow("accent dropped") << QString::fromUtf16(u"Caf\u00e9") << "caf.com";
        QTest::newRow("digits kept") << "Web 2.0"
                                     << "web20.com";
        QTest::newRow("only punctuation") << "!!!"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only non-ASCII") << QString::fromUtf16(u"\u65e5\u672c") << "";
    }

    void domain()
    {
        QFETCH(QString, provider);
        QFETCH(QString, domain);
        // The table can't hold an absent value, so an empty cell stands for nullopt. An optional
        // holding an empty string would still fail the comparison.
        const std::optional<QString> expected = domain.isEmpty() ? std::nullopt : std::optional<QString>(domain);
        QCOMPARE(favicon::guessDomain(provider), expected);
    }

    void logoUrl_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url"); // empty: none
        QTest::newRow("login") << "Login"
                               << "Acme"
                               << "https://www.google.com"
                               << "https://www.google.com/s2/favicons?domain=acme.com&sz=64";
        // The name would give a usable domain, so it is the category alone that rules the icon
        // out.
        QTest::newRow("wifi never") << "Wifi"
                                    << "HomeNet"
                                    << "https://www.google.com"
                                    << "";
        QTest::newRow("no domain") << "Social"
                                   << "***"
                                   << "https://www.google.com"
                                   << "";
        // The base's trailing slash must not be doubled when the path is joined to it. The port is
        // kept.
        QTest::newRow("configured base with trailing slash")
            << "Altro"
            << "Acme"
            << "http://127.0.0.1:8080/"
            << "http://127.0.0.1:8080/s2/favicons?domain=acme.com&sz=64";
    }

    void logoUrl()
    {
        QFETCH(QString, category);
        QFETCH(QString, provider);
        QFETCH(QString, base);
        QFETCH(QString, url);
        const std::optional<QString> expected = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
        QCOMPARE(favicon::logoUrlFor(category, provider, base), expected);
    }

    // Accepted addresses are http or https. Surrounding spaces are trimmed, an address without a
    // scheme gets https, and the host is lower-cased while path and query stay. The host column
    // never includes the port.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opens"); // empty: refused
        QTest::addColumn<QString>("host");
        QTest::newRow("https") << " https://Mail.Example.org/login?x=1 "
                               << "https://mail.example.org/login?x=1"
                               << "mail.example.org";
        QTest::newRow("http with port") << "http://localhost:8080"
                                        << "http://localhost:8080"
                                        << "localhost";
        QTest::newRow("bare host") << "example.org"
                                   << "https://example.org"
                                   << "example.org";
        QTest::newRow("bare host with port and path") << "example.org:8443/a"
                                                      << "https://example.org:8443/a"
                                                      << "example.org";
        // The name is expected in its ASCII (Punycode) form both in the address and in the host.
        QTest::newRow("international name") << QString::fromUtf16(u"caf\u00e9.it") << "https://xn--caf-dma.it"
                                            << "xn--caf-dma.it";
        QTest::newRow("IPv4") << "192.168.1.1"
                              << "https://192.168.1.1"
                              << "192.168.1.1";
        QTest::newRow("other scheme") << "ftp://example.org"
                                      << ""
                                      << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << ""
                                << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << ""
                              << "";
        // A bare name without a dot is refused, although "localhost" passes above, where the
        // scheme is written out.
        QTest::newRow("no dot") << "intranet"
                                << ""
                                << "";
        QTest::newRow("space inside") << "exa mple.org"
                                      << ""
                                      << "";
        QTest::newRow("empty") << "  "
                               << ""
                               << "";
        QTest::newRow("no host") << "https://"
                                 << ""
                                 << "";
        QTest::newRow("bad label") << "-x-.org"
                                   << ""
                                   << "";
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, opens);
        QFETCH(QString, host);
        // The three functions must agree on each row: when `validated` refuses, `openable` gives a
        // URL that prints as empty and `host` an empty string.
        QCOMPARE(entry_address::validated(address).has_value(), !opens.isEmpty());
        QCOMPARE(entry_address::openable(address).toString(QUrl::FullyEncoded), opens);
        QCOMPARE(entry_address::host(address), host);
    }

    // The first address in the list decides the icon's domain. "nope" has no dot and can't serve
    // as an address, so the guess from the provider name is used, and the good second address is
    // not tried.
    void theMainAddressGivesTheIconBeforeTheGuess()
    {
        Passwords acme = entry("Acme", "Wifi");
        QCOMPARE(favicon::logoUrlForEntry(acme, "https://icons"), std::nullopt);
        acme.extras.urls = {QStringLiteral("nope"), QStringLiteral("https://acme.example.org")};
        acme.category = QStringLiteral("Login");
        QCOMPARE(favicon::logoUrlForEntry(acme, "https://icons"),
            QStringLiteral("https://icons/s2/favicons?domain=acme.com&sz=64")); // only the main one counts
        // Moves the good address to the front, where it takes precedence over the guessed
        // "acme.com".
        acme.extras.urls.removeFirst();
        QCOMPARE(favicon::logoUrlForEntry(acme, "https://icons"),
            QStringLiteral("https://icons/s2/favicons?domain=acme.example.org&sz=64"));
    }
};

// Runs on a QCoreApplication, without a GUI or a display. Tests added here can't create windows or
// other GUI objects that need a QGuiApplication.
QTEST_GUILESS_MAIN(TestVaultView)
#include "tst_vault_view.moc"
