#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// The files under HOME whose bytes contain `needle`: a value that must only ever reach
// the secure store shows up here if something wrote it in the clear.
inline QStringList homeFilesContaining(const QByteArray &needle)
{
    QStringList found;
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << file.fileName();
    }
    return found;
}
