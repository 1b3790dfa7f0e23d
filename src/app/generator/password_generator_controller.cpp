/*
 * Holds the generator's settings and the password made from them, and derives the rating, colour,
 * note and bar from that password whenever they are read. User edits go through a setter into
 * changed(), which marks the panel as touched, regenerates and, outside selection mode, saves.
 * Stored settings come in through adoptStored(), which may run at construction, when the store
 * finishes loading, or when selection mode is switched. regenerate() is where the output is
 * replaced, so each new password is announced by outputChanged().
 */
#include "app/generator/password_generator_controller.h"

#include "app/shell/copy_feedback.h"
#include "app/shell/navigator.h"
#include "app/state/generator_settings_store.h"
#include "core/generator/guessability.h"
#include "core/generator/passphrase_generator.h"
#include "core/generator/password_generator.h"
#include "core/generator/password_strength.h"

#include <QtMath>

namespace {
const QString kCopyButton = QStringLiteral("password");
}

PasswordGeneratorController::PasswordGeneratorController(QObject *parent)
    : PasswordGeneratorController(AppServices::current(), parent)
{ }

PasswordGeneratorController::PasswordGeneratorController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_copy(new CopyFeedback(services, this))
{
    connect(m_copy, &CopyFeedback::copiedChanged, this, &PasswordGeneratorController::copiedChanged);
    if (GeneratorSettingsStore *store = m_services.generatorSettings)
        connect(store, &GeneratorSettingsStore::loadedChanged, this, &PasswordGeneratorController::adoptStored);
    // Covers a store that has already loaded; the connection above covers one that loads later. If
    // nothing was adopted the output is still empty, and a password is made from the defaults.
    adoptStored();
    if (m_output.isEmpty())
        regenerate();
}

PasswordGeneratorController::~PasswordGeneratorController() = default;

void PasswordGeneratorController::adoptStored()
{
    GeneratorSettingsStore *store = m_services.generatorSettings;
    if (m_selectionMode || m_touched || !store || !store->loaded())
        return;
    m_settings = store->settings();
    m_length = m_settings.length;
    emit settingsChanged();
    regenerate();
}

void PasswordGeneratorController::setSelectionMode(bool on)
{
    if (m_selectionMode == on)
        return;
    m_selectionMode = on;
    // Forgetting earlier edits lets adoptStored() take the device's settings again when selection
    // mode goes off.
    m_touched = false;
    m_settings = GeneratorSettings();
    m_length = m_settings.length;
    emit selectionModeChanged();
    emit settingsChanged();
    adoptStored();
    // Needed because adoptStored() returns without regenerating in selection mode, or when there
    // are no loaded settings to take.
    regenerate();
}

void PasswordGeneratorController::changed()
{
    // Set first, so a store that finishes loading after this edit does not overwrite the user's
    // choice.
    m_touched = true;
    emit settingsChanged();
    // Comes before the save because regenerate() may switch excludeDuplicates off, and the stored
    // settings should match what is shown.
    regenerate();
    if (!m_selectionMode && m_services.generatorSettings)
        m_services.generatorSettings->save(m_settings);
}

PasswordGeneratorController::Mode PasswordGeneratorController::mode() const
{
    return m_settings.mode == GeneratorSettings::Mode::Passphrase ? Passphrase : Characters;
}

void PasswordGeneratorController::setMode(Mode mode)
{
    if (m_selectionMode || mode == this->mode())
        return;
    m_settings.mode = mode == Passphrase ? GeneratorSettings::Mode::Passphrase : GeneratorSettings::Mode::Characters;
    changed();
}

int PasswordGeneratorController::maxLength() const
{
    return m_selectionMode ? editorMaxLength : GeneratorSettings::maxLength;
}

void PasswordGeneratorController::setLength(qreal length)
{
    // Clamped to the current mode's range: in selection mode a request for 64 becomes 20.
    length = qBound<qreal>(minLength(), length, maxLength());
    if (qFuzzyCompare(length, m_length))
        return;
    // The slider keeps its fraction while the settings take the whole number: 12.4 stays 12.4 here
    // and is stored as 12.
    m_length = length;
    m_settings.length = qRound(length);
    changed();
}

