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
// Makes Italian the process's language: Qt's own texts (standard buttons, text-field menus,
// its error messages) from Qt's Italian translations where installed, and Italian dates
// and numbers. Once per process, after the application object exists.
void loadItalian();
void prepareEngine(QQmlApplicationEngine &engine);
// The first page before any navigation happened.
QString initialPage();
// The QML file of a page named by its type ("LoginPage"), wherever its feature folder
// is; empty (and a warning) for a name the module has no page of.
QUrl pageUrl(const QString &page);
} // namespace AppRoot
