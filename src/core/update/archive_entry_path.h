#pragma once

#include <QString>

#include <optional>

// Where an entry of a release archive may be written, relative to the extraction folder.
struct ArchiveEntryPath
{
    QString relativePath; // "/"-separated pieces, no trailing "/"
    bool isDirectory = false; // the entry's name ended with "/"

    friend bool operator==(const ArchiveEntryPath &, const ArchiveEntryPath &) = default;
};

// The entry's place inside the extraction folder, or none when its name could leave that
// folder or name something odd on one of the platforms: empty names, absolute paths, drive
// letters or any ":" (also Windows' alternate streams), backslashes, "." or ".." pieces,
// empty pieces ("a//b"), control characters, a piece over 255 or a name over 1024
// characters. Never throws.
std::optional<ArchiveEntryPath> archiveEntryPath(const QString &name);
