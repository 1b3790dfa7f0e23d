/*
 * Supplies the start URL and first page name, registers the fonts and gives an engine its QML
 * import path. loadFonts needs an existing QGuiApplication, because the font database depends on
 * it.
 */
#include "app/app_root.h"

#include "core/logging/log_categories.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace AppRoot {

QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velandra/Main.qml"));
}

void loadFonts()
{
    static const char *const files[] = {
        ":/fonts/Inter-Regular.otf",
        ":/fonts/Inter-Medium.otf",
        ":/fonts/Inter-SemiBold.otf",
        ":/fonts/Inter-Bold.otf",
        ":/fonts/MaterialIcons-Regular.ttf",
    };
    for (const char *file : files) {
        // A negative id means the file was not registered; it is logged and the loop goes on, so
        // one bad font does not stop the start.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qCWarning(lcApp) << "Font non caricato:" << file;
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

void prepareEngine(QQmlApplicationEngine &engine)
{
    // Qt 6.4 does not search the module resource prefix by default (6.5 does).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QString initialPage()
{
    return QStringLiteral("AuthGate");
}

} // namespace AppRoot
