#pragma once

#include "core/generator/character_classes.h"
#include "core/generator/passphrase_generator.h"

#include <QString>

// What the generator page was last set to on this device: random characters (length,
// classes, no repeats) or a passphrase. Kept as a small JSON text; reading never fails:
// a missing, unknown or out-of-range member takes its default.
struct GeneratorSettings
{
    enum class Mode { Characters, Passphrase };

    // The page offers longer passwords than the editor's generator (8 to 20).
    static constexpr int minLength = 8;
    static constexpr int maxLength = 64;
    static constexpr int defaultLength = 10;

    Mode mode = Mode::Characters;
    int length = defaultLength;
    ClassFlags classes = ClassFlags::all();
    bool excludeDuplicates = false;
    PassphraseOptions passphrase;

    bool operator==(const GeneratorSettings &) const;

    QString toStoredText() const;
    static GeneratorSettings fromStoredText(const QString &text);
};

// The separators a passphrase may use, in the order the page offers them.
const QStringList &passphraseSeparators();
