/*
 * Lays out rows of text as a table for the terminal. Cells are flattened to one line, each column
 * takes the width of its longest cell or heading, and columns shrink if a limit is set. Headings
 * and rows then go through the same line builder.
 */
#include "cli/text_table.h"

namespace {

// Cells are one line: a line break would break the columns.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString cut(const QString &text, qsizetype width)
{
    if (text.size() <= width)
        return text;
    // The ellipsis takes one place: "password" at width 5 becomes "pass…". The bound of 0 matters
    // because left() returns the whole text for a negative count.
    return text.left(std::max<qsizetype>(width - 1, 0)) + QChar(0x2026);
}

} // namespace

QString textTable(const QStringList &headings, const QList<QStringList> &rows, const TableStyle &style)
{
    QList<QStringList> cells;
    for (const QStringList &row : rows) {
        QStringList line;
        for (const QString &cell : row)
            line.append(oneLine(cell));
        cells.append(line);
    }
    QList<qsizetype> widths;
    for (const QString &heading : headings)
        widths.append(heading.size());
    for (const QStringList &row : cells) {
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    }
    // On a narrow terminal the widest column gives way first, down to its heading.
    if (style.width) {
        auto total = [&widths] {
            qsizetype sum = 2 * (widths.size() - 1);
            for (qsizetype w : widths)
                sum += w;
            return sum;
        };
        // Each turn takes one character from the column that is widest then: widths 10 and 20 make
        // 32 with the gap, so a limit of 30 leaves 10 and 18. The loop ends once the widest column
        // is down to its floor, even if the table is still too wide.
        while (total() > *style.width) {
            const auto widest = std::max_element(widths.begin(), widths.end());
            const qsizetype floor = headings.at(widest - widths.begin()).size() + 1;
            if (*widest <= floor)
                break;
            --*widest;
        }
    }
    auto line = [&widths](const QStringList &row) {
        QString text;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            // A short row gets blank cells; cells past the last heading are dropped.
            const QString cell = cut(i < row.size() ? row.at(i) : QString(), widths.at(i));
            text += i + 1 < widths.size() ? cell.leftJustified(widths.at(i) + 2) : cell;
        }
        return text + QLatin1Char('\n');
    };
    QString heading = line(headings);
    // The line break is taken off and put back after the reset code, so bold ends on its own line.
    if (style.colour)
        heading = QStringLiteral("\x1b[1m") + heading.chopped(1) + QStringLiteral("\x1b[0m\n");
    QString text = heading;
    for (const QStringList &row : cells)
        text += line(row);
    return text;
}
