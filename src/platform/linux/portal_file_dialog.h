#pragma once

#include "platform/desktop_file_dialog.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QVariantMap>

// The desktop's file dialog through the XDG FileChooser portal (OpenFile/SaveFile). Its
// SaveFile asks on its own before an existing file is replaced.
class PortalFileDialog final
    : public DesktopFileDialog
    , protected QDBusContext
{
    Q_OBJECT

public:
    explicit PortalFileDialog(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Whether the session bus has the portal, running or to be started on demand.
    static bool available(const QDBusConnection &bus = QDBusConnection::sessionBus());

    bool open(const Request &request) override;

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    QDBusConnection m_bus;
    int m_tokens = 0;
};
