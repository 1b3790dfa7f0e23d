/*
 * Presents standard input and output as one ByteStream, reading from descriptor 0 and writing to
 * descriptor 1. Two classes of the same name exist, one per platform, and the preprocessor keeps
 * one, so openStandardStreams needs no condition of its own. Neither closes the descriptors.
 */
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
        // _read gives 0 at the end of input and -1 on failure, the values pumpFrames tells apart.
        return _read(0, buffer, static_cast<unsigned>(capacity));
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        return writeInPieces(data, size, [](const char *piece, std::size_t length) {
            return static_cast<long>(_write(1, piece, static_cast<unsigned>(length)));
        });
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
            // Retried after a signal; otherwise pumpFrames would take the -1 for a failed read and
            // end the connection.
            if (got >= 0 || errno != EINTR)
                return static_cast<long>(got);
        }
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        return writeInPieces(data, size, [](const char *piece, std::size_t length) {
            for (;;) {
                const ssize_t written = ::write(STDOUT_FILENO, piece, length);
                if (written >= 0 || errno != EINTR)
                    return static_cast<long>(written);
            }
        });
    }
};

#endif

} // namespace

std::unique_ptr<ByteStream> openStandardStreams()
{
    return std::make_unique<StandardStreams>();
}
