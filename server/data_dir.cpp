#include "data_dir.h"

#include "common/log.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr fs::perms kNotOwner = fs::perms::group_all | fs::perms::others_all;

std::string octal(fs::perms perms)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms) & 07777u);
    return text;
}

// The folder holds the signing secret, the database and mailed codes: only its owner may
// read it. Anything others can reach (a copied-in database, a folder made by hand) is
// closed, and the log says so; what cannot be changed is reported.
void tightenToOwner(const fs::path &path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || fs::is_symlink(status) || (status.permissions() & kNotOwner) == fs::perms::none)
        return;
    fs::permissions(path, kNotOwner, fs::perm_options::remove | fs::perm_options::nofollow, error);
    if (error)
        logError("others can read " + path.string() + " (mode " + octal(status.permissions())
            + ") and it cannot be changed: " + error.message() + "; make it readable by this user only");
    else
        logInfo(
            "made " + path.string() + " readable by its owner only (it was mode " + octal(status.permissions()) + ")");
}
} // namespace

void prepareDataDir(const fs::path &dir)
{
    std::error_code error;
    if (!fs::exists(dir, error)) {
        fs::create_directories(dir, error);
        if (error)
            throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + error.message()
                + " (set --data-dir or VELANDRA_SERVER_DATA_DIR)");
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    if (!fs::is_directory(dir, error))
        throw std::runtime_error("the data folder " + dir.string() + " is not a folder (--data-dir)");
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
        throw std::runtime_error("the data folder " + dir.string() + " is not writable by this user (--data-dir)");
    tightenToOwner(dir);
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        tightenToOwner(it->path());
}
