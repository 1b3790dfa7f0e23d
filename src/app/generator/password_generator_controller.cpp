#include "app/generator/password_generator_controller.h"

#include "app/shell/copy_feedback.h"
#include "app/shell/navigator.h"
#include "core/generator/guessability.h"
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
    regenerate();
}

PasswordGeneratorController::~PasswordGeneratorController() = default;

void PasswordGeneratorController::setSelectionMode(bool on)
{
    if (m_selectionMode == on)
        return;
    m_selectionMode = on;
    emit selectionModeChanged();
}

void PasswordGeneratorController::setLength(qreal length)
{
    length = qBound<qreal>(minLength, length, maxLength);
    if (qFuzzyCompare(length, m_length))
        return;
    m_length = length;
    emit settingsChanged();
    regenerate();
}

int PasswordGeneratorController::roundedLength() const
{
    return qRound(m_length);
}

QString PasswordGeneratorController::ratingLabel() const
{
    return generatorLabel(guessability::passwordRating(m_output));
}

QColor PasswordGeneratorController::ratingColor() const
{
    return QColor::fromRgba(::strengthColor(guessability::passwordRating(m_output)));
}

qreal PasswordGeneratorController::barShare() const
{
    return containerWidth(guessability::passwordRating(m_output), 1.0);
}

bool PasswordGeneratorController::copied() const
{
    return m_copy->isCopied(kCopyButton);
}

bool PasswordGeneratorController::setClass(CharacterClass characterClass, bool on)
{
    ClassFlags flags = m_flags;
    bool &flag = characterClass == Lowercase ? flags.useLowercase
        : characterClass == Uppercase        ? flags.useUppercase
        : characterClass == Numbers          ? flags.useNumbers
                                             : flags.useSymbols;
    flag = on;
    if (flags.count() == 0)
        return false;
    m_flags = flags;
    emit settingsChanged();
    regenerate();
    return true;
}

void PasswordGeneratorController::setExcludeDuplicates(bool on)
{
    m_excludeDuplicates = on;
    emit settingsChanged();
    regenerate();
}

void PasswordGeneratorController::regenerate()
{
    // A password without repeats longer than the pool cannot exist: the switch goes off and
    // shows it, instead of silently generating with repeats.
    if (m_excludeDuplicates && availableCharacterPoolSize(m_flags) < roundedLength()) {
        m_excludeDuplicates = false;
        emit settingsChanged();
    }
    m_output = generatePassword(roundedLength(), m_excludeDuplicates, m_flags);
    emit outputChanged();
}

void PasswordGeneratorController::copy()
{
    m_copy->copy(kCopyButton, m_output, QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 30 secondi"));
}

void PasswordGeneratorController::usePassword()
{
    if (m_selectionMode)
        m_services.navigator->popWithResult(m_output);
}

void PasswordGeneratorController::close()
{
    m_services.navigator->pop();
}
