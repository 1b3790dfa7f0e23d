/*
 * Judges a password and its confirmation from the two stored texts. Nothing is cached: each getter
 * recomputes its answer, and the single changed signal makes QML read them all again. The
 * acceptance test and the messages use the same strength and guessability checks, so a screen can
 * refuse a password and name the reason consistently.
 */
#include "app/auth/password_requirements.h"

#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/generator/string_validators.h"

PasswordRequirements::PasswordRequirements(QObject *parent)
    : QObject(parent)
{ }

void PasswordRequirements::setTexts(const QString &password, const QString &confirmation)
{
    if (password == m_password && confirmation == m_confirmation)
        return;
    // Both texts are stored before the signal, so no listener sees a new password beside an old
    // confirmation.
    m_password = password;
    m_confirmation = confirmation;
    emit changed();
}

bool PasswordRequirements::hasLower() const
{
    return StringValidators::includesLower(m_password);
}

bool PasswordRequirements::hasUpper() const
{
    return StringValidators::includesUpper(m_password);
}

bool PasswordRequirements::hasNumber() const
{
    return StringValidators::includesNum(m_password);
}

bool PasswordRequirements::hasSymbol() const
{
    return StringValidators::includesSym(m_password);
}

int PasswordRequirements::minimumLength()
{
    // The shortest password the strength rating calls "Strong".
    return 8;
}

bool PasswordRequirements::longEnough() const
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    return m_password.size() >= minimumLength();
}

bool PasswordRequirements::passwordsMatch() const
{
    // Two empty texts are equal but don't count as a match, so an untouched form is never reported
    // as matching.
    return !m_password.isEmpty() && m_password == m_confirmation;
}

bool PasswordRequirements::strongEnough() const
{
    return isStrongEnough(isStrong(m_password)) && guessability::guessableReason(m_password).isEmpty();
}

QString PasswordRequirements::passwordProblem() const
{
    // Strength comes before guessability, so a password failing both gets the requirements
    // message. An empty result means that strongEnough() holds.
    if (!isStrongEnough(isStrong(m_password)))
        return QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
    // Every class and the length, and still among the first million guesses.
    return guessability::guessableReason(m_password);
}

QString PasswordRequirements::confirmationProblem() const
{
    return passwordsMatch() ? QString() : QStringLiteral("Le password non coincidono");
}

QString PasswordRequirements::verdict() const
{
    // The order decides which obstacle is named: weakness, then guessability, then the mismatch.
    // The praise is reached exactly when allMet() is true.
    if (!isStrongEnough(isStrong(m_password)))
        return QStringLiteral("La password è troppo debole");
    if (const QString guessable = guessability::guessableReason(m_password); !guessable.isEmpty())
        return guessable;
    // Praise only what is true: a strong password whose confirmation differs is not done.
    if (!passwordsMatch())
        return QStringLiteral("Password robusta: ripetila uguale nel campo di conferma");
    return QStringLiteral("Ottima password, rispetta tutti i requisiti");
}
