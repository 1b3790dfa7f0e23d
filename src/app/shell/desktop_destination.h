#pragma once

#include <QObject>
#include <QQmlEngine>

// The destinations of the desktop navigation rail. Settings joins them with its screen.
namespace DesktopDestination {
Q_NAMESPACE
QML_ELEMENT

enum Destination { Vault, Generate };
Q_ENUM_NS(Destination)

} // namespace DesktopDestination
