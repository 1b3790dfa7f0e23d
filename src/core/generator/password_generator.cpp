/*
 * Draws passwords by rejection: characters are picked by index from a pool of the selected
 * classes, and a full candidate is returned only if StringValidators finds every selected class in
 * it. Both overloads share one loop; the shorter one supplies secureRandomIndex as the source.
 */
#include "core/generator/password_generator.h"

#include "core/generator/string_validators.h"

#include <stdexcept>

QString characterPool(ClassFlags flags)
{
    // The order decides which character an index means, so scripted draws depend on it: with all
    // four classes 0 is 'a', 26 'A', 52 '0' and 62 '!'.
    QString pool;
    if (flags.useLowercase)
        pool += QStringView(character_classes::lowercase);
    if (flags.useUppercase)
        pool += QStringView(character_classes::uppercase);
    if (flags.useNumbers)
        pool += QStringView(character_classes::digits);
    if (flags.useSymbols)
        pool += QStringView(character_classes::symbols);
    return pool;
}

int availableCharacterPoolSize(ClassFlags flags)
{
    return int(characterPool(flags).size());
}

QString generatePassword(int length, bool excludeDuplicates, ClassFlags flags)
{
    return generatePassword(length, excludeDuplicates, flags, secureRandomIndex);
}

QString generatePassword(int length, bool excludeDuplicates, ClassFlags flags, const RandomIndexSource &draw)
{
    // Without this check the outer loop could run forever, as three characters cannot hold four
    // classes. It also rejects zero and negative lengths.
    if (flags.count() == 0 || length < flags.count())
        throw std::invalid_argument("generatePassword: no password of that length holds every selected class");

    const QString pool = characterPool(flags);
    // With digits alone the pool holds 10 characters: length 10 can exclude repeats, while at 11
    // the inner loop would run out of unused ones and never finish.
    const bool noRepeats = excludeDuplicates && pool.size() >= length;
    // Whole candidates are drawn until one holds every class: placing a character of
    // each class on purpose would make some passwords likelier than others.
    for (;;) {
        QString candidate;
        candidate.reserve(length);
        while (candidate.size() < length) {
            const quint32 index = draw(quint32(pool.size()));
            if (index >= quint32(pool.size()))
                throw std::out_of_range("generatePassword: index source left its range");
            const QChar next = pool.at(index);
            // A repeat is drawn again, which leaves all unused characters equally likely.
            if (noRepeats && candidate.contains(next))
                continue;
            candidate.append(next);
        }
        if (StringValidators::meetsPasswordRequirement(candidate, flags))
            return candidate;
    }
}
