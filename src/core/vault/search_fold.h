#pragma once

#include <QString>
#include <QStringView>

// The form in which a search query and the texts it is looked for in are compared: case
// folded and without accents, so "caffe" finds "Caffè" and "CAFFÈ". Locale-independent.
namespace search_fold {

QString fold(QStringView text);

// Whether `folded` (already folded) occurs in `text`.
bool containsFolded(QStringView text, const QString &folded);

} // namespace search_fold
