/*
 * Checks how a page's address is matched against the addresses stored for an entry, from exact
 * host through shared registrable domain to no match. A page URL must first parse into an origin;
 * that origin is then compared with one address or with a list, where the strongest result counts.
 * Table rows carry a page, an address and the expected grade, and one shared body runs them
 * through both steps. URLs that aren't web pages must already fail at the parsing step, so they
 * never reach a comparison.
 */
#include "core/browser/origin_match.h"

#include <QTest>

using originmatch::Match;

class TestOriginMatch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the table is filled first,
    // then the body runs once per row.
    void matchesBySite_data();
    void matchesBySite();
    void refusesWhatIsNotAPage_data();
    void refusesWhatIsNotAPage();
    void bestOfSeveralAddresses();
};

void TestOriginMatch::matchesBySite_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<Match>("expected");

    QTest::newRow("same host") << "https://example.com/login"
                               << "https://example.com" << Match::SameHost;
    // An address without a scheme counts as https: it matches this page, while the same address is
    // refused further down for an http page.
    QTest::newRow("address without scheme") << "https://example.com/"
                                            << "example.com" << Match::SameHost;
    QTest::newRow("subdomain page, site address") << "https://login.example.com/"
                                                  << "https://example.com" << Match::SameSite;
    QTest::newRow("site page, subdomain address") << "https://example.com/"
                                                  << "https://login.example.com/a" << Match::SameSite;
    QTest::newRow("sibling subdomains share the site") << "https://accounts.example.com/"
                                                       << "login.example.com" << Match::SameSite;
    // The registrable domain here is evil.net; example.com is only a run of labels in front of it.
    QTest::newRow("name inside another domain") << "https://example.com.evil.net/"
                                                << "https://example.com" << Match::None;
    QTest::newRow("look-alike") << "https://examp1e.com/"
                                << "https://example.com" << Match::None;
    // A bare "ends with example.com" test would accept this page. The comparison has to respect
    // label boundaries.
    QTest::newRow("suffix of another name") << "https://myexample.com/"
                                            << "https://example.com" << Match::None;
    // Both spellings must reduce to one form before comparing, since the page has the Unicode name
    // and the address its xn-- form.
    QTest::newRow("IDN page, punycode address")
        << QString::fromUtf8("https://b\u00fccher.de/") << "https://xn--bcher-kva.de" << Match::SameHost;
    QTest::newRow("punycode page, IDN address")
        << "https://login.xn--bcher-kva.de/" << QString::fromUtf8("b\u00fccher.de") << Match::SameSite;
    QTest::newRow("IDN look-alike of a Latin name") << "https://xn--exmple-cua.com/"
                                                    << "https://example.com" << Match::None;
    // co.uk is a public suffix, so the sites are other.co.uk and example.co.uk. Comparing just the
    // last two labels would wrongly join them.
    QTest::newRow("same country suffix, other site") << "https://other.co.uk/"
                                                     << "https://example.co.uk" << Match::None;
    QTest::newRow("country suffix, same site") << "https://www.example.co.uk/"
                                               << "example.co.uk" << Match::SameSite;
    // github.io is itself listed as a public suffix, which makes a.github.io and b.github.io
    // separate sites.
    QTest::newRow("private suffix: other user's pages") << "https://b.github.io/"
                                                        << "https://a.github.io" << Match::None;
    QTest::newRow("private suffix: same user's pages") << "https://a.github.io/repo"
                                                       << "https://a.github.io" << Match::SameHost;
    QTest::newRow("public suffix as address fills only itself") << "https://a.github.io/"
                                                                << "https://github.io" << Match::None;
    QTest::newRow("explicit port on both") << "https://example.com:8443/"
                                           << "https://example.com:8443" << Match::SameHost;
    // A missing port means the scheme's default, so this compares 8443 with 443. The row with :443
    // written out matches for the same reason.
    QTest::newRow("port on the page only") << "https://example.com:8443/"
                                           << "https://example.com" << Match::None;
    QTest::newRow("port on the address only") << "https://example.com/"
                                              << "https://example.com:8443" << Match::None;
    QTest::newRow("default port written out") << "https://example.com/"
                                              << "https://example.com:443" << Match::SameHost;
    // Scheme matters in one direction: an https address is refused on an http page, but an http
    // address is accepted on an https page. That second case holds although the default ports, 80
    // and 443, differ.
    QTest::newRow("http page, https address") << "http://example.com/"
                                              << "https://example.com" << Match::None;
    QTest::newRow("http page, address without scheme") << "http://example.com/"
                                                       << "example.com" << Match::None;
    QTest::newRow("http page, http address") << "http://example.com/"
                                             << "http://example.com" << Match::SameHost;
    QTest::newRow("https page, http address") << "https://example.com/"
                                              << "http://example.com" << Match::SameHost;
    QTest::newRow("case and trailing dot") << "https://EXAMPLE.com./"
                                           << "https://Example.COM" << Match::SameHost;
    // Everything before the @ is user info, so the host is evil.net.
    QTest::newRow("user info is not the host") << "https://example.com@evil.net/"
                                               << "https://example.com" << Match::None;
    // An IP address has no registrable domain, so only an identical host can match.
    QTest::newRow("IP address is its own site") << "http://192.168.1.11/"
                                                << "http://192.168.1.10" << Match::None;
    QTest::newRow("same IP address") << "http://192.168.1.10:8080/"
                                     << "http://192.168.1.10:8080" << Match::SameHost;
    QTest::newRow("single-label host") << "http://intranet/"
                                       << "http://intranet" << Match::SameHost;
    QTest::newRow("empty address") << "https://example.com/"
                                   << "" << Match::None;
    QTest::newRow("address of another scheme") << "https://example.com/"
                                               << "ftp://example.com" << Match::None;
}

