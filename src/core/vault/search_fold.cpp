#include "core/vault/search_fold.h"

namespace search_fold {

namespace {
bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
} // namespace

QString fold(QStringView text)
{
    // Most texts of a vault are ASCII: they take the cheap path, which a search over ten
    // thousand entries on every keystroke depends on.
    if (isAscii(text)) {
        QString folded(text.size(), Qt::Uninitialized);
        QChar *out = folded.data();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
        }
        return folded;
    }
    // Decomposed, the accents are combining marks of their own and can be dropped.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

bool containsFolded(QStringView text, const QString &folded)
{
    return fold(text).contains(folded);
}

} // namespace search_fold
