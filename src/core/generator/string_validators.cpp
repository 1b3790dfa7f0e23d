#include "core/generator/string_validators.h"

#include <QRegularExpression>

namespace {

QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

// "." of the requirement: anything but a line break (line feed, carriage return and the
// two Unicode separators), so a class that occurs only after the first line break is
// missed.
const QString kNotLineBreak = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");

// One pass for all four classes: each look-ahead is the requirement's "(?=.*?[class])",
// made optional and capturing, so one match tells which classes occur before the first
// line break (a rating needs all four answers, and this runs over whole vaults).
QRegularExpression firstLineClasses()
{
    QString pattern = QStringLiteral("^");
    for (const QString &characterClass : {QStringLiteral("[a-z]"), QStringLiteral("[A-Z]"), QStringLiteral("[0-9]"),
             QStringLiteral("[%1]").arg(character_classes::escapedSymbolChars())}) {
        pattern += QStringLiteral("(?=(?:%1*?(%2))?)").arg(kNotLineBreak, characterClass);
    }
    return compiled(pattern);
}

struct Expressions
{
    QRegularExpression anyLower = compiled(QStringLiteral("([a-z])"));
    QRegularExpression anyUpper = compiled(QStringLiteral("[A-Z]"));
    QRegularExpression anyDigit = compiled(QStringLiteral("[0-9]"));
    QRegularExpression anySymbol = compiled(QStringLiteral("[%1]").arg(character_classes::escapedSymbolChars()));

    QRegularExpression firstLine = firstLineClasses();
};

const Expressions &expressions()
{
    static const Expressions instance;
    return instance;
}

// PCRE refuses a subject with an unpaired surrogate and reports no match at all. The
// classes are ASCII and a surrogate is no line break, so putting U+FFFD in its place
// leaves every answer as the text's own.
QRegularExpressionMatch matchOf(const QRegularExpression &expression, const QString &text)
{
    if (Q_LIKELY(QStringView(text).isValidUtf16()))
        return expression.match(text);
    QString repaired = text;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar c = repaired.at(i);
        if (c.isHighSurrogate() && i + 1 < repaired.size() && repaired.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            repaired[i] = QChar::ReplacementCharacter;
    }
    return expression.match(repaired);
}

bool matches(const QRegularExpression &expression, const QString &text)
{
    return matchOf(expression, text).hasMatch();
}

} // namespace

namespace StringValidators {

ClassFlags classesBeforeLineBreak(const QString &text)
{
    const QRegularExpressionMatch match = matchOf(expressions().firstLine, text);
    return {.useSymbols = match.capturedStart(4) >= 0,
        .useLowercase = match.capturedStart(1) >= 0,
        .useUppercase = match.capturedStart(2) >= 0,
        .useNumbers = match.capturedStart(3) >= 0};
}

// The requirement's look-aheads are all anchored at the start and independent of each
// other, so it holds exactly when each selected class occurs before the line break.
bool meetsPasswordRequirement(const QString &text, ClassFlags flags)
{
    if (flags.count() == 0)
        return true;
    const ClassFlags present = classesBeforeLineBreak(text);
    return (!flags.useLowercase || present.useLowercase) && (!flags.useUppercase || present.useUppercase)
        && (!flags.useSymbols || present.useSymbols) && (!flags.useNumbers || present.useNumbers);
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
