#include "core/generator/string_validators.h"

#include <QRegularExpression>

namespace {

QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

// "^(?=.*?[class])", where "." is anything but a line break (line feed, carriage return
// and the two Unicode separators): a class that occurs only after the first line break
// is missed.
QRegularExpression firstLineHas(const QString &characterClass)
{
    return compiled(QStringLiteral("^(?=[^\\n\\r\\x{2028}\\x{2029}]*?%1)").arg(characterClass));
}

struct Expressions
{
    QRegularExpression anyLower = compiled(QStringLiteral("([a-z])"));
    QRegularExpression anyUpper = compiled(QStringLiteral("[A-Z]"));
    QRegularExpression anyDigit = compiled(QStringLiteral("[0-9]"));
    QRegularExpression anySymbol = compiled(QStringLiteral("[%1]").arg(character_classes::escapedSymbolChars()));

    QRegularExpression firstLineLower = firstLineHas(QStringLiteral("[a-z]"));
    QRegularExpression firstLineUpper = firstLineHas(QStringLiteral("[A-Z]"));
    QRegularExpression firstLineDigit = firstLineHas(QStringLiteral("[0-9]"));
    QRegularExpression firstLineSymbol
        = firstLineHas(QStringLiteral("[%1]").arg(character_classes::escapedSymbolChars()));
};

const Expressions &expressions()
{
    static const Expressions instance;
    return instance;
}

// PCRE refuses a subject with an unpaired surrogate and reports no match at all. The
// classes are ASCII and a surrogate is no line break, so putting U+FFFD in its place
// leaves every answer as the text's own.
bool matches(const QRegularExpression &expression, const QString &text)
{
    if (Q_LIKELY(QStringView(text).isValidUtf16()))
        return expression.match(text).hasMatch();
    QString repaired = text;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar c = repaired.at(i);
        if (c.isHighSurrogate() && i + 1 < repaired.size() && repaired.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            repaired[i] = QChar::ReplacementCharacter;
    }
    return expression.match(repaired).hasMatch();
}

} // namespace

namespace StringValidators {

// The look-aheads of the requirement are all anchored at the start and independent of
// each other, so the whole requirement holds exactly when each selected one holds.
bool meetsPasswordRequirement(const QString &text, ClassFlags flags)
{
    const Expressions &e = expressions();
    return (!flags.useLowercase || matches(e.firstLineLower, text))
        && (!flags.useUppercase || matches(e.firstLineUpper, text))
        && (!flags.useSymbols || matches(e.firstLineSymbol, text))
        && (!flags.useNumbers || matches(e.firstLineDigit, text));
}

bool includesSym(const QString &text)
{
    return matches(expressions().anySymbol, text);
}

bool includesNum(const QString &text)
{
    return matches(expressions().anyDigit, text);
}

bool includesUpper(const QString &text)
{
    return matches(expressions().anyUpper, text);
}

bool includesLower(const QString &text)
{
    return matches(expressions().anyLower, text);
}

} // namespace StringValidators
