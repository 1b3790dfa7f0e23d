// velandra-screenshot: renders the main window, or one QML file of the module in a window
// of a given size, and saves what was drawn as a PNG. Used by scripts/screenshot under
// Xvfb, where blur and shader effects render (the offscreen platform skips them). With an
// account it signs in to a real velandra-server first (and unlocks with a master password),
// so the signed-in screens draw real data; scripts/screenshot starts and seeds that server.
#include "app/shell/app_root.h"
#include "app/shell/app_services.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/tools/screenshot_services.h"
#include "app/tools/update_preview.h"
#include "app/ui/theme_palette.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "core/config/build_config.h"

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
#include <functional>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the application names itself: the version and data paths the screens show.
    QApplication::setApplicationName(QStringLiteral("Velandra"));
    QApplication::setOrganizationName(QStringLiteral("Velandra"));
    QApplication::setApplicationVersion(QStringLiteral(VELANDRA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders Velandra's UI to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PNG file to write"));
    const QCommandLineOption pageOption(QStringLiteral("page"),
        QStringLiteral("page of the module to show instead of the main window, e.g. LoginPage"),
        QStringLiteral("name"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("window size WxH"), QStringLiteral("size"), QStringLiteral("1280x800"));
    const QCommandLineOption fileOption(QStringLiteral("qml"),
        QStringLiteral("a QML file on disk to show (for example a component gallery)"), QStringLiteral("file"));
    const QCommandLineOption lightOption(QStringLiteral("light"), QStringLiteral("use the light theme"));
    const QCommandLineOption accentOption(
        QStringLiteral("accent"), QStringLiteral("accent name"), QStringLiteral("name"), QStringLiteral("orange"));
    const QCommandLineOption delayOption(QStringLiteral("delay"),
        QStringLiteral("milliseconds to wait before grabbing"), QStringLiteral("ms"), QStringLiteral("600"));
    const QCommandLineOption propertyOption(QStringLiteral("property"),
        QStringLiteral("an initial property of the page, e.g. email=anna@example.org (repeatable)"),
        QStringLiteral("name=value"));
    const QCommandLineOption invokeOption(QStringLiteral("invoke"),
        QStringLiteral("a function of the page to call once it is shown, e.g. openResetDialog"),
        QStringLiteral("function"));
    const QCommandLineOption backendOption(QStringLiteral("backend"),
        QStringLiteral("address of the velandra-server to use (scripts/screenshot starts and seeds one)"),
        QStringLiteral("url"));
    const QCommandLineOption keyOption(
        QStringLiteral("key"), QStringLiteral("the server's publishable key"), QStringLiteral("key"));
    const QCommandLineOption emailOption(
        QStringLiteral("email"), QStringLiteral("sign in to this account before drawing"), QStringLiteral("email"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("the account's password"), QStringLiteral("password"));
    const QCommandLineOption masterOption(QStringLiteral("master"),
        QStringLiteral("unlock the vault with this master password"), QStringLiteral("password"));
    const QCommandLineOption updateOption(QStringLiteral("update"),
        QStringLiteral(
            "the update dialogs over the window: confirm, refused, downloading, unknown-size, extracting, launching "
            "or failed"),
        QStringLiteral("state"));
    const QCommandLineOption offlineOption(QStringLiteral("offline"),
        QStringLiteral("draw the window as while the backend does not answer (the vault from the device's copy, "
                       "last received 25 minutes ago)"));
    const QCommandLineOption biometricOption(
        QStringLiteral("biometric"), QStringLiteral("switch biometric unlock on for the signed-in account"));
    parser.addOptions({pageOption, fileOption, sizeOption, lightOption, accentOption, delayOption, propertyOption,
        invokeOption, backendOption, keyOption, emailOption, passwordOption, masterOption, updateOption,
        biometricOption, offlineOption});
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
    AppRoot::loadItalian();
    // Pages create their controllers over the published services, as in the application.
    ScreenshotServices services(
        QUrl(parser.isSet(backendOption) ? parser.value(backendOption) : BuildConfig::instance().backendUrl),
        parser.isSet(keyOption) ? parser.value(keyOption) : BuildConfig::instance().publishableKey);
    services.palette().apply(parser.value(accentOption), !parser.isSet(lightOption), false);
    if (parser.isSet(emailOption)) {
        ScreenshotAccount account {
            parser.value(emailOption), parser.value(passwordOption), std::nullopt, parser.isSet(biometricOption)};
        if (parser.isSet(masterOption))
            account.master = parser.value(masterOption);
        try {
            QCoro::waitFor(services.signIn(account));
        } catch (const BackendException &error) {
            std::fprintf(stderr, "velandra-screenshot: could not sign in: %s\n", qPrintable(error.text()));
            return 1;
        }
    }
    services.navigator().replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);
    std::unique_ptr<UpdatePreview> updatePreview;
    if (parser.isSet(updateOption)) {
        if (!UpdatePreview::knows(parser.value(updateOption)))
            parser.showHelp(2);
        updatePreview = std::make_unique<UpdatePreview>(parser.value(updateOption));
    }
    services.publish(updatePreview ? updatePreview->flow() : nullptr);

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    QQuickWindow *window = nullptr;
    if (parser.isSet(pageOption) || parser.isSet(fileOption)) {
        // Host the page in a plain window so it is drawn at the requested size.
        engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                          "import Velandra\n"
                                          "ApplicationWindow { visible: true; color: ThemePalette.backgroundBase\n"
                                          "  function show(page, properties) { loader.setSource(page, properties) }\n"
                                          "  readonly property Item page: loader.item\n"
                                          "  Loader { id: loader; anchors.fill: parent }\n"
                                          "  Toast {} }"));
        if (engine.rootObjects().isEmpty())
            return 1;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVariantMap properties;
        for (const QString &assignment : parser.values(propertyOption))
            properties.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
        const QUrl page = parser.isSet(fileOption)
            ? QUrl::fromLocalFile(QFileInfo(parser.value(fileOption)).absoluteFilePath())
            : AppRoot::pageUrl(parser.value(pageOption));
        if (page.isEmpty())
            return 2;
        QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, page), Q_ARG(QVariant, properties));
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
    window->requestActivate();
    if (updatePreview)
        updatePreview->start(window);
    if (parser.isSet(offlineOption)) {
        // Once the lists have their rows: from then on nothing asks the backend again.
        QTimer::singleShot(std::max(parser.value(delayOption).toInt() / 2, 300), &app, [&services] {
            BackendReachability &reachability = services.backend().reachability();
            const QDateTime now = QDateTime::currentDateTime();
            reachability.markUnreachable(now.addSecs(-25 * 60));
            reachability.setNextAttempt(now.addSecs(10));
        });
    }

    // Qt Quick moves animations on by one vsync interval per drawn frame, however long a frame
    // takes to draw under Xvfb: the grab waits for enough frames after the page (and what
    // --invoke opened) is shown for the screens' short animations to have ended.
    constexpr int kSettleFrames = 40;
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (++frames < kSettleFrames)
            window->update();
    });
    int exitCode = 0;
    const int delay = parser.value(delayOption).toInt();
    std::function<void()> grab = [&] {
        if (frames < kSettleFrames) {
            QTimer::singleShot(50, &app, grab);
            return;
        }
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(output)) {
            std::fprintf(stderr, "velandra-screenshot: could not write %s\n", qPrintable(output));
            exitCode = 1;
        }
        QCoreApplication::quit();
    };
    if (parser.isSet(invokeOption)) {
        // Once the window is up and active, as a user's action would come: a dialog opened
        // before that loses the focus it takes to the window's own activation.
        QTimer::singleShot(delay, &app, [&] {
            auto *shown = window->property("page").value<QObject *>();
            if (!shown || !QMetaObject::invokeMethod(shown, qPrintable(parser.value(invokeOption)))) {
                std::fprintf(stderr, "velandra-screenshot: the page has no function %s\n",
                    qPrintable(parser.value(invokeOption)));
                exitCode = 2;
                QCoreApplication::quit();
                return;
            }
            frames = 0;
            window->update();
            QTimer::singleShot(delay, &app, grab);
        });
    } else {
        QTimer::singleShot(delay, &app, grab);
    }
    QApplication::exec();
    return exitCode;
}
