#pragma once

#include "browser_host/frame_codec.h"

#include <QObject>

class BrowserChannel;
class QLocalSocket;

// Carries one channel's messages over its local socket, framed as the host frames them.
// A broken frame from the host ends the connection, and the reason goes to the log.
class BrowserConnection : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of both.
    BrowserConnection(QLocalSocket *socket, BrowserChannel *channel, QObject *parent = nullptr);

    BrowserChannel *channel() const { return m_channel; }

signals:
    void finished();

private:
    void readFrames();
    void write(const QByteArray &json);
    void end(const QString &reason);

    QLocalSocket *m_socket;
    BrowserChannel *m_channel;
    browserframe::FrameReader m_reader;
    bool m_ending = false;
};
