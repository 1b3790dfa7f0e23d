#include "app/app_root.h"
#include "app/navigation/navigator.h"
#include "app/navigation/notices.h"
#include "app/theme/theme_palette.h"
#include "core/crypto/self_test.h"
#include "core/logging/log_categories.h"
#include "platform/process_hardening.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

int main(int argc, char *argv[])
{
    if (!hardenProcess())
        qCWarning(lcApp) << "Protezione del processo non applicata";

    // Before any vault is touched: with a broken crypto library the vault must stay shut.
    if (const std::optional<QString> failed = cryptoSelfTestFailure()) {
        qCCritical(lcCrypto).noquote() << "Autotest crittografico non superato (" + *failed
                + "): la libreria crittografica di questo sistema non è affidabile, Velandra si chiude.";
        return 1;
    }

    // QApplication rather than QGuiApplication: the tray icon's menu is a widget.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velandra"));
    QApplication::setOrganizationName(QStringLiteral("Velandra"));
    QApplication::setApplicationVersion(QStringLiteral(VELANDRA_VERSION));

    AppRoot::loadFonts();

    // The shared services live as long as the process; QML reaches these same objects.
    ThemePalette palette(nullptr);
    ThemePalette::setInstance(&palette);
    Navigator navigator(nullptr);
    Navigator::setInstance(&navigator);
    Notices notices(nullptr);
    Notices::setInstance(&notices);
    navigator.replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(AppRoot::mainQmlUrl());
    return QApplication::exec();
}
