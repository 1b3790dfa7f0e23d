#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The window's own keyboard shortcuts, those that act on the application as a whole
// (Ctrl+N, Ctrl+L, the sheet), and the one list of every shortcut that the sheet (Ctrl+/ or
// F1) shows; the screens bind the shortcuts that act on what they show (search, copy, save).
class KeyboardShortcutsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Every shortcut as {keys, action}, in the order the sheet lists them.
    Q_PROPERTY(QVariantList sheet READ sheet CONSTANT)
    Q_PROPERTY(bool sheetShown READ sheetShown NOTIFY sheetShownChanged)

public:
    explicit KeyboardShortcutsController(QObject *parent = nullptr);
    KeyboardShortcutsController(const AppServices &services, QObject *parent = nullptr);

    static QVariantList sheet();
    bool sheetShown() const { return m_sheetShown; }
    // Ctrl+N is for the open vault with nothing presented over the screen: not behind
    // the unlock screen, not over an open details sheet or editor.
    bool canAddEntry() const;

    // Ctrl+N: the editor for a new entry, when canAddEntry().
    Q_INVOKABLE void newEntry();
    // Ctrl+L: "Blocca ora".
    Q_INVOKABLE void lockNow();
    Q_INVOKABLE void toggleSheet();
    Q_INVOKABLE void closeSheet();

signals:
    void sheetShownChanged();

private:
    AppServices m_services;
    bool m_sheetShown = false;
};
