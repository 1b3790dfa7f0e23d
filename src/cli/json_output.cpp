/*
 * Prints a JSON object in compact form, so its closing newline is the only one.
 */
#include "cli/json_output.h"

#include "cli/terminal.h"

#include <QJsonDocument>

void writeJson(const QJsonObject &object)
{
    terminal::writeOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}
