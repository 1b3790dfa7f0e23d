/*
 * Loads the server's two keys from the data folder, creating a missing file first. loadOrCreate
 * reads the file back even after writing it, so the key in use is the one on disk, including when
 * another server created it first.
 */
#include "security/server_keys.h"

#include "common/encoding.h"
#include "common/random.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string readOwnerOnlyFile(const fs::path &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
    // Any group or other permission bit stops the start: 0640 is refused, 0600 passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw std::runtime_error(path.string() + " is readable by other users; run: chmod 600 " + path.string());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    // Trimmed before the length test, because writeOwnerOnlyFile adds a newline that is not part
    // of the key.
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    if (value.size() < 32)
        throw std::runtime_error(path.string() + " holds no usable key (expected at least 32 characters)");
    return value;
}

// O_EXCL: two servers starting on one empty folder must not overwrite each other's key.
void writeOwnerOnlyFile(const fs::path &path, const std::string &value)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    const std::string line = value + "\n";
    // fsync counts as part of writing: a key lost in a crash would invalidate the tokens signed
    // with it.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

std::string loadOrCreate(const fs::path &path, const std::string &freshValue)
{
    if (!fs::exists(path))
        writeOwnerOnlyFile(path, freshValue);
    return readOwnerOnlyFile(path);
}
} // namespace

ServerKeys loadOrCreateServerKeys(const fs::path &dataDir)
{
    ServerKeys keys;
    // 48 bytes encode to 64 characters, above the minimum of 32. The fresh value is dropped when
    // the file exists.
    keys.jwtSecret = loadOrCreate(dataDir / kJwtSecretFile, base64UrlEncode(randomBytes(48)));
    keys.publishableKey
        = loadOrCreate(dataDir / kPublishableKeyFile, "sb_publishable_" + base64UrlEncode(randomBytes(24)));
    return keys;
}
