#pragma once

#include <QJsonObject>

// One JSON object on one line of standard output.
void writeJson(const QJsonObject &object);
