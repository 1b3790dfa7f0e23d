// The app's end of the browser channel over its real local socket, with the real secure
// store; the test plays the extension (and its host, which only relays frames).
#include "../../support/wait_for.h"
#include "app/browser/browser_channel.h"
#include "app/browser/browser_channel_server.h"
#include "app/browser/browser_crypto.h"
#include "app/browser/browser_pairings.h"
#include "app/browser/browser_requests.h"
#include "browser_host/frame_codec.h"
#include "core/async/next_emission.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers at once, except "hold", which waits (as a question to the user would) until
// release() and tells whether its channel was still there by then.
class EchoRequests final
    : public QObject
    , public BrowserRequests
{
    Q_OBJECT

public:
    // The arguments are taken by value so that they live in the coroutine across the wait. The
    // asker is a QPointer, which turns null by itself when the channel object is deleted.
    QCoro::Task<QJsonObject> handle(
        PairedBrowser browser, QString action, QJsonObject request, QPointer<QObject> asker) override
    {
        // Counted before any wait, so a held request counts as handled too; tests use it to show
        // that a refused frame never got this far.
        ++handled;
        if (action == QLatin1String("hold")) {
            ++holding;
            // One release() resumes all the requests held at that moment, since they wait for the
            // same signal.
            co_await nextEmission(this, &EchoRequests::released);
            --holding;
            askerGone = asker.isNull();
        }
        // The reply carries neither "seq" nor "session". The channel has to add them, and
        // sealedRequestsAreAnsweredBoundToThem() checks that it does.
        co_return QJsonObject {{QStringLiteral("ok"), true}, {QStringLiteral("action"), action},
            {QStringLiteral("echo"), request.value(QStringLiteral("value"))}, {QStringLiteral("browser"), browser.name},
            {QStringLiteral("askerThere"), !asker.isNull()}};
    }
    void release() { emit released(); }
    int handled = 0;
    int holding = 0;
    bool askerGone = false;

signals:
    void released();
};

// The extension's side of the protocol, over a socket to the app.
class Extension : public QObject
{
public:
    explicit Extension(const QString &serverName)
    {
        // One readyRead may bring part of a frame or several frames at once. The reader keeps the
        // unfinished rest, and the loop takes out whatever is complete, so frames holds whole
        // messages in order of arrival.
        connect(&socket, &QLocalSocket::readyRead, this, [this] {
            const QByteArray bytes = socket.readAll();
            reader.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            while (auto payload = reader.next())
                frames.append(QJsonDocument::fromJson(QByteArray::fromStdString(*payload)).object());
        });
        socket.connectToServer(serverName);
    }
    void sendRaw(const QJsonObject &message)
    {
        const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
        const std::string frame = browserframe::encode(json.toStdString());
        socket.write(frame.data(), static_cast<qint64>(frame.size()));
    }
    // "from" and "session" go inside the box, where they cannot be changed without breaking the
    // seal; just the type, the nonce and the box travel in the clear. The secret key is a
    // parameter so that a test can seal with one that was never paired.
    QJsonObject sealedRequest(QJsonObject plain, const QByteArray &secretKey) const
    {
        plain.insert(QStringLiteral("from"), QStringLiteral("browser"));
        plain.insert(QStringLiteral("session"), session);
        const auto sealed
            = browsercrypto::seal(QJsonDocument(plain).toJson(QJsonDocument::Compact), appPublicKey, secretKey);
        return {{QStringLiteral("type"), QStringLiteral("request")},
            {QStringLiteral("nonce"), QString::fromLatin1(sealed.nonce.toBase64())},
            {QStringLiteral("box"), QString::fromLatin1(sealed.box.toBase64())}};
    }
    // The caller picks the sequence number, which starts at 1 in a session and must rise by one
    // with each request. That lets tests repeat or skip a number on purpose.
    QJsonObject request(qint64 seq, const QString &value, const QString &action = QStringLiteral("echo"))
    {
        return sealedRequest(
            {{QStringLiteral("seq"), seq}, {QStringLiteral("action"), action}, {QStringLiteral("value"), value}},
            keys.secretKey);
    }
    // A box that does not open gives an empty object, so the comparison that follows fails on a
    // missing value instead of crashing. The app's public key must be known first.
    QJsonObject openBox(const QJsonObject &message) const
    {
        const auto plain
            = browsercrypto::open(QByteArray::fromBase64(message.value(QStringLiteral("nonce")).toString().toLatin1()),
                QByteArray::fromBase64(message.value(QStringLiteral("box")).toString().toLatin1()), appPublicKey,
                keys.secretKey);
        return plain ? QJsonDocument::fromJson(*plain).object() : QJsonObject();
    }
    // A socket that has not connected yet is in this state too, so a test that expects a close
    // must first know that the connection was made.
    bool closed() const { return socket.state() == QLocalSocket::UnconnectedState; }

