/*
 * Unpacks a ZIP archive into a folder in two passes. The first, planAll, checks the path, type,
 * encryption and declared size of each entry and writes nothing; the second creates the folders
 * and streams each file out through writeFile, holding it to the size found in the first pass. Any
 * refusal is thrown as an UpdateFailure. One thrown in the first pass leaves the destination
 * untouched, while one in the second leaves behind what was already written.
 */
#include "backend/update/release_archive.h"

#include "core/update/archive_entry_path.h"
#include "core/update/update_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Closes the archive without writing anything back to it.
struct ZipClose
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
// Entry handles belong to the open archive; writeFile keeps its handle local, so it is closed
// before the archive is.
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// One entry checked and ready to write.
struct PlannedEntry
{
    zip_uint64_t index = 0;
    ArchiveEntryPath path;
    // The uncompressed size the archive declares; writeFile compares the real data with it.
    qint64 size = 0;
    bool executable = false;
};

// Marked noreturn because callers go on to use the value they have just tested, with no return of
// their own.
[[noreturn]] void refuse(const QString &reason)
{
    throw UpdateFailure(QStringLiteral("Archivio dell'aggiornamento non valido: ") + reason);
}

// The Unix file type and mode bits, when the entry was made on Unix.
std::optional<mode_t> unixMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return std::nullopt;
    // The upper 16 bits hold the Unix mode: 0x81ED0000 gives 0x81ED, octal 100755, a regular file
    // with rwxr-xr-x.
    return mode_t(attributes >> 16);
}

PlannedEntry plan(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip fills only the fields flagged in valid, so name and size are read only after their
    // flags are checked.
    if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
        || !(stat.valid & ZIP_STAT_SIZE))
        refuse(QStringLiteral("voce %1 illeggibile").arg(index));
    const QString name = QString::fromUtf8(stat.name);
    const std::optional<ArchiveEntryPath> path = archiveEntryPath(name);
    if (!path)
        refuse(QStringLiteral("il percorso \"%1\" uscirebbe dalla cartella di estrazione").arg(name));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        refuse(QStringLiteral("la voce \"%1\" è cifrata").arg(name));
    const std::optional<mode_t> mode = unixMode(archive, index);
    // Zero stands for an entry not made on Unix, or one whose mode carries no type bits; both are
    // accepted. A symbolic link, octal 120777, has type 120000 and is refused.
    const mode_t type = mode ? (*mode & S_IFMT) : 0;
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        refuse(QStringLiteral("la voce \"%1\" è un collegamento o un file speciale").arg(name));
    // A larger value would turn negative in the cast to qint64 and lower the running total in
    // planAll.
    if (stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
        refuse(QStringLiteral("la voce \"%1\" dichiara una dimensione impossibile").arg(name));
    const bool executable = mode && (*mode & S_IXUSR);
    return PlannedEntry {index, *path, qint64(stat.size), executable};
}

QList<PlannedEntry> planAll(zip_t *archive, const ExtractionLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The count is checked before any entry is looked at; a negative one is libzip's error value.
    if (count < 0 || count > limits.maxEntries)
        refuse(QStringLiteral("contiene troppe voci (%1)").arg(count));
    QList<PlannedEntry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        entries.append(plan(archive, zip_uint64_t(i)));
        total += entries.last().size; // each size is at most 2^63 - 1 and the sum is checked every step
        if (entries.last().size > limits.maxTotalBytes || total > limits.maxTotalBytes)
            refuse(QStringLiteral("una volta estratto supererebbe %1 MiB").arg(limits.maxTotalBytes >> 20));
    }
    return entries;
}

void writeFile(zip_t *archive, const PlannedEntry &entry, const QString &target)
{
    const std::unique_ptr<zip_file_t, ZipFileClose> source(zip_fopen_index(archive, entry.index, 0));
    // Opened only after source has been tested, so an entry that cannot be read creates no file.
    QFile out(target);
    // NewOnly: a second entry of the same name fails instead of replacing the first.
    if (!source || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        refuse(QStringLiteral("impossibile estrarre \"%1\"").arg(entry.path.relativePath));
    char buffer[64 * 1024];
    qint64 written = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(source.get(), buffer, sizeof buffer);
        // libzip also reports a checksum mismatch this way, once the end of the data is reached.
        if (read < 0)
            refuse(QStringLiteral("la voce \"%1\" è danneggiata").arg(entry.path.relativePath));
        if (read == 0)
            break;
        written += read;
        // The size is tested before the write, so data that unpacks to more than was declared
        // never makes the file longer than planned.
        if (written > entry.size || out.write(buffer, read) != read)
            refuse(QStringLiteral("impossibile estrarre \"%1\"").arg(entry.path.relativePath));
    }
    // Catches data shorter than declared; flush brings out write errors still hidden by QFile's
    // buffer.
    if (written != entry.size || !out.flush())
        refuse(QStringLiteral("la voce \"%1\" è danneggiata").arg(entry.path.relativePath));
    // Of the archived mode only the owner's execute bit counts: octal 744 makes the file
    // executable for group and others too. The remaining permissions stay as the system created
    // them.
    if (entry.executable) {
        out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
}

} // namespace

void extractReleaseArchive(const QString &archivePath, const QString &destination, const ExtractionLimits &limits)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks on opening, and an archive that
    // fails them gives null here.
    const std::unique_ptr<zip_t, ZipClose> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        refuse(QStringLiteral("non è un archivio ZIP leggibile"));
    const QList<PlannedEntry> entries = planAll(archive.get(), limits);

    const QDir root(destination);
    if (!root.mkpath(QStringLiteral(".")))
        refuse(QStringLiteral("impossibile creare la cartella ") + destination);
    for (const PlannedEntry &entry : entries) {
        const QString target = root.filePath(entry.path.relativePath);
        // For a file "a/b.txt" this is the folder "a", so files need no directory entry before
        // them; mkpath also succeeds when the folder already exists.
        const QString folder = entry.path.isDirectory ? target : QFileInfo(target).path();
        if (!root.mkpath(folder))
            refuse(QStringLiteral("impossibile creare la cartella ") + folder);
        if (!entry.path.isDirectory)
            writeFile(archive.get(), entry, target);
    }
}
