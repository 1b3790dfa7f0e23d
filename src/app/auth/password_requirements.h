#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The live requirement lines under a new password and its confirmation, shared by the
// registration page and the master-password screen so both check and say the same: the
// four character classes, the length, whether the two texts match and whether the
// password is strong enough to be accepted.
class PasswordRequirements : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the screen's controller")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasLower READ hasLower NOTIFY changed)
    Q_PROPERTY(bool hasUpper READ hasUpper NOTIFY changed)
    Q_PROPERTY(bool hasNumber READ hasNumber NOTIFY changed)
    Q_PROPERTY(bool hasSymbol READ hasSymbol NOTIFY changed)
    Q_PROPERTY(bool longEnough READ longEnough NOTIFY changed)
    Q_PROPERTY(int minimumLength READ minimumLength CONSTANT)
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY changed)
    Q_PROPERTY(bool strongEnough READ strongEnough NOTIFY changed)
    // The last line: met only when nothing else blocks, and saying what does.
    Q_PROPERTY(bool allMet READ allMet NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)

public:
    explicit PasswordRequirements(QObject *parent = nullptr);

    // The texts the lines are about; the owning controller keeps them current.
    void setTexts(const QString &password, const QString &confirmation);

    // The lines show only while there is a password to judge.
    bool shown() const { return !m_password.isEmpty(); }
    bool hasLower() const;
    bool hasUpper() const;
    bool hasNumber() const;
    bool hasSymbol() const;
    bool longEnough() const;
    static int minimumLength();
    bool passwordsMatch() const;
    // Rated "Strong" or better (all four classes and the minimum length) and not easily
    // guessed (guessability.h).
    bool strongEnough() const;
    bool allMet() const { return strongEnough() && passwordsMatch(); }
    QString verdict() const;

    // What the screen says under the fields when the password is refused; empty when
    // that field is not what blocks.
    QString passwordProblem() const;
    QString confirmationProblem() const;

signals:
    void changed();

private:
    QString m_password;
    QString m_confirmation;
};
