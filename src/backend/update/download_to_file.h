#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Bytes received so far, and the length the server announced (none when it sent none).
using DownloadProgress = std::function<void(qint64 received, std::optional<qint64> total)>;

// The largest archive a download accepts: a bound on what a server can make us write.
inline constexpr qint64 kMaxDownloadBytes = qint64(1) << 30;

// Streams the body of a GET for `url` into `destination` (replacing it) piece by piece as
// it arrives, never holding the whole body, and reports every piece. Throws UpdateFailure:
// "Download fallito: HTTP {code}, uri = {url}" for a status other than 200; its own texts
// for a connection lost or a body shorter than announced, a body over `maxBytes`, and a
// file that cannot be written. No time limit. Uses a client of its own.
QCoro::Task<void> downloadToFile(
    QUrl url, QString destination, DownloadProgress onProgress, qint64 maxBytes = kMaxDownloadBytes);
