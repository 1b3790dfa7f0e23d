/*
 * Readies the process and a QML engine, and turns page names into addresses of the QML files
 * embedded in the resources. Fonts and language act on the whole application, while the import
 * path and network factory belong to the engine passed in. An engine must be prepared before it
 * loads mainQmlUrl().
 */
#include "app/shell/app_root.h"

#include "app/vault/site_icon_network.h"
#include "core/logging/log_categories.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QTranslator>

namespace AppRoot {

QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velandra/shell/Main.qml"));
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
        // A negative id means the font could not be registered; start-up goes on and Qt
        // substitutes another family for what is lacking.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qCWarning(lcApp) << "Font non caricato:" << file;
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

void loadItalian()
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    // Lives as long as the process: the application reads it on every translated text.
    static QTranslator qt;
    // Tries the most specific file name first, such as qt_it_IT.qm, then falls back to qt_it.qm.
    if (qt.load(italian, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    else
        qCWarning(lcApp) << "Traduzioni italiane di Qt non trovate in"
                         << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void prepareEngine(QQmlApplicationEngine &engine)
{
    // Qt 6.4 does not search the module resource prefix by default (6.5 does).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must be set before the engine loads QML; the engine does not take ownership of the factory.
    engine.setNetworkAccessManagerFactory(&siteIconNetwork());
}

QString initialPage()
{
    return QStringLiteral("AuthGate");
}

QUrl pageUrl(const QString &page)
{
    // QML type names are unique within the module, so a file name finds its one folder.
    static const QHash<QString, QUrl> pages = [] {
        // Built on the first call and kept, so later lookups do not walk the resources again.
        QHash<QString, QUrl> found;
        QDirIterator files(
            QStringLiteral(":/qt/qml/Velandra"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // ":/qt/qml/Velandra/shell/Main.qml" is stored under "Main" as
            // "qrc:/qt/qml/Velandra/shell/Main.qml". A second file with the same base name would
            // replace the first.
            found.insert(QFileInfo(path).completeBaseName(), QUrl(QStringLiteral("qrc") + path));
        }
        return found;
    }();
    const QUrl url = pages.value(page);
    if (url.isEmpty())
        qCWarning(lcApp) << "Pagina sconosciuta:" << page;
    return url;
}

} // namespace AppRoot
