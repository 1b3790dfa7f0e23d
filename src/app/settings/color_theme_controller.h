#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The theme choice: every swatch tapped previews its accent and brightness on the whole
// application at once; "Conferma" stores the choice and, on first use, clears the
// first-use flag so the session gate moves on to the home. Opened from settings, the back
// arrow restores the theme the page opened with.
class ColorThemeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Opened from settings (with the back arrow) rather than as the first-use step.
    Q_PROPERTY(bool fromSettings READ fromSettings WRITE setFromSettings NOTIFY fromSettingsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString chosenAccent READ chosenAccent NOTIFY chosenAccentChanged)

public:
    explicit ColorThemeController(QObject *parent = nullptr);
    ColorThemeController(const AppServices &services, QObject *parent = nullptr);
    ~ColorThemeController() override;

    bool fromSettings() const { return m_fromSettings; }
    void setFromSettings(bool on);
    bool saving() const { return m_saving; }
    const QString &chosenAccent() const { return m_chosenAccent; }

    // Previews the accent in light or dark mode; nothing is stored yet.
    Q_INVOKABLE void setPrimaryColor(const QString &accentName, bool dark);
    // The back arrow: the theme the page opened with again, and the page closes.
    // Refused while saving.
    Q_INVOKABLE void back();
    // Stores the chosen accent with the brightness now applied.
    Q_INVOKABLE void confirm();

    // Completes when the save running now (if any) has finished (tests).
    QCoro::Task<void> settled();

signals:
    void fromSettingsChanged();
    void savingChanged();
    void chosenAccentChanged();
    void confirmSettled();

private:
    QCoro::Task<void> runConfirm();
    void setSaving(bool on);

    AppServices m_services;
    bool m_fromSettings = false;
    bool m_saving = false;
    QString m_chosenAccent;
    QString m_openingAccent;
    bool m_openingDark = true;
};
