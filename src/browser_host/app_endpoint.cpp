#include "browser_host/app_endpoint.h"

#include <cstdlib>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace appendpoint {

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

#ifdef _WIN32

std::string socketFolder()
{
    return {};
}

bool prepareSocketFolder(std::string &)
{
    // The pipe carries its own access list.
    return true;
}

std::string serverName()
{
    // The pipe namespace is shared by every session; the pipe's access list, not its name,
    // keeps other users out. The name only keeps two users' apps apart.
    std::string user = environment("USERNAME");
    for (char &c : user)
        if (c == '\\' || c == '/')
            c = '_';
    return "velandra-browser-" + user;
}

#else

std::string socketFolder()
{
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/')
        return runtime + "/velandra";
    return "/tmp/velandra-" + std::to_string(::getuid());
}

std::string serverName()
{
    return socketFolder() + "/browser.sock";
}

bool prepareSocketFolder(std::string &reason)
{
    const std::string folder = socketFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info
    {
    };
    if (::lstat(folder.c_str(), &info) != 0) {
        reason = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        reason = folder + " is not a folder only this user can open";
        return false;
    }
    return true;
}

#endif

} // namespace appendpoint
