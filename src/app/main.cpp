#include "app/app_root.h"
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

    // QApplication rather than QGuiApplication: the tray icon's menu is a widget.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velandra"));
    QApplication::setOrganizationName(QStringLiteral("Velandra"));
    QApplication::setApplicationVersion(QStringLiteral(VELANDRA_VERSION));

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(AppRoot::mainQmlUrl());
    return QApplication::exec();
}
