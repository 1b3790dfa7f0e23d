#pragma once

#include <QCoroTask>
#include <QKeySequence>
#include <QObject>

#include <memory>

class GlobalShortcut;
class SecureStorageService;
class TrayWindowNotifier;

// The shortcut that opens the compact popup: Ctrl+Alt+V unless the user chose another in
// the settings, kept in the secure store under POPUP_SHORTCUT (as "Ctrl+Alt+V"). A choice
// must hold Ctrl, Alt or the Windows key, or plain typing would open the popup; one the
// desktop refuses (another application holds it) leaves the previous shortcut in place.
// What it holds, and why not, is told through the TrayWindowNotifier the settings show.
class PopupShortcut : public QObject
{
    Q_OBJECT

public:
    static inline const QString storeKey = QStringLiteral("POPUP_SHORTCUT");
    static inline const QKeySequence defaultShortcut {QStringLiteral("Ctrl+Alt+V")};

    PopupShortcut(std::unique_ptr<GlobalShortcut> shortcut, std::unique_ptr<SecureStorageService> store,
        TrayWindowNotifier &trayWindow, QObject *parent = nullptr);
    ~PopupShortcut() override;

    // Claims the stored shortcut (or the default).
    QCoro::Task<void> start();
    // The user pressed this key with these modifiers in the settings.
    QCoro::Task<void> change(int key, int modifiers);

    const QKeySequence &current() const { return m_current; }

signals:
    void activated();

private:
    void report(const QString &problem = {});

    std::unique_ptr<GlobalShortcut> m_shortcut;
    std::unique_ptr<SecureStorageService> m_store;
    TrayWindowNotifier &m_trayWindow;
    QKeySequence m_current = defaultShortcut;
    bool m_claimed = false;
};
