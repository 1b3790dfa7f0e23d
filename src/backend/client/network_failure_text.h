#pragma once

#include <QNetworkReply>
#include <QString>
#include <QUrl>

// What the user is told when a request got no answer at all: which server, and whether it
// could not be reached or did not answer in time. Qt's own texts ("Connection refused",
// "Operation canceled") are English and say nothing a user can act on.
namespace network_failure_text {

// The request ran out of time (the transfer limit ends it as cancelled).
bool isTimeout(QNetworkReply::NetworkError error);

// "Il server {host:port} non è raggiungibile…" and its siblings.
QString textFor(QNetworkReply::NetworkError error, const QUrl &url);

} // namespace network_failure_text
