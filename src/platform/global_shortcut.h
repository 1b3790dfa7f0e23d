#pragma once

#include <QKeySequence>
#include <QObject>

#include <memory>

// A key combination that reaches the application wherever the keyboard focus is (the
// compact popup's shortcut). X11: a passive key grab on the root window; Windows:
// RegisterHotKey; Wayland: the desktop's GlobalShortcuts portal where it offers one. Where
// it does not, the user binds `velandra --popup` in the desktop's own shortcut settings.
class GlobalShortcut : public QObject
{
    Q_OBJECT

public:
    // Claims the combination (one key with modifiers) in place of the one before. False
    // when the desktop refuses it: taken by another application, a key this platform
    // cannot name, or a session where applications cannot claim keys at all.
    virtual bool setShortcut(const QKeySequence &sequence) = 0;
    // Whether this session lets applications claim keys at all (not so on Wayland without
    // the portal).
    virtual bool supported() const = 0;

signals:
    void activated();
};

std::unique_ptr<GlobalShortcut> createGlobalShortcut();
