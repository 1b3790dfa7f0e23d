#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A stand-in backend on loopback, so velandra-screenshot can draw pages as they look to a
// signed-in user whose vault already holds an entry (the unlock screen in unlock mode).
// It hands the tool a stored session and answers every table read: the passwords table
// with one encrypted field, any other table with no rows. Nothing is written anywhere.
class ScreenshotVaultBackend : public QObject
{
    Q_OBJECT

public:
    explicit ScreenshotVaultBackend(QObject *parent = nullptr);

    // False when no loopback port could be opened.
    bool listen();
    QUrl url() const;
    // The session the tool's session storage gives back: valid for a day from now.
    static QString storedSession();

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
};