    QLocalSocket socket;
    browserframe::FrameReader reader;
    QList<QJsonObject> frames;
    browsercrypto::KeyPair keys = browsercrypto::generateKeyPair();
    // Empty until the app sends its key in "pair-pending"; without it nothing can be sealed or
    // opened.
    QByteArray appPublicKey;
    // Changes with the connection: pairing delivers it inside the sealed "paired" message, a later
    // hello gets it in the "challenge".
    QString session;
    QString browserId;
};

QString type(const QJsonObject &message)
{
    return message.value(QStringLiteral("type")).toString();
}

} // namespace

class TestBrowserChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pairsOnlyAfterTheUserConfirms();
    void declinedPairingStoresNothing();
    void sealedRequestsAreAnsweredBoundToThem();
    void wrongKeyReplayAndReflectionEndTheChannel_data();
    void wrongKeyReplayAndReflectionEndTheChannel();
    void anOldSessionsRequestIsRefusedOnANewConnection();
    void revokingEndsTheOpenChannelAtOnce();
    void requestsWaitingForTheUserAreLimited();
    void aDisconnectedBrowserLeavesNoOneToAnswer();
    void connectionsAtOnceAreLimited();
    void aBrowserPairedWhileTheStoreIsReadIsKept();
    void brokenFramesEndTheConnection();
    void anotherUsersConnectionIsRefused();

private:
    // A paired extension with an open channel.
    std::unique_ptr<Extension> pairedExtension();
    void startPairing(Extension &extension, const QString &name = QStringLiteral("Chromium"));

    // The server is given raw pointers to the pairings and the requests, so it is declared after
    // them and destroyed first.
    std::unique_ptr<BrowserPairings> m_pairings;
    std::unique_ptr<EchoRequests> m_requests;
    std::unique_ptr<BrowserChannelServer> m_server;
    // Pairing questions as they reached the app's side: the channel to answer, and the shown name
    // and code joined as "name|code".
    QList<QPair<BrowserChannel *, QString>> m_prompts;
};

void TestBrowserChannel::init()
{
    m_pairings = std::make_unique<BrowserPairings>(createStorageService());
    runTask(m_pairings->load());
    // The secure store outlives a test, and later checks expect exactly zero or one browser, so
    // pairings left by an earlier test are revoked first.
    for (const PairedBrowser &browser : m_pairings->browsers())
        runTask(m_pairings->revoke(browser.id));
    m_requests = std::make_unique<EchoRequests>();
    m_server = std::make_unique<BrowserChannelServer>(m_pairings.get(), m_requests.get());
    QVERIFY(m_server->start());
    m_prompts.clear();
    // Takes the place of the dialog: the question is recorded and stays open until the test calls
    // answerPairing().
    connect(m_server.get(), &BrowserChannelServer::pairingRequested, this,
        [this](BrowserChannel *channel, const QString &name, const QString &code) {
            m_prompts.append({channel, name + QLatin1Char('|') + code});
        });
}

void TestBrowserChannel::cleanup()
{
    // The server goes first, because it still points at the other two.
    m_server.reset();
    m_requests.reset();
    m_pairings.reset();
}

