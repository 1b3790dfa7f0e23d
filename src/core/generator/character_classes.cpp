/*
 * Escapes the symbol set one character at a time for use between the brackets of a regular
 * expression.
 */
#include "core/generator/character_classes.h"

#include <QRegularExpression>

namespace character_classes {

const QString &escapedSymbolChars()
{
    // A local static is initialised once, even when several threads make the first call together.
    static const QString escaped = [] {
        QString result;
        for (const QChar symbol : QStringView(symbols))
            result += QRegularExpression::escape(QString(symbol));
        return result;
    }();
    return escaped;
}

} // namespace character_classes
