#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace csv {

// RFC 4180 text of `records`: UTF-8, CRLF after every record, a field quoted when it holds
// a comma, a quote, a line break, leading or trailing space or a leading U+FEFF, quotes doubled. A record of
// one empty field is written as "" so that reading it back does not take it for a blank line.
QByteArray write(const QList<QStringList> &records);

} // namespace csv