void TestOriginMatch::matchesBySite()
{
    QFETCH(QString, page);
    QFETCH(QString, address);
    QFETCH(Match, expected);
    const auto origin = originmatch::parseOrigin(page);
    // QVERIFY returns from the slot on failure, which keeps the dereference below from touching an
    // empty result.
    QVERIFY(origin);
    QCOMPARE(originmatch::matchAddress(*origin, address), expected);
}

void TestOriginMatch::refusesWhatIsNotAPage_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    // Has a scheme and something in the host position, so it must be refused for its scheme.
    QTest::newRow("extension page") << "chrome-extension://abcdef/popup.html";
    QTest::newRow("data") << "data:text/html,<form>";
    QTest::newRow("javascript") << "javascript:alert(1)";
    // The scheme is acceptable here; the empty host alone must cause the refusal.
    QTest::newRow("no host") << "https:///path";
    QTest::newRow("not a URL") << "not a url";
}

void TestOriginMatch::refusesWhatIsNotAPage()
{
    QFETCH(QString, url);
    QVERIFY(!originmatch::parseOrigin(url));
}

void TestOriginMatch::bestOfSeveralAddresses()
{
    const auto page = originmatch::parseOrigin(QStringLiteral("https://login.example.com/"));
    QVERIFY(page);
    // An empty list gives None.
    QCOMPARE(originmatch::bestMatch(*page, {}), Match::None);
    // The weaker SameSite hit comes first, so a search that stopped at the first match would fail
    // here.
    QCOMPARE(
        originmatch::bestMatch(*page, {QStringLiteral("https://example.com"), QStringLiteral("login.example.com")}),
        Match::SameHost);
    // An address that doesn't match must neither end the search nor lower the result.
    QCOMPARE(originmatch::bestMatch(*page, {QStringLiteral("https://other.com"), QStringLiteral("example.com")}),
        Match::SameSite);
    QCOMPARE(originmatch::registrableDomain(QStringLiteral("login.example.co.uk")), QStringLiteral("example.co.uk"));
}

QTEST_GUILESS_MAIN(TestOriginMatch)
#include "tst_origin_match.moc"
