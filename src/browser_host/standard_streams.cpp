#include "browser_host/byte_stream.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

class StandardStreams final : public ByteStream
{
public:
    StandardStreams()
    {
        // Text mode would turn the length header's bytes into line endings.
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
    }
    long readSome(char *buffer, std::size_t capacity) override
    {
        return _read(0, buffer, static_cast<unsigned>(capacity));
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        while (size > 0) {
            const int written = _write(1, data, static_cast<unsigned>(size));
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
};

#else

class StandardStreams final : public ByteStream
{
public:
    long readSome(char *buffer, std::size_t capacity) override
    {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
            if (got >= 0 || errno != EINTR)
                return static_cast<long>(got);
        }
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
};

#endif

} // namespace

std::unique_ptr<ByteStream> openStandardStreams()
{
    return std::make_unique<StandardStreams>();
}
