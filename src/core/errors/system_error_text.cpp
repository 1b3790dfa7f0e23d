/*
 * Puts operating system failures into Italian clauses that a caller can append to its own
 * sentence. systemErrorText maps an errno value it is given, while fileOpenProblem has no errno
 * and questions the file system about the path.
 */
#include "core/errors/system_error_text.h"

#include <QFileInfo>

#include <cerrno>

QString systemErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("non hai il permesso necessario.");
    case ENOENT:
        return QStringLiteral("il file o la cartella non esiste.");
    case ENOSPC:
        return QStringLiteral("il disco è pieno.");
#ifdef EDQUOT
    // Guarded because not every platform defines this errno value.
    case EDQUOT:
        return QStringLiteral("hai esaurito lo spazio disco a tua disposizione.");
#endif
    case EROFS:
        return QStringLiteral("il disco è di sola lettura.");
    case EISDIR:
        return QStringLiteral("è una cartella, non un file.");
    case EEXIST:
        return QStringLiteral("esiste già un file con quel nome.");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso è un file, non una cartella.");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo.");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco.");
    // Keeps the number so that an unlisted error can still be identified: 24 gives "errore di
    // sistema 24."
    default:
        return QStringLiteral("errore di sistema %1.").arg(error);
    }
}

QString fileOpenProblem(const QString &path)
{
    const QFileInfo info(path);
    // The order matters: a missing file is also unreadable, and a folder may well be readable, so
    // existence and kind are settled before permission.
    if (!info.exists())
        return QStringLiteral("il file non esiste.");
    if (info.isDir())
        return QStringLiteral("è una cartella, non un file.");
    if (!info.isReadable())
        return QStringLiteral("non hai il permesso di leggerlo.");
    return QStringLiteral("il sistema non ne consente l'apertura.");
}
