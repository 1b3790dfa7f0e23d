#include "core/io/csv_reader.h"

#include "core/io/import_error.h"

#include <QStringDecoder>

namespace csv {
namespace {

class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    // `firstOnly`: stop after the first record, whatever follows it.
    QList<Record> readAll(bool firstOnly = false)
    {
        if (m_bytes.size() > maxFileBytes)
            throw ImportError::tooLarge(maxFileBytes);
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        QList<Record> records;
        while (m_pos < m_bytes.size() && !(firstOnly && !records.isEmpty())) {
            Record record = readRecord();
            if (record.fields.size() == 1 && record.fields.front().isEmpty())
                continue; // a blank line
            if (records.size() == maxRecords)
                throw ImportError::atLine(record.line, QStringLiteral("il file ha più di %1 righe.").arg(maxRecords));
            records.append(std::move(record));
        }
        return records;
    }

private:
    // One record from m_pos up to and including its line break (or the end).
    Record readRecord()
    {
        Record record;
        // Kept before reading, since quoted line breaks and the record's own end move m_line on.
        record.line = m_line;
        while (true) {
            // Reached again only after a comma, so a record of exactly 256 fields passes and a
            // 257th is refused before it is read.
            if (record.fields.size() == maxFieldsPerRecord)
                throw ImportError::atLine(m_line, QStringLiteral("più di %1 colonne.").arg(maxFieldsPerRecord));
            // Counts across the whole file, including the single empty field of each blank line.
            if (++m_fields > maxFields)
                throw ImportError::atLine(m_line, QStringLiteral("il file ha più di %1 campi.").arg(maxFields));
            record.fields.append(readField());
            // The end of input closes the record without a line break. After a trailing comma the
            // loop has already run once more, so "a," gives two fields, the second empty.
            if (m_pos >= m_bytes.size())
                return record;
            const char separator = m_bytes[m_pos++];
            if (separator == ',')
                continue;
            // readField stops only at a comma, a line break or the end.
            if (separator == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return record;
        }
    }

    // One field, leaving m_pos on the comma or line break after it.
    QString readField()
    {
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"')
            return readQuotedField();
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos];
            if (c == ',' || c == '\n' || c == '\r')
                break;
            // A quote counts as an opening one only as the first byte of a field, so a space
            // before it also leads here.
            if (c == '"')
                throw ImportError::atLine(m_line, QStringLiteral("virgolette dentro un campo senza virgolette."));
            ++m_pos;
        }
        return decode(m_bytes.sliced(start, m_pos - start));
    }

    QString readQuotedField()
    {
        // An unclosed quote is reported on the line where it opened, as m_line may have moved on
        // by then.
        const qsizetype openedOn = m_line;
        ++m_pos; // the opening quote
        QByteArray value;
        while (true) {
            // Each turn takes the run up to the next quote. For "a""b" the first run is a, the
            // doubled quote adds one quote, the second run is b, and the value is a"b.
            const qsizetype quote = m_bytes.indexOf('"', m_pos);
            if (quote < 0)
                throw ImportError::atLine(openedOn, QStringLiteral("virgolette aperte e mai chiuse."));
            const QByteArrayView run = m_bytes.sliced(m_pos, quote - m_pos);
            // Checked before the run is copied, so an overlong field is refused without growing
            // the buffer past the limit first.
            if (value.size() + run.size() > maxFieldBytes)
                throw ImportError::atLine(openedOn, fieldTooLong());
            // Keeps later error lines right: a run of a, CRLF, b, CR, c has one LF and one lone
            // CR, so the line moves on by two.
            m_line += run.count('\n') + lonelyCarriageReturns(run);
            value.append(run);
            m_pos = quote + 1;
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                value.append('"');
                ++m_pos;
                continue;
            }
            break;
        }
        if (m_pos < m_bytes.size()) {
            const char next = m_bytes[m_pos];
            if (next != ',' && next != '\n' && next != '\r')
                throw ImportError::atLine(m_line, QStringLiteral("testo dopo le virgolette di chiusura di un campo."));
        }
        return decode(value);
    }

    // Line breaks are counted as a text editor shows them: CRLF, LF or a lone CR.
    static qsizetype lonelyCarriageReturns(QByteArrayView run)
    {
        // A CR at the end of the run counts as alone, because the byte after the run is a quote
        // and cannot be its LF.
        qsizetype count = 0;
        for (qsizetype i = 0; i < run.size(); ++i)
            if (run[i] == '\r' && (i + 1 == run.size() || run[i + 1] != '\n'))
                ++count;
        return count;
    }

    QString decode(QByteArrayView bytes)
    {
        if (bytes.size() > maxFieldBytes)
            throw ImportError::atLine(m_line, fieldTooLong());
        // Each field is decoded on its own: without ConvertInitialBom the decoder would drop a
        // U+FEFF starting any field as if it were the file's byte order mark (readAll skips that).
        QStringDecoder utf8(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(bytes);
        if (utf8.hasError())
            throw ImportError::atLine(m_line, QStringLiteral("il testo non è UTF-8 valido."));
        return text;
    }

    static QString fieldTooLong() { return QStringLiteral("un campo supera %1 KB.").arg(maxFieldBytes / 1024); }

    // A view only: the caller's buffer must live as long as the Reader. The records hold decoded
    // copies and do not depend on it.
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_fields = 0;
};

} // namespace

QList<Record> read(QByteArrayView bytes)
{
    return Reader(bytes).readAll();
}

std::optional<Record> readFirst(QByteArrayView bytes)
{
    QList<Record> records = Reader(bytes).readAll(true);
    return records.isEmpty() ? std::nullopt : std::optional(std::move(records.front()));
}

} // namespace csv
