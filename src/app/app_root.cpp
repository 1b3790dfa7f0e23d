#include "app/app_root.h"

#include <QQmlApplicationEngine>

namespace AppRoot {

QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velandra/Main.qml"));
}

void prepareEngine(QQmlApplicationEngine &engine)
{
    // Qt 6.4 does not search the module resource prefix by default (6.5 does).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace AppRoot
