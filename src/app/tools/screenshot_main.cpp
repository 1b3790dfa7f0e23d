// velandra-screenshot: renders the main window, or one QML file of the module in a window
// of a given size, and saves what was drawn as a PNG. Used by scripts/screenshot under
// Xvfb, where blur and shader effects render (the offscreen platform skips them).
#include "app/app_root.h"
#include "app/navigation/navigator.h"
#include "app/theme/theme_palette.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders Velandra's UI to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PNG file to write"));
    const QCommandLineOption pageOption(QStringLiteral("page"),
        QStringLiteral("QML file of the module to show instead of the main window, e.g. pages/LoginPage.qml"),
        QStringLiteral("file"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size WxH"),
                                        QStringLiteral("size"), QStringLiteral("1280x800"));
    const QCommandLineOption fileOption(QStringLiteral("qml"),
        QStringLiteral("a QML file on disk to show (for example a component gallery)"), QStringLiteral("file"));
    const QCommandLineOption lightOption(QStringLiteral("light"), QStringLiteral("use the light theme"));
    const QCommandLineOption accentOption(QStringLiteral("accent"), QStringLiteral("accent name"),
                                          QStringLiteral("name"), QStringLiteral("orange"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), QStringLiteral("milliseconds to wait before grabbing"),
                                         QStringLiteral("ms"), QStringLiteral("600"));
    parser.addOptions({pageOption, fileOption, sizeOption, lightOption, accentOption, delayOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString output = parser.positionalArguments().constFirst();
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "velandra-screenshot: bad --size\n");
        return 2;
    }

    AppRoot::loadFonts();
    ThemePalette palette(nullptr);
    palette.apply(parser.value(accentOption), !parser.isSet(lightOption), false);
    ThemePalette::setInstance(&palette);
    Navigator navigator(nullptr);
    Navigator::setInstance(&navigator);
    navigator.replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    QQuickWindow *window = nullptr;
    if (parser.isSet(pageOption) || parser.isSet(fileOption)) {
        // Host the page in a plain window so it is drawn at the requested size.
        engine.loadData(QByteArrayLiteral(
            "import QtQuick\nimport QtQuick.Controls\n"
            "import Velandra\n"
            "ApplicationWindow { visible: true; color: ThemePalette.backgroundBase; property alias page: loader.source\n"
            "  Loader { id: loader; anchors.fill: parent } }"));
        if (engine.rootObjects().isEmpty())
            return 1;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        window->setProperty("page", parser.isSet(fileOption)
                                        ? QUrl::fromLocalFile(QFileInfo(parser.value(fileOption)).absoluteFilePath())
                                        : QUrl(QStringLiteral("qrc:/qt/qml/Velandra/") + parser.value(pageOption)));
    } else {
        engine.load(AppRoot::mainQmlUrl());
        if (engine.rootObjects().isEmpty())
            return 1;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    }
    if (!window)
        return 1;
    window->resize(width, height);
    window->show();

    int exitCode = 0;
    QTimer::singleShot(parser.value(delayOption).toInt(), &app, [&] {
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(output)) {
            std::fprintf(stderr, "velandra-screenshot: could not write %s\n", qPrintable(output));
            exitCode = 1;
        }
        QCoreApplication::quit();
    });
    QApplication::exec();
    return exitCode;
}
