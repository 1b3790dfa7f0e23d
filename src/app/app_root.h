#pragma once

#include <QUrl>

class QQmlApplicationEngine;

// Where the root window's QML lives, and how the process and an engine are prepared to
// load it. Shared by the executable, the screenshot tool and the tests, so all of them
// load exactly what the user sees.
namespace AppRoot {
QUrl mainQmlUrl();
// Registers the embedded fonts and makes Inter the application's font. Once per process.
void loadFonts();
void prepareEngine(QQmlApplicationEngine &engine);
// The first page before any navigation happened.
QString initialPage();
} // namespace AppRoot
