// The device's copy of a vault read back from disk: any bytes in the file open as a sound
// copy or fail with LocalCopyError or SqliteFileError, never in part; a copy that opens
// takes a store and reads back what was stored.
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/sqlite_file.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.vault"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    // The seeds' copies belong to this user.
    const QString user = QStringLiteral("3f2a9c1e-0b7d-4e21-9a55-1c2d3e4f5a6b");
    try {
        LocalVaultCopy copy(path, user);
        const QList<QJsonObject> rows = copy.rows();
        const QDateTime at = QDateTime::currentDateTimeUtc();
        copy.storeRows(rows, at.addSecs(3600));
        LocalVaultCopy again(path, user);
        if (again.rows() != rows)
            std::abort();
    } catch (const LocalCopyError &) {
    } catch (const SqliteFileError &) { }
    return 0;
}
