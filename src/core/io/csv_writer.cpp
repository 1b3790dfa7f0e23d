/*
 * Builds CSV text in memory from rows of strings. write() walks the rows and puts in commas and
 * line ends, while appendField decides field by field whether to quote.
 */
#include "core/io/csv_writer.h"

namespace csv {
namespace {

bool needsQuotes(const QString &field)
{
    // One such character unquoted would split the field or the record, or be refused by the reader
    // as a stray quote.
    for (const QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    // A leading U+FEFF at the start of a file would be read back as a byte order mark.
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace() || field.front() == QChar(0xFEFF));
}

void appendField(QByteArray &out, const QString &field, bool forceQuotes)
{
    if (!forceQuotes && !needsQuotes(field)) {
        out += field.toUtf8();
        return;
    }
    out += '"';
    // Doubling after the conversion to UTF-8 is sound, since the quote byte occurs there only as a
    // quote: a"b becomes "a""b".
    out += field.toUtf8().replace('"', "\"\"");
    out += '"';
}

} // namespace

QByteArray write(const QList<QStringList> &records)
{
    QByteArray out;
    for (const QStringList &record : records) {
        const bool lonelyEmpty = record.size() == 1 && record.front().isEmpty();
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                out += ',';
            appendField(out, record.at(i), lonelyEmpty);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace csv
