/*
 * Checks that the data folder can be used, creating it when missing, and otherwise throws an error
 * naming the path and the option that sets it.
 */
#include "app/data_dir.h"

#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

void prepareDataDir(const fs::path &dir)
{
    std::error_code error;
    if (!fs::exists(dir, error)) {
        fs::create_directories(dir, error);
        if (error)
            throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + error.message()
                + " (set --data-dir or VELANDRA_SERVER_DATA_DIR)");
        // Only a folder created here is narrowed to its owner; one that already exists keeps its
        // permissions.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    if (!fs::is_directory(dir, error))
        throw std::runtime_error("the data folder " + dir.string() + " is not a folder (--data-dir)");
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
        throw std::runtime_error("the data folder " + dir.string() + " is not writable by this user (--data-dir)");
}
