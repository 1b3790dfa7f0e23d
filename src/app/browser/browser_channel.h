#pragma once

#include "browser_crypto.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class BrowserPairings;
class BrowserRequests;

// One extension's connection, as messages: the socket below it moves frames, this decides
// what they mean.
//
// A new extension sends {"type":"pair", name, publicKey}; the app answers with its own
// public key ("pair-pending"), and both sides show the code made from the two keys. Only
// when the user confirms in the app is the pairing stored and the channel opened
// ("paired"); otherwise "pair-refused". A paired extension starts with {"type":"hello",
// browserId} and gets a fresh random session. From then on every message is a crypto_box
// {"type":"request"|"reply", nonce, box} whose plain text carries the session, a sequence
// number one above the last, and who sent it: a box from another key, another connection,
// a replay, or the app's own reply sent back all close the channel.
class BrowserChannel : public QObject
{
    Q_OBJECT

public:
    BrowserChannel(BrowserPairings *pairings, BrowserRequests *requests, QObject *parent = nullptr);

    // A frame from the extension.
    void receive(const QJsonObject &message);
    // The user's answer to this channel's pairing request.
    void answerPairing(bool accepted);
    // Ends the channel; nothing is sent or handled after this.
    void close(const QString &reason);

    bool isOpen() const { return m_state == State::Open; }

    // Requests of one channel that may wait for an answer at the same time.
    static constexpr int maxWaitingRequests = 4;
    const QString &browserId() const { return m_browserId; }

signals:
    void send(const QByteArray &json);
    // The connection must end; the reason is for the log.
    void closed(const QString &reason);
    // The app must ask the user "Collegare il browser {name}?" and show the code.
    void pairingRequested(const QString &name, const QString &code);

private:
    enum class State { New, AwaitingUser, Open, Closed };

    void startPairing(const QJsonObject &message);
    QCoro::Task<void> finishPairing(bool accepted);
    void greet(const QJsonObject &message);
    void handleRequest(const QJsonObject &message);
    QCoro::Task<void> answer(qint64 sequence, QString action, QJsonObject request);
    void sendSealed(const QString &type, QJsonObject plain);
    void sendJson(const QJsonObject &message);
    void openSession();

    BrowserPairings *m_pairings;
    BrowserRequests *m_requests;
    State m_state = State::New;
    QString m_browserId;
    QString m_browserName;
    QByteArray m_browserPublicKey;
    QByteArray m_appSecretKey;
    QString m_session;
    qint64 m_lastSequence = 0;
    int m_waiting = 0;
};
