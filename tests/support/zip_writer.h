#pragma once

// Writes ZIP archives for tests with libzip, hostile ones included: any name, Unix modes
// (links, executables), declared sizes patched after the fact. Header-only.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

struct ZipEntry
{
    QString name;
    QByteArray data;
    std::optional<mode_t> unixMode; // type and permission bits, e.g. S_IFREG | 0755
};

// Writes the entries, compressed, to `path`; throws when libzip refuses.
inline void writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const ZipEntry &entry : entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = entry.name.endsWith(u'/') && entry.data.isEmpty()
            ? zip_dir_add(archive, entry.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8)
            : zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error(zip_strerror(archive));
        if (entry.name.endsWith(u'/') && entry.data.isEmpty())
            zip_source_free(source);
        if (entry.unixMode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, *entry.unixMode << 16);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close failed");
}

inline QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the uncompressed size the archive declares for its first entry, in the local
// header and the central directory: an archive that unpacks to more than it says.
inline void patchFirstDeclaredSize(const QString &path, quint32 size)
{
    QByteArray bytes = readWhole(path);
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    put(bytes.indexOf("PK\x03\x04") + 22);
    put(bytes.indexOf("PK\x01\x02") + 24);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot rewrite the archive");
    file.write(bytes);
}
