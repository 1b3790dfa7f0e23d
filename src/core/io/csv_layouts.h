#pragma once

#include "core/io/import_format.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The published CSV column layouts of the managers the importer knows. Column names are
// lower case; a file's header is compared in lower case too.
struct CsvLayout
{
    ImportFormat format = ImportFormat::Generic;
    QStringList required {}; // all present: the header is this layout's
    QString name {};
    QString url {};
    QString username {};
    QString password {};
    QString notes {};
    QString category {}; // taken as it is, for a file that already holds the vault's categories
    QStringList folders {}; // each a whole folder or group name
    QString tags {}; // several names in one field, separated by "," or ";"
    QString type {}; // the item's kind; "wifi" makes a Wi-Fi entry
    QString usernameFallback {}; // read when the username column is empty
    QStringList totp {}; // the one-time-code secret: the first of these columns that holds one
    QString favorite {}; // "1", "true" or "yes": a favourite
    QString fields {}; // custom fields as "name: value" lines
    QString created {}; // ISO 8601 times of the item in the manager
    QString modified {};
    QList<QPair<QString, QString>> extras {}; // column, label (empty: the value is lines of its own)
};

namespace csv_layouts {

// In the order recognition tries them: a layout whose required columns are a subset of
// another's comes after it.
const QList<CsvLayout> &all();
const CsvLayout *find(ImportFormat format);

// Every column (lower case) the layout reads into an entry; the preview names the file's
// other columns as not imported. A field added to CsvLayout belongs here too.
QStringList readColumns(const CsvLayout &layout);

// The header of the plain CSV export, in the order of its columns.
QStringList velandraHeader();

} // namespace csv_layouts
