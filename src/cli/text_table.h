#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TableStyle
{
    bool colour = false; // bold headings
    std::optional<int> width; // the terminal's columns: wider cells are cut with "…"
};

// Left-aligned columns two spaces apart under a heading row; each line ends with "\n".
QString textTable(const QStringList &headings, const QList<QStringList> &rows, const TableStyle &style);
