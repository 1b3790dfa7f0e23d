#include "app/auth/field_validation.h"

#include <QRegularExpression>

namespace {
// \w is ASCII letters, digits and underscore here: without the Unicode-properties option
// PCRE2 does not widen it.
const QRegularExpression &emailPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.+-]+@[\w-]+\.[\w.-]+$)"));
    return pattern;
}
} // namespace

FieldValidation::FieldValidation(QObject *parent)
    : QObject(parent)
{ }

QString FieldValidation::validate(Kind kind, const QString &text, const QString &emptyMessage)
{
    if (kind == None)
        return {};
    if (text.isEmpty())
        return emptyMessage;
    if (kind == Email && !emailPattern().match(text.trimmed()).hasMatch())
        return QStringLiteral("Inserisci un'email valida");
    return {};
}
