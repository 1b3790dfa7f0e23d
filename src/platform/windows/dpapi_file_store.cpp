/*
 * Keeps all entries in one sealed file and treats each operation as a full cycle: load reads,
 * unseals and parses the file into a map, the operation looks up or edits that map, and save
 * encodes, seals and replaces the file. Nothing is cached between calls, so changes must run one
 * at a time; two overlapping ones would start from the same old file and the later rename would
 * drop the other's change. Small owning types close handles and release buffers when an exception
 * leaves a step.
 */
#include "platform/windows/dpapi_file_store.h"

#include "platform/secure_store_file_format.h"

#include <utility>
#include <windows.h>
#include <dpapi.h>
#include <stdexcept>
#include <system_error>

namespace {

using secure_store_file::Entries;

// Call this directly after the failed function, because a later API call can overwrite the
// thread's last error. The code is read before the throw unwinds, so destructors that close
// handles cannot disturb it.
[[noreturn]] void raiseLastError(const char *what)
{
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Plaintext copies of the store are wiped as soon as they are no longer needed.
struct WipedString
{
    std::string bytes;
    WipedString() = default;
    explicit WipedString(std::string b)
        : bytes(std::move(b))
    { }
    WipedString(const WipedString &) = delete;
    WipedString &operator=(const WipedString &) = delete;
    // SecureZeroMemory, because the compiler may drop a plain memset on memory that is about to be
    // freed.
    ~WipedString() { SecureZeroMemory(bytes.data(), bytes.size()); }
};

struct Handle
{
    HANDLE value;
    explicit Handle(HANDLE h)
        : value(h)
    { }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
};

struct LocalBlob
{
    // The data-protection call allocates pbData and leaves it to the caller to release with
    // LocalFree; null means there is nothing to release.
    DATA_BLOB blob {0, nullptr};
    LocalBlob() = default;
    LocalBlob(const LocalBlob &) = delete;
    LocalBlob &operator=(const LocalBlob &) = delete;
    ~LocalBlob()
    {
        if (blob.pbData) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
};

DATA_BLOB blobOf(const std::string &bytes)
{
    DATA_BLOB in;
    in.cbData = static_cast<DWORD>(bytes.size());
    // The blob borrows the string's memory, so the string must outlive it unchanged. The
    // const_cast only satisfies DATA_BLOB's pointer type: these blobs serve as input, which is
    // just read.
    in.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()));
    return in;
}

// The sealed file, or none when it does not exist yet.
std::optional<std::string> readFile(const std::wstring &path)
{
    Handle file(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.value == INVALID_HANDLE_VALUE) {
        // Only a missing file counts as an empty store. Another failure, such as a sharing
        // violation, has to raise, or the next write would replace the existing entries with a
        // nearly empty map.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        raiseLastError("open secure store file");
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.value, &size))
        raiseLastError("size secure store file");
    // Exactly 67,108,864 bytes still pass. The limit also keeps the size within the DWORD that
    // ReadFile takes.
    if (size.QuadPart > 64 * 1024 * 1024)
        throw std::runtime_error("secure store file is too large");
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD done = 0;
    if (!bytes.empty()
        && (!ReadFile(file.value, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)
            || done != bytes.size()))
        raiseLastError("read secure store file");
    return bytes;
}

void replaceFile(const std::wstring &path, const std::string &bytes)
{
    const std::wstring temporary = path + L".tmp";
    {
        // The inner scope closes the file before the rename; opened without sharing, it could not
        // be moved while still open.
        Handle file(
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.value == INVALID_HANDLE_VALUE)
            raiseLastError("create secure store file");
        DWORD done = 0;
        // The flush comes before the rename, so the content is on disk before the real name points
        // to it.
        if (!WriteFile(file.value, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)
            || done != bytes.size() || !FlushFileBuffers(file.value)) {
            // Saved first, since the clean-up below may change the last error. The file must be
            // closed before it can be deleted, and the exchange leaves an invalid handle so that
            // the destructor does not close it a second time.
            const DWORD error = GetLastError();
            CloseHandle(std::exchange(file.value, INVALID_HANDLE_VALUE));
            DeleteFileW(temporary.c_str());
            throw std::system_error(static_cast<int>(error), std::system_category(), "write secure store file");
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        throw std::system_error(static_cast<int>(error), std::system_category(), "replace secure store file");
    }
}

Entries load(const std::wstring &path)
{
    const auto sealed = readFile(path);
    if (!sealed)
        return {};
    DATA_BLOB in = blobOf(*sealed);
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        raiseLastError("unseal secure store file");
    WipedString plain(std::string(reinterpret_cast<const char *>(out.blob.pbData), out.blob.cbData));
    auto entries = secure_store_file::decode(plain.bytes);
    // Raising instead of returning an empty map keeps a later write from replacing the damaged
    // file.
    if (!entries)
        throw std::runtime_error("secure store file is damaged");
    return std::move(*entries);
}

void save(const std::wstring &path, const Entries &entries)
{
    WipedString plain(secure_store_file::encode(entries));
    DATA_BLOB in = blobOf(plain.bytes);
    LocalBlob out;
    if (!CryptProtectData(&in, L"Velandra", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        raiseLastError("seal secure store file");
    replaceFile(path, std::string(reinterpret_cast<const char *>(out.blob.pbData), out.blob.cbData));
}

// The decrypted entries, wiped when they go out of scope, also on a failure.
struct LoadedEntries
{
    Entries entries;
    explicit LoadedEntries(const std::wstring &path)
        : entries(load(path))
    { }
    LoadedEntries(const LoadedEntries &) = delete;
    LoadedEntries &operator=(const LoadedEntries &) = delete;
    ~LoadedEntries()
    {
        for (auto &[key, value] : entries)
            SecureZeroMemory(value.data(), value.size());
    }
};

} // namespace

DpapiFileStore::DpapiFileStore(std::wstring path)
    : m_path(std::move(path))
{ }

std::optional<std::string> DpapiFileStore::read(const std::string &key) const
{
    LoadedEntries loaded(m_path);
    if (const auto found = loaded.entries.find(key); found != loaded.entries.end())
        return found->second;
    return std::nullopt;
}

void DpapiFileStore::write(const std::string &key, const std::string &value) const
{
    LoadedEntries loaded(m_path);
    loaded.entries[key] = value;
    save(m_path, loaded.entries);
}

void DpapiFileStore::remove(const std::string &key) const
{
    LoadedEntries loaded(m_path);
    // Removing an absent key leaves the file untouched.
    if (loaded.entries.erase(key) > 0)
        save(m_path, loaded.entries);
}
