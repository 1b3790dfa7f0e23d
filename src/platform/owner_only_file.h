#pragma once

#include <QByteArrayView>
#include <QString>

// Writes an export that holds secrets (the plain CSV, the backup) so that only the user
// can read it. On POSIX systems the bytes go to a new file created with mode 0600 in the
// target's folder, which then replaces the target: a file that already existed with wider
// permissions is replaced, never written into, and no moment exists in which the secrets
// sit in a file others may read. On Windows a new file inherits its folder's access list,
// which for the user's own folders is the user's.
//
// Throws std::runtime_error with an Italian message when the file cannot be written; the
// target is then left as it was.
void writeOwnerOnlyFile(const QString &path, QByteArrayView bytes);
