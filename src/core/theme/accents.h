#pragma once

#include "core/theme/argb.h"

#include <QList>
#include <QString>

struct Accent
{
    QString name;
    Argb darkPrimary; // primary colour in the dark theme
    Argb lightPrimary; // primary colour in the light theme
};

// The neutrals both themes are built on.
inline constexpr Argb secondaryLight = 0xFFF5F5F5;
inline constexpr Argb secondaryDark = 0xFF212121;

// The five accents, in the order the theme choice shows them.
const QList<Accent> &accents();

// The accent with exactly this name; any other name, including another letter case, is orange.
const Accent &accentByName(const QString &name);
