#pragma once

#include <QString>

// Bounds on what an archive may unpack to: a small archive must not fill the disk.
struct ExtractionLimits
{
    qint64 maxTotalBytes = qint64(2) << 30; // the sum of the entries' declared sizes
    qint64 maxEntries = 50000;
};

// Unpacks the ZIP archive into `destination` (created when missing), keeping its folder
// structure and the executable bit of Unix entries. Every entry is checked before anything
// is written, and the whole archive is refused (UpdateFailure with the Italian reason) when
// one name could leave `destination` (archiveEntryPath), one entry is a link, a device or
// encrypted, or the declared sizes or the count exceed `limits`. An entry that unpacks to
// other bytes than declared (size or checksum) fails too.
void extractReleaseArchive(const QString &archivePath, const QString &destination, const ExtractionLimits &limits = {});
