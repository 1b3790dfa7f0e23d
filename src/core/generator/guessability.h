#pragma once

#include "core/generator/password_strength.h"

#include <QString>

// How easily a password is guessed, estimated by zxcvbn (dictionaries of common passwords,
// names, words, keyboard walks, dates and their l33t forms). The class rule (isStrong)
// counts character kinds only, and calls "Juventus1897!" very strong.
namespace guessability {

// The estimate in bits (log2 of the guesses an attacker needs).
double entropyBits(const QString &password);

// The estimate as a rating: under 20 bits "Very weak" (fewer than a million guesses),
// under 28 "Weak", under 36 "Medium", under 44 "Strong", from 44 "Very strong".
StrengthRating rating(const QString &password);

// The rating every screen shows: never better than the class rule nor the estimate.
StrengthRating passwordRating(const QString &password);

// The advice line under a password: the rating's own, or, when the estimate is what
// lowers it, that it is easy to guess (its classes are not the problem).
QString adviceFor(const QString &password);

// One short line beside a rating the class rule lowered below the estimate: which classes
// the rule still wants ("Per la regola servono anche maiuscole e simboli."), or the length;
// empty when the class rule is not what lowers it.
QString classRuleNote(const QString &password);

// Why a new account or master password is refused as guessable (fewer than a million
// guesses, the bar NIST SP 800-63B sets verifiers for common secrets); empty when it is
// not. The class requirement lines are checked apart.
QString guessableReason(const QString &password);

} // namespace guessability
