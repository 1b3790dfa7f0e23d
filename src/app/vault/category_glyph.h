#pragma once

#include <QString>

// The icon font's glyph name for a category's icon ("Login" → "public", any other text
// → "vpn_key").
QString categoryGlyph(const QString &category);