// Brings a connection to the point where the user is asked and leaves the question open. It
// expects exactly one recorded prompt, so a test that pairs twice must clear m_prompts in between.
void TestBrowserChannel::startPairing(Extension &extension, const QString &name)
{
    extension.sendRaw({{QStringLiteral("type"), QStringLiteral("pair")}, {QStringLiteral("name"), name},
        {QStringLiteral("publicKey"), QString::fromLatin1(extension.keys.publicKey.toBase64())}});
    // App and extension run on the same thread. The QTRY macros keep the event loop turning,
    // without which neither end would read its socket.
    QTRY_COMPARE(extension.frames.size(), 1);
    QCOMPARE(type(extension.frames.first()), QStringLiteral("pair-pending"));
    extension.appPublicKey
        = QByteArray::fromBase64(extension.frames.first().value(QStringLiteral("publicKey")).toString().toLatin1());
    QTRY_COMPARE(m_prompts.size(), 1);
    // The code the app shows is the one the extension computes from the two keys.
    QVERIFY(m_prompts.first().second.endsWith(
        QLatin1Char('|') + browsercrypto::pairingCode(extension.keys.publicKey, extension.appPublicKey)));
}

std::unique_ptr<Extension> TestBrowserChannel::pairedExtension()
{
    auto extension = std::make_unique<Extension>(m_server->serverName());
    startPairing(*extension);
    m_prompts.first().first->answerPairing(true);
    // The QTRY macros leave with a plain return, which a function with a result cannot use, so a
    // timeout is reported as null and callers check for it.
    if (!QTest::qWaitFor([&] { return extension->frames.size() == 2; }))
        return nullptr;
    const QJsonObject paired = extension->openBox(extension->frames.at(1));
    extension->session = paired.value(QStringLiteral("session")).toString();
    extension->browserId = paired.value(QStringLiteral("browserId")).toString();
    // Cleared so that tests count frames and prompts from zero, without those of the pairing
    // itself.
    extension->frames.clear();
    m_prompts.clear();
    return extension;
}

void TestBrowserChannel::pairsOnlyAfterTheUserConfirms()
{
    Extension extension(m_server->serverName());
    startPairing(extension, QStringLiteral("Chromium\n\u202eevil"));
    QVERIFY(m_prompts.first().second.startsWith(QStringLiteral("Chromium evil|")));
    // The question is still open here, so nothing may be stored yet.
    QVERIFY(m_pairings->browsers().isEmpty());

    m_prompts.first().first->answerPairing(true);
    QTRY_COMPARE(extension.frames.size(), 2);
    QCOMPARE(type(extension.frames.at(1)), QStringLiteral("paired"));
    const QJsonObject paired = extension.openBox(extension.frames.at(1));
    QCOMPARE(paired.value(QStringLiteral("from")).toString(), QStringLiteral("app"));
    QCOMPARE(m_pairings->browsers().size(), 1);
    QCOMPARE(paired.value(QStringLiteral("browserId")).toString(), m_pairings->browsers().first().id);

    // In the secure store: a second run of the app knows the browser.
    BrowserPairings reloaded(createStorageService());
    runTask(reloaded.load());
    QCOMPARE(reloaded.browsers().size(), 1);
    QCOMPARE(reloaded.browsers().first().browserPublicKey, extension.keys.publicKey);
    QCOMPARE(reloaded.browsers().first().name, QStringLiteral("Chromium evil"));
}

void TestBrowserChannel::declinedPairingStoresNothing()
{
    Extension early(m_server->serverName());
    startPairing(early);
    // A request before the user answers ends the pairing: nothing is stored.
    early.session = QStringLiteral("guess");
    // The extension already has the app's key from "pair-pending" and can seal a box that opens.
    // It is the missing confirmation that must stop this request.
    early.sendRaw(early.request(1, QStringLiteral("x")));
    QTRY_VERIFY(early.closed());
    m_prompts.first().first->answerPairing(true); // too late: the channel is gone
    // startPairing() waits for exactly one prompt, so the first one has to go before the second
    // pairing.
    m_prompts.clear();

    Extension declined(m_server->serverName());
    startPairing(declined);
    m_prompts.first().first->answerPairing(false);
    QTRY_COMPARE(declined.frames.size(), 2);
    QCOMPARE(type(declined.frames.at(1)), QStringLiteral("pair-refused"));
    QTRY_VERIFY(declined.closed());

    QVERIFY(m_pairings->browsers().isEmpty());
    BrowserPairings reloaded(createStorageService());
    runTask(reloaded.load());
    QVERIFY(reloaded.browsers().isEmpty());
    // Covers the early request as well: it closed the channel without reaching the handler.
    QCOMPARE(m_requests->handled, 0);
}

