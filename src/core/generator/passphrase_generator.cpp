/*
 * Builds a passphrase from random indexes. The first overload passes the secure source to the
 * second, where each index, for a word, the digit's place or the digit, goes through one
 * range-checked helper.
 */
#include "core/generator/passphrase_generator.h"

#include "core/generator/eff_word_list.h"

#include <QStringList>

#include <stdexcept>

QString generatePassphrase(const PassphraseOptions &options)
{
    return generatePassphrase(options, secureRandomIndex);
}

QString generatePassphrase(const PassphraseOptions &options, const RandomIndexSource &draw)
{
    if (options.words < PassphraseOptions::minWords || options.words > PassphraseOptions::maxWords)
        throw std::invalid_argument("generatePassphrase: word count out of range");
    const std::span<const char *const> list = effLargeWordList();
    const auto drawn = [&draw](std::size_t n) {
        const quint32 index = draw(quint32(n));
        // The list and the words are indexed without a bounds check of their own, so a source that
        // returns n or more is stopped here.
        if (index >= n)
            throw std::out_of_range("generatePassphrase: index source left its range");
        return index;
    };

    QStringList words;
    words.reserve(options.words);
    for (int i = 0; i < options.words; ++i) {
        QString word = QString::fromLatin1(list[drawn(list.size())]);
        if (options.capitals)
            word[0] = word[0].toUpper();
        words.append(word);
    }
    // The digit's place is drawn too: always at the end it would add next to nothing.
    if (options.digit) {
        // These draws follow the words' in a fixed order, place first and then digit: five words
        // take seven draws.
        const quint32 at = drawn(std::size_t(words.size()));
        words[at].append(QChar(u'0' + char16_t(drawn(10))));
    }
    return words.join(options.separator);
}
