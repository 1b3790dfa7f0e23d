/*
 * Stores the generator page's settings as compact JSON and reads them back. toStoredText and
 * fromStoredText share the same key names, and the reader checks every member by itself, so one
 * bad value costs only that member its setting. A key renamed on one side alone would silently
 * return to its default on each load.
 */
#include "core/generator/generator_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Out-of-range values are replaced, not clamped: a stored length of 200 gives the fallback 10, not
// 64. The range is tested on the double, before the cast, because converting a number too large
// for int is undefined. Fractions within range are cut, so 12.7 gives 12.
int boundedInt(const QJsonObject &object, const char *key, int min, int max, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    return number >= min && number <= max ? int(number) : fallback;
}

bool boolOr(const QJsonObject &object, const char *key, bool fallback)
{
    // Only a JSON true or false counts; 1 or "true" gives the fallback.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace

// Serves both as the page's choice and as the list fromStoredText accepts, so dropping an entry
// sends settings stored with it back to the default separator.
const QStringList &passphraseSeparators()
{
    static const QStringList separators {
        QStringLiteral("-"), QStringLiteral("."), QStringLiteral("_"), QStringLiteral(","), QStringLiteral(" ")};
    return separators;
}

bool GeneratorSettings::operator==(const GeneratorSettings &other) const
{
    // Compared member by member: a setting added to the struct must be added here too, or two
    // settings that differ only in it would count as equal.
    return mode == other.mode && length == other.length && classes.useSymbols == other.classes.useSymbols
        && classes.useLowercase == other.classes.useLowercase && classes.useUppercase == other.classes.useUppercase
        && classes.useNumbers == other.classes.useNumbers && excludeDuplicates == other.excludeDuplicates
        && passphrase == other.passphrase;
}

QString GeneratorSettings::toStoredText() const
{
    const QJsonObject object {
        {QStringLiteral("mode"),
            mode == Mode::Passphrase ? QStringLiteral("passphrase") : QStringLiteral("characters")},
        {QStringLiteral("length"), length},
        {QStringLiteral("lower"), classes.useLowercase},
        {QStringLiteral("upper"), classes.useUppercase},
        {QStringLiteral("digits"), classes.useNumbers},
        {QStringLiteral("symbols"), classes.useSymbols},
        {QStringLiteral("noRepeats"), excludeDuplicates},
        {QStringLiteral("words"), passphrase.words},
        {QStringLiteral("separator"), passphrase.separator},
        {QStringLiteral("capitals"), passphrase.capitals},
        {QStringLiteral("digit"), passphrase.digit},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

GeneratorSettings GeneratorSettings::fromStoredText(const QString &text)
{
    const GeneratorSettings defaults;
    // Text that is not valid JSON, or not an object, yields an empty object, so every lookup below
    // misses and takes its default.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    GeneratorSettings settings;
    // Any value but exactly "passphrase", a missing one included, means random characters.
    settings.mode = object.value(QStringLiteral("mode")).toString() == QLatin1String("passphrase") ? Mode::Passphrase
                                                                                                   : Mode::Characters;
    settings.length = boundedInt(object, "length", minLength, maxLength, defaults.length);
    settings.classes.useLowercase = boolOr(object, "lower", true);
    settings.classes.useUppercase = boolOr(object, "upper", true);
    settings.classes.useNumbers = boolOr(object, "digits", true);
    settings.classes.useSymbols = boolOr(object, "symbols", true);
    // The generator needs one class at least.
    if (settings.classes.count() == 0)
        settings.classes = ClassFlags::all();
    settings.excludeDuplicates = boolOr(object, "noRepeats", defaults.excludeDuplicates);
    settings.passphrase.words = boundedInt(
        object, "words", PassphraseOptions::minWords, PassphraseOptions::maxWords, defaults.passphrase.words);
    // A missing or non-string member reads as an empty string, which is not in the list, so the
    // separator set by PassphraseOptions stays.
    const QString separator = object.value(QStringLiteral("separator")).toString();
    if (passphraseSeparators().contains(separator))
        settings.passphrase.separator = separator;
    settings.passphrase.capitals = boolOr(object, "capitals", defaults.passphrase.capitals);
    settings.passphrase.digit = boolOr(object, "digit", defaults.passphrase.digit);
    return settings;
}