int PasswordGeneratorController::roundedLength() const
{
    return qRound(m_length);
}

void PasswordGeneratorController::setWords(int words)
{
    words = qBound(minWords(), words, maxWords());
    if (words == m_settings.passphrase.words)
        return;
    m_settings.passphrase.words = words;
    changed();
}

QStringList PasswordGeneratorController::separatorNames()
{
    QStringList names;
    // Keeps the order of passphraseSeparators(), because setSeparatorIndex() uses a position in
    // this list to look up the separator there.
    for (const QString &separator : passphraseSeparators())
        names << (separator == QLatin1String(" ") ? QStringLiteral("Spazio") : separator);
    return names;
}

int PasswordGeneratorController::separatorIndex() const
{
    // Gives -1 when the separator in use is not among those offered.
    return int(passphraseSeparators().indexOf(m_settings.passphrase.separator));
}

void PasswordGeneratorController::setSeparatorIndex(int index)
{
    if (index < 0 || index >= passphraseSeparators().size() || index == separatorIndex())
        return;
    m_settings.passphrase.separator = passphraseSeparators().at(index);
    changed();
}

void PasswordGeneratorController::setCapitals(bool on)
{
    m_settings.passphrase.capitals = on;
    changed();
}

void PasswordGeneratorController::setDigit(bool on)
{
    m_settings.passphrase.digit = on;
    changed();
}

QString PasswordGeneratorController::ratingLabel() const
{
    return generatorLabel(guessability::passwordRating(m_output));
}

QColor PasswordGeneratorController::ratingColor() const
{
    return QColor::fromRgba(::strengthColor(guessability::passwordRating(m_output)));
}

QString PasswordGeneratorController::ratingNote() const
{
    return guessability::classRuleNote(m_output);
}

qreal PasswordGeneratorController::barShare() const
{
    // A full width of 1.0 makes the result a share instead of a length in pixels.
    return containerWidth(guessability::passwordRating(m_output), 1.0);
}

bool PasswordGeneratorController::copied() const
{
    return m_copy->isCopied(kCopyButton);
}

bool PasswordGeneratorController::setClass(CharacterClass characterClass, bool on)
{
    // Works on a copy, so a refused change leaves the settings as they were. With only lowercase
    // on, turning it off makes the count 0 and returns false before the copy is written back.
    ClassFlags flags = m_settings.classes;
    bool &flag = characterClass == Lowercase ? flags.useLowercase
        : characterClass == Uppercase        ? flags.useUppercase
        : characterClass == Numbers          ? flags.useNumbers
                                             : flags.useSymbols;
    flag = on;
    if (flags.count() == 0)
        return false;
    m_settings.classes = flags;
    changed();
    return true;
}

void PasswordGeneratorController::setExcludeDuplicates(bool on)
{
    m_settings.excludeDuplicates = on;
    changed();
}

void PasswordGeneratorController::regenerate()
{
    // A passphrase returns early, so the duplicates switch is neither checked nor changed in this
    // mode.
    if (mode() == Passphrase) {
        m_output = generatePassphrase(m_settings.passphrase);
        emit outputChanged();
        return;
    }
    // A password without repeats longer than the pool cannot exist: the switch goes off and
    // shows it, instead of silently generating with repeats.
    if (m_settings.excludeDuplicates && availableCharacterPoolSize(m_settings.classes) < roundedLength()) {
        m_settings.excludeDuplicates = false;
        emit settingsChanged();
    }
    m_output = generatePassword(roundedLength(), m_settings.excludeDuplicates, m_settings.classes);
    emit outputChanged();
}

void PasswordGeneratorController::copy()
{
    m_copy->copy(kCopyButton, m_output, passwordCopiedNotice(m_services));
}

void PasswordGeneratorController::usePassword()
{
    // Outside selection mode no page is waiting for a result, so the call does nothing.
    if (m_selectionMode)
        m_services.navigator->popWithResult(m_output);
}

void PasswordGeneratorController::close()
{
    m_services.navigator->pop();
}
