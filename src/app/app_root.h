#pragma once

#include <QUrl>

class QQmlApplicationEngine;

// Where the root window's QML lives, and how an engine is prepared to load it. Shared by
// the executable and the tests, so both load exactly what the user sees.
namespace AppRoot {
QUrl mainQmlUrl();
void prepareEngine(QQmlApplicationEngine &engine);
} // namespace AppRoot
