#pragma once

#include <QCoroTask>
#include <QString>

// What the breach corpus says of a password about to be chosen (the account password at
// registration and recovery, a new master password). A breached one is refused with the
// reason; when the lookup cannot be made the choice goes ahead and the screen says so,
// since an unreachable service must neither block a sign-up nor pass for a clean answer.
struct NewPasswordBreachCheck
{
    enum Outcome { Clear, Breached, Unchecked };

    Outcome outcome = Clear;
    qint64 count = 0;

    // The line under the password field when it is refused.
    QString refusal() const;
};

// Asks the range API by k-anonymity (only five hex digits of the password's SHA-1 leave the
// device), with a short time limit: the user waits on the button meanwhile.
QCoro::Task<NewPasswordBreachCheck> checkNewPasswordBreach(QString password, QString rangeBase);

// What the screen adds to its next message when the check could not be made.
QString uncheckedBreachNote();
