/*
 * Stores each mail as a file of its own: the text is formatted in memory, written to a hidden
 * partial file and then renamed to its final name.
 */
#include "mail/outbox_mailer.h"

#include "common/clock.h"
#include "common/encoding.h"
#include "common/random.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string rfc5322Date(std::time_t when)
{
    std::tm utc {};
    // UTC is required here, because the format below states the offset as a fixed +0000.
    gmtime_r(&when, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}
} // namespace

OutboxMailer::OutboxMailer(fs::path folder, std::string from)
    : m_folder(std::move(folder))
    , m_from(std::move(from))
{
    fs::create_directories(m_folder);
    // Narrows a folder that already existed with wider permissions, too.
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::replace);
}

void OutboxMailer::send(const MailMessage &message)
{
    const std::int64_t now = SystemClock().nowMicros();
    const std::string id = hexEncode(randomBytes(8));
    // Microseconds become whole seconds: 1700000000123456 gives 1700000000.
    const std::string text = formatMail(message, m_from, id + "@velandra", rfc5322Date(now / 1000000));
    // Sortable by time; written under a temporary name and renamed, so a reader never
    // sees half a message.
    const std::string name = std::to_string(now) + "-" + id + ".eml";
    const fs::path partial = m_folder / ("." + name + ".partial");
    // O_EXCL makes an existing file an error instead of overwriting it.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write to the outbox " + m_folder.string() + ": " + std::strerror(errno));
    // A short write counts as a failure, and the partial file is removed before the throw.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) {
        fs::remove(partial);
        throw std::runtime_error("cannot write to the outbox " + m_folder.string());
    }
    fs::rename(partial, m_folder / name);
}
