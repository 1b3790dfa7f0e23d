/*
 * Keeps one fixed accent table and finds entries in it by exact name, with the first row doubling
 * as the fallback.
 */
#include "core/theme/accents.h"

const QList<Accent> &accents()
{
    // Built on the first call and kept, so returned references stay valid.
    static const QList<Accent> list {
        {QStringLiteral("orange"), 0xFFC87A2C, 0xFFA05A14},
        {QStringLiteral("red"), 0xFFD33838, 0xFFBE2E2C},
        {QStringLiteral("blue"), 0xFF4470DA, 0xFF2E4CCF},
        {QStringLiteral("purple"), 0xFF9866E8, 0xFF6231C4},
        {QStringLiteral("green"), 0xFF22994F, 0xFF0F7A3E},
    };
    return list;
}

const Accent &accentByName(const QString &name)
{
    for (const Accent &accent : accents()) {
        if (accent.name == name)
            return accent;
    }
    return accents().constFirst();
}