void TestBrowserChannel::sealedRequestsAreAnsweredBoundToThem()
{
    auto extension = pairedExtension();
    QVERIFY(extension);
    extension->sendRaw(extension->request(1, QStringLiteral("first")));
    // Sent without waiting for the first reply, so the two may arrive together; the checks below
    // pair reply i with sequence number i + 1.
    extension->sendRaw(extension->request(2, QStringLiteral("second")));
    QTRY_COMPARE(extension->frames.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(type(extension->frames.at(i)), QStringLiteral("reply"));
        const QJsonObject reply = extension->openBox(extension->frames.at(i));
        QCOMPARE(reply.value(QStringLiteral("seq")).toInteger(), i + 1);
        QCOMPARE(reply.value(QStringLiteral("session")).toString(), extension->session);
        QCOMPARE(reply.value(QStringLiteral("echo")).toString(),
            i == 0 ? QStringLiteral("first") : QStringLiteral("second"));
        QCOMPARE(reply.value(QStringLiteral("browser")).toString(), QStringLiteral("Chromium"));
    }
    QVERIFY(m_pairings->browsers().first().lastUsed.isValid());

    // A later connection of the paired extension says hello and gets a new session.
    Extension again(m_server->serverName());
    // Same keys as in the pairing, because the hello carries just the browser id. Sealing the next
    // request with them is what shows that this is the paired extension.
    again.keys = extension->keys;
    again.appPublicKey = extension->appPublicKey;
    again.sendRaw(
        {{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("browserId"), extension->browserId}});
    QTRY_COMPARE(again.frames.size(), 1);
    QCOMPARE(type(again.frames.first()), QStringLiteral("challenge"));
    again.session = again.frames.first().value(QStringLiteral("session")).toString();
    QVERIFY(again.session != extension->session);
    // The count starts again at 1, since sequence numbers belong to a session and not to a
    // browser.
    again.sendRaw(again.request(1, QStringLiteral("later")));
    QTRY_COMPARE(again.frames.size(), 2);
    QCOMPARE(again.openBox(again.frames.at(1)).value(QStringLiteral("echo")).toString(), QStringLiteral("later"));
}

void TestBrowserChannel::wrongKeyReplayAndReflectionEndTheChannel_data()
{
    QTest::addColumn<QString>("attack");
    QTest::newRow("sealed with another key") << "wrong-key";
    QTest::newRow("the same frame again") << "replay";
    QTest::newRow("a sequence number skipped") << "skip";
    QTest::newRow("the app's own reply sent back") << "reflect";
    QTest::newRow("a box changed on the way") << "tamper";
}

// A valid request comes first, so the channel is known to work and expects number 2. The bad frame
// must then close it, with no reply and no second call to the handler.
void TestBrowserChannel::wrongKeyReplayAndReflectionEndTheChannel()
{
    QFETCH(QString, attack);
    auto extension = pairedExtension();
    QVERIFY(extension);
    const QJsonObject first = extension->request(1, QStringLiteral("first"));
    extension->sendRaw(first);
    QTRY_COMPARE(extension->frames.size(), 1);

    QJsonObject bad;
    if (attack == QLatin1String("wrong-key")) {
        // Number and session are the right ones, which leaves the key as the reason for the
        // refusal.
        bad = extension->sealedRequest({{QStringLiteral("seq"), 2}, {QStringLiteral("action"), QStringLiteral("echo")}},
            browsercrypto::generateKeyPair().secretKey);
    } else if (attack == QLatin1String("replay")) {
        // Carries number 1 again, while the channel now expects 2.
        bad = first;
    } else if (attack == QLatin1String("skip")) {
        // Number 3 arrives where 2 is due, as if a frame had been lost or held back on the way.
        bad = extension->request(3, QStringLiteral("x"));
    } else if (attack == QLatin1String("reflect")) {
        // The box was made by the app for this same pair of keys. The outer type is not sealed, so
        // it can be relabelled to make the reply look like a request.
        bad = extension->frames.first();
        bad.insert(QStringLiteral("type"), QStringLiteral("request"));
    } else {
        bad = extension->request(2, QStringLiteral("x"));
        QByteArray box = QByteArray::fromBase64(bad.value(QStringLiteral("box")).toString().toLatin1());
        // Flips the lowest bit of the last byte, for example 0x41 to 0x40. One changed bit is
        // enough for the box to fail to open, though number and session inside are right.
        box[box.size() - 1] = static_cast<char>(box.at(box.size() - 1) ^ 1);
        bad.insert(QStringLiteral("box"), QString::fromLatin1(box.toBase64()));
    }
    extension->sendRaw(bad);
    QTRY_VERIFY(extension->closed());
    QCOMPARE(extension->frames.size(), 1);
    QCOMPARE(m_requests->handled, 1);
}

