#pragma once

#include "app/shell/app_services.h"
#include "core/generator/generator_settings.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

class CopyFeedback;

// The generator panel: random characters (length and classes) or a passphrase (words,
// separator, capitals, a digit), the password made from them, its rating, and the copy.
// A switch that would leave no class on is refused, and "Escludi duplicati" turns itself
// off when the classes on hold fewer characters than the length asks for.
// On the generator page the panel offers up to 64 characters and passphrases, and starts
// from the settings last used on this device. In selection mode (opened from the entry
// editor) it keeps to 8-20 characters and starts from the defaults every time, and hands
// the password back to the page that opened it.
class PasswordGeneratorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY settingsChanged)
    Q_PROPERTY(qreal length READ length WRITE setLength NOTIFY settingsChanged)
    Q_PROPERTY(int roundedLength READ roundedLength NOTIFY settingsChanged)
    Q_PROPERTY(int minLength READ minLength CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength NOTIFY selectionModeChanged)
    Q_PROPERTY(bool useLowercase READ useLowercase NOTIFY settingsChanged)
    Q_PROPERTY(bool useUppercase READ useUppercase NOTIFY settingsChanged)
    Q_PROPERTY(bool useNumbers READ useNumbers NOTIFY settingsChanged)
    Q_PROPERTY(bool useSymbols READ useSymbols NOTIFY settingsChanged)
    Q_PROPERTY(bool excludeDuplicates READ excludeDuplicates NOTIFY settingsChanged)
    Q_PROPERTY(int words READ words WRITE setWords NOTIFY settingsChanged)
    Q_PROPERTY(int minWords READ minWords CONSTANT)
    Q_PROPERTY(int maxWords READ maxWords CONSTANT)
    // The separators offered, as the drop-down names them, and the one in use.
    Q_PROPERTY(QStringList separatorNames READ separatorNames CONSTANT)
    Q_PROPERTY(int separatorIndex READ separatorIndex WRITE setSeparatorIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool capitals READ capitals NOTIFY settingsChanged)
    Q_PROPERTY(bool digit READ digit NOTIFY settingsChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QString ratingLabel READ ratingLabel NOTIFY outputChanged)
    Q_PROPERTY(QColor ratingColor READ ratingColor NOTIFY outputChanged)
    // Why the class rule rates the output lower than its estimate; empty when it does not.
    Q_PROPERTY(QString ratingNote READ ratingNote NOTIFY outputChanged)
    // The strength bar's width as a share of the window's width (1.0 ... 0.2).
    Q_PROPERTY(qreal barShare READ barShare NOTIFY outputChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    enum CharacterClass { Lowercase, Uppercase, Numbers, Symbols };
    Q_ENUM(CharacterClass)
    enum Mode { Characters, Passphrase };
    Q_ENUM(Mode)

    // The entry editor's generator keeps to these lengths.
    static constexpr int editorMaxLength = 20;

    explicit PasswordGeneratorController(QObject *parent = nullptr);
    PasswordGeneratorController(const AppServices &services, QObject *parent = nullptr);
    ~PasswordGeneratorController() override;

    bool selectionMode() const { return m_selectionMode; }
    // Turning it on goes back to the defaults; turning it off to this device's settings.
    void setSelectionMode(bool on);
    Mode mode() const;
    // Only on the generator page: the editor's generator makes characters.
    void setMode(Mode mode);
    qreal length() const { return m_length; }
    // Every change regenerates at once, also while the slider is dragged.
    void setLength(qreal length);
    int roundedLength() const;
    static int minLength() { return GeneratorSettings::minLength; }
    int maxLength() const;
    bool useLowercase() const { return m_settings.classes.useLowercase; }
    bool useUppercase() const { return m_settings.classes.useUppercase; }
    bool useNumbers() const { return m_settings.classes.useNumbers; }
    bool useSymbols() const { return m_settings.classes.useSymbols; }
    bool excludeDuplicates() const { return m_settings.excludeDuplicates; }
    int words() const { return m_settings.passphrase.words; }
    void setWords(int words);
    static int minWords() { return PassphraseOptions::minWords; }
    static int maxWords() { return PassphraseOptions::maxWords; }
    static QStringList separatorNames();
    int separatorIndex() const;
    void setSeparatorIndex(int index);
    bool capitals() const { return m_settings.passphrase.capitals; }
    bool digit() const { return m_settings.passphrase.digit; }
    const QString &output() const { return m_output; }
    QString ratingLabel() const;
    QColor ratingColor() const;
    QString ratingNote() const;
    qreal barShare() const;
    bool copied() const;

    // Turns a class on or off and regenerates. Turning off the last class that is on is
    // refused: nothing changes and false is returned.
    Q_INVOKABLE bool setClass(CharacterClass characterClass, bool on);
    Q_INVOKABLE void setExcludeDuplicates(bool on);
    Q_INVOKABLE void setCapitals(bool on);
    Q_INVOKABLE void setDigit(bool on);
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
    // Takes this device's settings, unless the panel is the editor's or the user has
    // already changed something here.
    void adoptStored();
    // A change the user made: regenerates, and on the page remembers the settings.
    void changed();

    AppServices m_services;
    CopyFeedback *m_copy;
    bool m_selectionMode = false;
    bool m_touched = false;
    GeneratorSettings m_settings;
    // The slider's own value; the settings keep it rounded.
    qreal m_length = GeneratorSettings::defaultLength;
    QString m_output;
};
