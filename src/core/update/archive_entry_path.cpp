/*
 * Accepts or refuses an archive entry name without ever repairing it: checks on the whole name
 * come first, then checks on each piece.
 */
#include "core/update/archive_entry_path.h"

#include <QStringList>

namespace {

constexpr qsizetype kMaxNameLength = 1024;
constexpr qsizetype kMaxPieceLength = 255;

bool hasForbiddenCharacter(const QString &name)
{
    for (const QChar c : name) {
        if (c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

} // namespace

std::optional<ArchiveEntryPath> archiveEntryPath(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(u'/') || hasForbiddenCharacter(name))
        return std::nullopt;
    const bool isDirectory = name.endsWith(u'/');
    // Only one slash is removed, so "a//" becomes "a/", whose empty last piece is refused below.
    const QString path = isDirectory ? name.chopped(1) : name;
    const QStringList pieces = path.split(u'/');
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || piece == u"." || piece == u".." || piece.size() > kMaxPieceLength)
            return std::nullopt;
    }
    return ArchiveEntryPath {path, isDirectory};
}
