#pragma once

#include "app/shell/app_services.h"
#include "core/generator/character_classes.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class CopyFeedback;

// The generator panel: the length and class settings of one visit, the password made
// from them, its rating, and the copy. A switch that would leave no class on is refused,
// and "Escludi duplicati" turns itself off when the classes on hold fewer characters than
// the length asks for. In selection mode (opened from the entry editor) the panel hands
// the password back to the page that opened it.
class PasswordGeneratorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    Q_PROPERTY(qreal length READ length WRITE setLength NOTIFY settingsChanged)
    Q_PROPERTY(int roundedLength READ roundedLength NOTIFY settingsChanged)
    Q_PROPERTY(bool useLowercase READ useLowercase NOTIFY settingsChanged)
    Q_PROPERTY(bool useUppercase READ useUppercase NOTIFY settingsChanged)
    Q_PROPERTY(bool useNumbers READ useNumbers NOTIFY settingsChanged)
    Q_PROPERTY(bool useSymbols READ useSymbols NOTIFY settingsChanged)
    Q_PROPERTY(bool excludeDuplicates READ excludeDuplicates NOTIFY settingsChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QString ratingLabel READ ratingLabel NOTIFY outputChanged)
    Q_PROPERTY(QColor ratingColor READ ratingColor NOTIFY outputChanged)
    // The strength bar's width as a share of the window's width (1.0 ... 0.2).
    Q_PROPERTY(qreal barShare READ barShare NOTIFY outputChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    enum CharacterClass { Lowercase, Uppercase, Numbers, Symbols };
    Q_ENUM(CharacterClass)

    static constexpr int minLength = 8;
    static constexpr int maxLength = 20;

    explicit PasswordGeneratorController(QObject *parent = nullptr);
    PasswordGeneratorController(const AppServices &services, QObject *parent = nullptr);
    ~PasswordGeneratorController() override;

    bool selectionMode() const { return m_selectionMode; }
    void setSelectionMode(bool on);
    qreal length() const { return m_length; }
    // Every change regenerates at once, also while the slider is dragged.
    void setLength(qreal length);
    int roundedLength() const;
    bool useLowercase() const { return m_flags.useLowercase; }
    bool useUppercase() const { return m_flags.useUppercase; }
    bool useNumbers() const { return m_flags.useNumbers; }
    bool useSymbols() const { return m_flags.useSymbols; }
    bool excludeDuplicates() const { return m_excludeDuplicates; }
    const QString &output() const { return m_output; }
    QString ratingLabel() const;
    QColor ratingColor() const;
    qreal barShare() const;
    bool copied() const;

    // Turns a class on or off and regenerates. Turning off the last class that is on is
    // refused: nothing changes and false is returned.
    Q_INVOKABLE bool setClass(CharacterClass characterClass, bool on);
    Q_INVOKABLE void setExcludeDuplicates(bool on);
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void copy();
    // Selection mode: closes the generator handing the shown password to the editor.
    Q_INVOKABLE void usePassword();
    // Closes the generator without a result.
    Q_INVOKABLE void close();

signals:
    void selectionModeChanged();
    void settingsChanged();
    void outputChanged();
    void copiedChanged();

private:
    AppServices m_services;
    CopyFeedback *m_copy;
    bool m_selectionMode = false;
    qreal m_length = 10;
    ClassFlags m_flags = ClassFlags::all();
    bool m_excludeDuplicates = false;
    QString m_output;
};
