/*
 * Rates a password and supplies what is displayed for the rating. isStrong picks the rating from
 * the number of character classes and the length; the other functions read one field from a
 * constant table, whose row is found by the rating's numeric value. passwordStrenght chains the
 * two steps to get from a text to a colour.
 */
#include "core/generator/password_strength.h"

#include "core/generator/string_validators.h"

#include <iterator>

namespace {

struct RatingFacts
{
    StrengthRating rating;
    const char16_t *name;
    quint32 color;
    double widthFactor;
    const char16_t *generatorLabel;
    const char16_t *adviceLine;
};

// One row per rating, best first.
constexpr RatingFacts kRatings[] = {
    {StrengthRating::VeryStrong, u"Very strong", 0xFF1B5E20, 1.0, u"Molto forte", u"Password molto sicura"},
    {StrengthRating::Strong, u"Strong", 0xFF388E3C, 0.6, u"Forte", u"Password sicura"},
    {StrengthRating::Medium, u"Medium", 0xFFFBC02D, 0.5, u"Media",
        u"Password media, si consiglia l'aggiunta di caratteri speciali e numeri (es. \"1,2,!,$\")"},
    {StrengthRating::Weak, u"Weak", 0xFFF57C00, 0.3, u"Debole",
        u"Password debole, si consiglia l'aggiunta di caratteri speciali e numeri (es. \"1,2,!,$\")"},
    {StrengthRating::VeryWeak, u"Very weak", 0xFFD32F2F, 0.2, u"Molto debole",
        u"Password molto debole, si consiglia di cambiarla"},
};

// Rows are found by position, so they must stand in the order of the enum. This checks only their
// number: keep the order by hand when adding or moving a rating.
static_assert(static_cast<int>(StrengthRating::VeryWeak) == std::size(kRatings) - 1);

const RatingFacts &factsOf(StrengthRating rating)
{
    return kRatings[static_cast<int>(rating)];
}

} // namespace

QString strengthRatingName(StrengthRating rating)
{
    return QString::fromUtf16(factsOf(rating).name);
}

StrengthRating isStrong(const QString &text)
{
    // The length covers the whole text, while the classes are counted only up to the first line
    // break.
    const qsizetype length = text.size();
    // "All four" and "any three" of the rating follow from which classes are present
    // exactly as from the combined requirements, so the text is matched once.
    const int classes = StringValidators::classesBeforeLineBreak(text).count();
    // The tests run from strictest to loosest, and each relies on the earlier ones having failed.
    // "Abcdef1!" has four classes and 8 characters, so it is Strong; with one letter fewer it
    // drops to Weak, since Medium needs 10.
    if (classes == 4 && length >= 10)
        return StrengthRating::VeryStrong;
    if (classes == 4 && length >= 8)
        return StrengthRating::Strong;
    // Four classes at this length have already returned, so exactly three remain here:
    // "Abcdefghi1" is Medium.
    if (classes >= 3 && length >= 10)
        return StrengthRating::Medium;
    if (classes >= 3)
        return StrengthRating::Weak;
    // Length cannot make up for missing classes: "abcdefghijkl1" has 13 characters but two
    // classes.
    return StrengthRating::VeryWeak;
}

quint32 strengthColor(StrengthRating rating)
{
    return factsOf(rating).color;
}

quint32 passwordStrenght(const QString &text)
{
    return strengthColor(isStrong(text));
}

double containerWidth(StrengthRating rating, double windowWidth)
{
    // Strong in a window 400 wide gives 240.
    return windowWidth * factsOf(rating).widthFactor;
}

QString generatorLabel(StrengthRating rating)
{
    return QString::fromUtf16(factsOf(rating).generatorLabel);
}

QString adviceLine(StrengthRating rating)
{
    return QString::fromUtf16(factsOf(rating).adviceLine);
}