void TestBrowserChannel::anOldSessionsRequestIsRefusedOnANewConnection()
{
    auto extension = pairedExtension();
    QVERIFY(extension);
    // Number 1 is also what a new connection expects first, so in the replay below the session
    // inside the box is what gives the frame away.
    const QJsonObject recorded = extension->request(1, QStringLiteral("recorded"));
    extension->sendRaw(recorded);
    QTRY_COMPARE(extension->frames.size(), 1);

    Extension replayer(m_server->serverName());
    // The hello needs no keys, so anyone who knows the browser id gets a challenge; what counts is
    // the sealed request that follows.
    replayer.sendRaw(
        {{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("browserId"), extension->browserId}});
    QTRY_COMPARE(replayer.frames.size(), 1);
    replayer.sendRaw(recorded);
    QTRY_VERIFY(replayer.closed());
    QCOMPARE(replayer.frames.size(), 1);
    QCOMPARE(m_requests->handled, 1);
}

void TestBrowserChannel::revokingEndsTheOpenChannelAtOnce()
{
    auto extension = pairedExtension();
    QVERIFY(extension);
    QCOMPARE(m_server->openChannels(), 1);
    runTask(m_pairings->revoke(extension->browserId));
    QTRY_VERIFY(extension->closed());
    QCOMPARE(m_server->openChannels(), 0);

    Extension again(m_server->serverName());
    // The id is no longer known, so the answer is an unsealed message with a code in place of a
    // challenge, and then the connection ends.
    again.sendRaw(
        {{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("browserId"), extension->browserId}});
    QTRY_COMPARE(again.frames.size(), 1);
    QCOMPARE(again.frames.first().value(QStringLiteral("code")).toString(), QStringLiteral("not-paired"));
    QTRY_VERIFY(again.closed());
}

void TestBrowserChannel::requestsWaitingForTheUserAreLimited()
{
    auto extension = pairedExtension();
    QVERIFY(extension);
    // With a limit of N, requests 1 to N are held and N + 1 is the one turned away.
    const int limit = BrowserChannel::maxWaitingRequests;
    for (int seq = 1; seq <= limit + 1; ++seq)
        extension->sendRaw(extension->request(seq, QString::number(seq), QStringLiteral("hold")));
    // The one over the limit is answered at once with a refusal, and handled by nobody.
    QTRY_COMPARE(extension->frames.size(), 1);
    const QJsonObject refused = extension->openBox(extension->frames.first());
    // The refusal overtakes the held requests, so the extension has to match replies by number and
    // not by order of arrival.
    QCOMPARE(refused.value(QStringLiteral("seq")).toInteger(), limit + 1);
    // The default is true, so a reply without an "ok" field fails here instead of passing for a
    // refusal.
    QCOMPARE(refused.value(QStringLiteral("ok")).toBool(true), false);
    QVERIFY(!refused.value(QStringLiteral("message")).toString().isEmpty());
    QCOMPARE(m_requests->holding, limit);

    // Once they are answered the channel takes requests again.
    m_requests->release();
    // The refusal from before plus one reply for each held request.
    QTRY_COMPARE(extension->frames.size(), 1 + limit);
    // The refused request used up its number too, so the next valid one is limit + 2.
    extension->sendRaw(extension->request(limit + 2, QStringLiteral("after")));
    QTRY_COMPARE(extension->frames.size(), 2 + limit);
    QCOMPARE(
        extension->openBox(extension->frames.last()).value(QStringLiteral("echo")).toString(), QStringLiteral("after"));
}

