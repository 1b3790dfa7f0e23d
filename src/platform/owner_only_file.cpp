#include "platform/owner_only_file.h"

#include "core/errors/system_error_text.h"

#include <QFileInfo>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw std::runtime_error(
        QStringLiteral("Impossibile scrivere %1: %2").arg(QFileInfo(path).fileName(), reason).toStdString());
}

} // namespace

#ifdef Q_OS_WIN

void writeOwnerOnlyFile(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        fail(path, QStringLiteral("il sistema non ne consente la scrittura."));
}

#else

void writeOwnerOnlyFile(const QString &path, QByteArrayView bytes)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp creates the file with mode 0600 whatever the umask.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        fail(path, systemErrorText(errno));
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const int error = written == bytes.size() && ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0 || written != bytes.size()
        || std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int cause = error != 0 ? error : errno;
        ::unlink(temporary.constData());
        fail(path, systemErrorText(cause));
    }
}

#endif
