#pragma once

#include "../../backend/support/recording_http_server.h"

#include <QCryptographicHash>
#include <QMap>
#include <QString>

// A breach range server on loopback answering as the real one does: the suffixes of a
// range with their counts, CRLF lines, padding lines with count 0. It serves the ranges of
// the passwords it is given (a count of 0: in a served range, yet in no breach); any other
// range fails with 503, so its lookup fails.
class RangeServer
{
public:
    explicit RangeServer(QMap<QString, int> counts)
        : m_counts(std::move(counts))
    { }

    static QByteArray sha1Hex(const QString &password)
    {
        return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper();
    }

    // The address the breach check is given, ending in "/range/".
    QString rangeBase() const { return m_server.baseUrl().toString() + QStringLiteral("/range/"); }
    const QList<RecordingHttpServer::Request> &requests() const { return m_server.requests(); }

private:
    std::optional<RecordingHttpServer::Response> answer(const RecordingHttpServer::Request &request) const
    {
        const QByteArray prefix = request.target.mid(QByteArray("/range/").size());
        QByteArray lines;
        bool served = false;
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it) {
            const QByteArray hash = sha1Hex(it.key());
            if (!hash.startsWith(prefix))
                continue;
            served = true;
            lines += hash.mid(5) + ':' + QByteArray::number(it.value()) + "\r\n";
        }
        if (!served)
            return RecordingHttpServer::Response {503, {}};
        return RecordingHttpServer::Response {200,
            "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n" + lines
                + "011053FD0102E94D6AE2F8B83D76FAF94F6:0\r\n012A7CA357541F0AC487871FEEC1891C49C:2"};
    }

    QMap<QString, int> m_counts;
    RecordingHttpServer m_server {[this](const RecordingHttpServer::Request &request) { return answer(request); }};
};