void TestBrowserChannel::aDisconnectedBrowserLeavesNoOneToAnswer()
{
    auto extension = pairedExtension();
    QVERIFY(extension);
    extension->sendRaw(extension->request(1, QStringLiteral("x"), QStringLiteral("hold")));
    // The request must be waiting inside the handler before the socket closes; otherwise there
    // would be no pending question to withdraw.
    QTRY_COMPARE(m_requests->holding, 1);
    extension->socket.disconnectFromServer();
    QTRY_COMPARE(m_server->openChannels(), 0);
    // The channel that asked is gone before the answer, so a question put to the user on
    // its behalf is withdrawn (BrowserPrompts drops those of an owner that went away).
    QTest::qWait(0); // the connection is deleted on the next turn of the event loop
    m_requests->release();
    // The handler sets askerGone right after lowering this count, with no wait between, so the
    // flag is valid once the count is zero.
    QTRY_COMPARE(m_requests->holding, 0);
    QVERIFY(m_requests->askerGone);
}

void TestBrowserChannel::connectionsAtOnceAreLimited()
{
    const int limit = BrowserChannelServer::maxConnections;
    std::vector<std::unique_ptr<Extension>> open;
    for (int i = 0; i < limit; ++i) {
        open.push_back(std::make_unique<Extension>(m_server->serverName()));
        open.back()->sendRaw(
            {{QStringLiteral("type"), QStringLiteral("pair")}, {QStringLiteral("name"), QStringLiteral("x")},
                {QStringLiteral("publicKey"), QString::fromLatin1(open.back()->keys.publicKey.toBase64())}});
        // Waiting here makes sure this connection is accepted and counted before the next one is
        // opened.
        QTRY_COMPARE(open.back()->frames.size(), 1); // "pair-pending": the app holds it open
    }
    QCOMPARE(m_prompts.size(), limit);

    // Waits for either outcome, a close or a first frame, and leaves it to the caller to check
    // which one came.
    const auto tryOneMore = [&] {
        auto extension = std::make_unique<Extension>(m_server->serverName());
        extension->sendRaw(
            {{QStringLiteral("type"), QStringLiteral("pair")}, {QStringLiteral("name"), QStringLiteral("x")},
                {QStringLiteral("publicKey"), QString::fromLatin1(extension->keys.publicKey.toBase64())}});
        (void)QTest::qWaitFor([&] { return extension->closed() || !extension->frames.isEmpty(); });
        return extension;
    };
    const auto over = tryOneMore();
    QVERIFY(over->closed());
    QVERIFY(over->frames.isEmpty());
    QCOMPARE(m_prompts.size(), limit);

    // The limit is on connections at once: when one ends, another gets in.
    open.front()->socket.disconnectFromServer();
    QTRY_VERIFY(open.front()->closed());
    // Gives the server a turn of the event loop to drop the ended connection before another one
    // asks for its place.
    QTest::qWait(0);
    const auto next = tryOneMore();
    QVERIFY(!next->closed());
    QCOMPARE(next->frames.size(), 1);
}

void TestBrowserChannel::aBrowserPairedWhileTheStoreIsReadIsKept()
{
    // The app reads the stored pairings at start without waiting; a pairing confirmed before
    // that read answers must not be dropped by it.
    BrowserPairings starting(createStorageService());
    // A QCoro task starts running when it is called, so the read is already under way when add()
    // is called below, and neither has been waited for.
    QCoro::Task<void> loading = starting.load();
    const PairedBrowser browser {QStringLiteral("early"), QStringLiteral("Chromium"), QByteArray(32, 'k'),
        QByteArray(32, 's'), QDateTime::currentDateTimeUtc(), {}};
    QCoro::Task<void> adding = starting.add(browser);
    runTask(std::move(loading));
    runTask(std::move(adding));
    QVERIFY(starting.find(QStringLiteral("early")));
    BrowserPairings reloaded(createStorageService());
    runTask(reloaded.load());
    // Checks the store as well as the list in memory: the late read must not have cost the browser
    // its saved entry.
    QVERIFY(reloaded.find(QStringLiteral("early")));
}

