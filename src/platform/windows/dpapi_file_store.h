#pragma once

// Qt-free so that mingw-w64 can compile-check it on Linux.
#include <optional>
#include <string>

// All secure-store entries of the signed-in Windows user in one file, sealed with the
// data-protection API (CryptProtectData, bound to the user's logon credentials). Every
// change rewrites the whole file through a temporary file and an atomic rename, so a
// crash leaves either the old or the new file, never half of one. Failures raise
// std::system_error carrying the Windows error code, or std::runtime_error for a file that
// cannot be unsealed or parsed (it is left as it is, never overwritten with less).
class DpapiFileStore
{
public:
    explicit DpapiFileStore(std::wstring path);

    std::optional<std::string> read(const std::string &key) const;
    void write(const std::string &key, const std::string &value) const;
    void remove(const std::string &key) const;

private:
    std::wstring m_path;
};
