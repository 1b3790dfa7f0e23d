#pragma once

#include "core/generator/secure_random.h"

#include <QString>

// How a passphrase is made: `words` words of the EFF large list joined by `separator`,
// each with a capital initial when `capitals`, and one digit after a random word when
// `digit`.
struct PassphraseOptions
{
    static constexpr int minWords = 3;
    static constexpr int maxWords = 12;

    int words = 5;
    QString separator = QStringLiteral("-");
    bool capitals = true;
    bool digit = true;

    bool operator==(const PassphraseOptions &) const = default;
};

// A random passphrase, every word drawn uniformly and independently from the whole list.
// Throws std::invalid_argument when `words` is outside minWords..maxWords.
QString generatePassphrase(const PassphraseOptions &options);
// The same with another index source, so a test can script the draws.
QString generatePassphrase(const PassphraseOptions &options, const RandomIndexSource &draw);
