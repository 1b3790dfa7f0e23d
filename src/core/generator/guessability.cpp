/*
 * Joins two judgements of a password: zxcvbn's estimate in bits and the class rule isStrong.
 * passwordRating shows the worse of the two, while adviceFor and classRuleNote compare them again
 * to explain which one lowered the result. guessableReason uses the estimate alone. Nothing is
 * cached, so each call runs the estimate afresh.
 */
#include "core/generator/guessability.h"

#include "core/generator/string_validators.h"

#include <QStringList>

#include <algorithm>
#include <zxcvbn.h>

namespace guessability {

namespace {
// Fewer guesses than a million: what zxcvbn itself scores as "too guessable".
constexpr double kGuessableBits = 19.93;

int rank(StrengthRating rating)
{
    // Worse ratings have the higher enum values.
    return int(rating);
}
} // namespace

double entropyBits(const QString &password)
{
    if (password.isEmpty())
        return 0;
    // Held in a local because the pointer passed to zxcvbn is valid only while this array lives.
    // The two null arguments ask for no extra dictionary and no match details.
    const QByteArray utf8 = password.toUtf8();
    return ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
}

StrengthRating rating(const QString &password)
{
    // Each limit belongs to the better rating: exactly 28 bits is Medium, and "Juventus1897!",
    // near 35, is Medium too.
    const double bits = entropyBits(password);
    if (bits < kGuessableBits)
        return StrengthRating::VeryWeak;
    // Set where zxcvbn puts human patterns ("Juventus1897!" near 35 bits, "Intesa2024!"
    // near 28) and random texts of the generator's default length (most above 44).
    if (bits < 28)
        return StrengthRating::Weak;
    if (bits < 36)
        return StrengthRating::Medium;
    if (bits < 44)
        return StrengthRating::Strong;
    return StrengthRating::VeryStrong;
}

StrengthRating passwordRating(const QString &password)
{
    const StrengthRating byClasses = isStrong(password);
    const StrengthRating byEstimate = rating(password);
    // The higher rank is the worse rating: VeryStrong by classes and Medium by estimate gives
    // Medium.
    return rank(byClasses) >= rank(byEstimate) ? byClasses : byEstimate;
}

QString adviceFor(const QString &password)
{
    const StrengthRating shown = passwordRating(password);
    // Past this test the estimate alone has lowered the rating below strong enough, so the advice
    // speaks of guessable words, not of missing classes.
    if (shown == isStrong(password) || isStrongEnough(shown))
        return adviceLine(shown);
    return shown == StrengthRating::Medium
        ? QStringLiteral("Password media: contiene parole, nomi o date facili da indovinare")
        : QStringLiteral("Password facile da indovinare (parole, nomi o date comuni), si consiglia di cambiarla");
}

QString classRuleNote(const QString &password)
{
    // Equal ranks also return nothing: the note is for a class rating strictly worse than the
    // estimate.
    if (password.isEmpty() || rank(isStrong(password)) <= rank(rating(password)))
        return {};
    const ClassFlags present = StringValidators::classesBeforeLineBreak(password);
    QStringList missing;
    if (!present.useLowercase)
        missing << QStringLiteral("minuscole");
    if (!present.useUppercase)
        missing << QStringLiteral("maiuscole");
    if (!present.useNumbers)
        missing << QStringLiteral("numeri");
    // A passphrase's spaces read as a separator, yet the rule counts none of them.
    if (!present.useSymbols)
        missing << (password.contains(QLatin1Char(' ')) ? QStringLiteral("simboli (lo spazio non conta)")
                                                        : QStringLiteral("simboli"));
    // With every class present, length is what remains to explain the lower rating. Returning here
    // also keeps takeLast below from running on an empty list.
    if (missing.isEmpty())
        return QStringLiteral("Per la regola servono almeno 10 caratteri.");
    // The last item is taken off to be joined with " e ": three missing classes read "maiuscole,
    // numeri e simboli", and a single one stands alone.
    const QString last = missing.takeLast();
    const QString list = missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
    return QStringLiteral("Per la regola servono anche %1.").arg(list);
}

QString guessableReason(const QString &password)
{
    // Uses the same limit as rating, so a non-empty password is refused here exactly when its
    // estimate is VeryWeak.
    if (password.isEmpty() || entropyBits(password) >= kGuessableBits)
        return {};
    return QStringLiteral("Questa password è tra le più usate o facili da indovinare: scegline una meno prevedibile.");
}

} // namespace guessability