void TestBrowserChannel::brokenFramesEndTheConnection()
{
    // One byte over the maximum, sent as a bare four-byte length with no payload. The app must
    // refuse on the length alone, since waiting for the rest would keep the connection open.
    const std::uint32_t tooLong = browserframe::kMaxPayloadBytes + 1;
    // The second frame is well formed and holds valid JSON, but an array where a message must be
    // an object.
    const QList<QByteArray> broken = {
        QByteArray(reinterpret_cast<const char *>(&tooLong), 4),
        QByteArray::fromStdString(browserframe::encode("[\"not an object\"]")),
    };
    for (const QByteArray &bytes : broken) {
        Extension extension(m_server->serverName());
        // closed() is also true before the connection is made, so without this wait the check at
        // the end could pass with nothing sent.
        QTRY_VERIFY(extension.socket.state() == QLocalSocket::ConnectedState);
        extension.socket.write(bytes);
        QTRY_VERIFY(extension.closed());
    }
}

void TestBrowserChannel::anotherUsersConnectionIsRefused()
{
    const QByteArray path = m_server->serverName().toLocal8Bit();
    if (geteuid() != 0)
        QSKIP("needs root to connect as another user");

    // Run as "nobody"; the child reports how far it got as its exit code.
    const auto tryAsNobody = [&] {
        // The child leaves through _exit() on every path, so it does not run the destructors and
        // exit handlers it copied from the parent, whose server is still in use. It uses the
        // blocking waitFor calls because no event loop runs there.
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first: once the user id is dropped, the process no longer has the
            // right to change its group.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(10);
            QLocalSocket socket;
            socket.connectToServer(QString::fromLocal8Bit(path));
            if (!socket.waitForConnected(2000))
                _exit(1); // refused by the socket's permissions
            const std::string hello = browserframe::encode(R"({"type":"pair","name":"x","publicKey":""})");
            socket.write(hello.data(), static_cast<qint64>(hello.size()));
            socket.waitForBytesWritten(2000);
            // The app closes the connection without a word.
            while (socket.waitForReadyRead(2000))
                if (socket.bytesAvailable() > 0)
                    _exit(3);
            // 2 means connected and then closed by the app without a byte, 4 that the connection
            // was still open after two silent seconds, and 3 above that the app answered.
            _exit(socket.state() == QLocalSocket::UnconnectedState ? 2 : 4);
        }
        int status = 0;
        // The app must run its event loop meanwhile to refuse the connection.
        if (!QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000))
            return -2;
        // The child's own code if it exited normally, -1 if a signal ended it; -2 above means it
        // did not finish within ten seconds.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    QCOMPARE(tryAsNobody(), 1);
    // Even where the socket and the folders above it were opened to everyone, the peer
    // check stays.
    QList<QPair<QByteArray, mode_t>> opened;
    // Walks up three folders from the socket, noting each mode before opening it: /a/b/c/s gives
    // /a/b/c, /a/b and /a. The path must be at least that deep.
    for (QByteArray folder = path; opened.size() < 3;) {
        folder = folder.left(folder.lastIndexOf('/'));
        struct stat original
        {
        };
        stat(folder.constData(), &original);
        // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
        // type, which chmod() does not take.
        opened.append({folder, original.st_mode & 07777});
        chmod(folder.constData(), 0777);
    }
    // Connecting to a local socket needs write permission on it and search permission on the
    // folders above, so with these changes the file system no longer stops the child.
    chmod(path.constData(), 0777);
    QCOMPARE(tryAsNobody(), 2);
    for (const auto &[folder, mode] : opened)
        chmod(folder.constData(), mode);
    // The child did send a pairing request, and it must not have become a question to the user.
    QVERIFY(m_prompts.isEmpty());
}

// Runs with a QCoreApplication, which gives the sockets and waits an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestBrowserChannel)
#include "tst_browser_channel.moc"
