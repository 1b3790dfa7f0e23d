#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One side of the host's relay: the browser's stdin/stdout or the app's local socket.
// Reads block until some bytes arrive; 0 means the other end closed, a negative value
// that reading failed.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    virtual long readSome(char *buffer, std::size_t capacity) = 0;
    virtual bool writeAll(const char *data, std::size_t size) = 0;
};

// Calls `writeOnce(data, size)` (what one write call took, 0 or less on failure) until all
// of `data` is taken.
template<typename WriteOnce> bool writeInPieces(const char *data, std::size_t size, WriteOnce writeOnce)
{
    while (size > 0) {
        const long written = writeOnce(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The host's standard input and output in binary mode.
std::unique_ptr<ByteStream> openStandardStreams();

// Connects to the running app's per-user endpoint (a local socket on Linux, a named pipe
// on Windows) and checks that the app at the other end runs as this user: another user's
// process cannot stand in for the app. Returns null with a reason for the log when the
// app is not running or the check fails.
std::unique_ptr<ByteStream> connectToApp(std::string &reason);
