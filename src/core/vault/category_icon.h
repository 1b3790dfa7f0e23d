#pragma once

#include <QString>

// The icon a vault entry's tile shows for its category. The UI maps each value to a glyph.
enum class CategoryIcon {
    Globe, // "Login"
    Wifi, // "Wifi"
    Email, // "Email"
    Group, // "Social"
    Work, // "Lavoro"
    Bank, // "Banca"
    Key, // "Altro" and every other text
};

// Exact, case-sensitive comparison: "login" is not "Login" and gets the key.
CategoryIcon categoryIcon(const QString &category);
