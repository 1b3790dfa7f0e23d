#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// Serves fixed bodies by path on 127.0.0.1, the way a release server would, with the faults
// a download must survive: no announced length, or a body cut short. Any other path is a
// 404. Every request is answered on a connection of its own, which is then closed.
class FileHttpServer : public QObject
{
    Q_OBJECT

public:
    struct File
    {
        QByteArray body;
        bool announceLength = true;
        qint64 cutAfter = -1; // send only this many bytes of the body, then close; -1 sends all
    };

    explicit FileHttpServer(QObject *parent = nullptr);

    void serve(const QByteArray &path, File file) { m_files.insert(path, std::move(file)); }
    QUrl url(const QByteArray &path) const;
    // How many requests asked for `path`.
    int hits(const QByteArray &path) const { return m_hits.value(path); }

private:
    void answer(class QTcpSocket *socket, const QByteArray &path);

    QTcpServer m_server;
    QHash<QByteArray, File> m_files;
    QHash<QByteArray, int> m_hits;
};
