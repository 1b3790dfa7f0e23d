#pragma once

#include <QString>

// The five-step strength rating of a password and what the screens show for it.
enum class StrengthRating { VeryStrong, Strong, Medium, Weak, VeryWeak };

// The rating's internal name: "Very strong", "Strong", "Medium", "Weak", "Very weak".
QString strengthRatingName(StrengthRating rating);

// Rates a text by the classes present before its first line break and its length in
// UTF-16 code units: all four classes and 10+ is "Very strong", 8+ "Strong"; three or
// more classes and 10+ "Medium", otherwise "Weak"; two or fewer "Very weak".
StrengthRating isStrong(const QString &text);

// "Very strong" and "Strong" are good enough for an account password and for the
// health report; the other three ratings count as weak.
inline bool isStrongEnough(StrengthRating rating)
{
    return rating == StrengthRating::VeryStrong || rating == StrengthRating::Strong;
}

// The colour of a text's rating as opaque ARGB (dark green to red).
quint32 passwordStrenght(const QString &text);
quint32 strengthColor(StrengthRating rating);

// Width of the strength bar: the window's width times 1.0, 0.6, 0.5, 0.3 or 0.2 from the
// best rating to the worst. The caller clamps it to the space it has.
double containerWidth(StrengthRating rating, double windowWidth);

// The generator's label ("Molto forte" ... "Molto debole").
QString generatorLabel(StrengthRating rating);
// The advice line under a stored or typed password in the details and the editor.
QString adviceLine(StrengthRating rating);
