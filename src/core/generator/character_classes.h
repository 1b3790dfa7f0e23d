#pragma once

#include <QString>

// The four character classes passwords are made of and judged by. All ASCII: an accented
// letter belongs to no class, and the symbol set deliberately leaves out blanks, quotes,
// slashes, the vertical bar and the backquote.
namespace character_classes {

inline constexpr char16_t lowercase[] = u"abcdefghijklmnopqrstuvwxyz";
inline constexpr char16_t uppercase[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char16_t digits[] = u"0123456789";
inline constexpr char16_t symbols[] = u"!@#$&*~_+=^%()[]{};:,.<>?-";

// The symbol set escaped for use inside a regular-expression character class, built once.
const QString &escapedSymbolChars();

} // namespace character_classes

// Which classes a password must draw from, in the order every operation takes them
// (symbols first).
struct ClassFlags
{
    bool useSymbols = false;
    bool useLowercase = false;
    bool useUppercase = false;
    bool useNumbers = false;

    int count() const { return int(useSymbols) + int(useLowercase) + int(useUppercase) + int(useNumbers); }
    static constexpr ClassFlags all() { return {true, true, true, true}; }
};
