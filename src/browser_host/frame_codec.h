#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The framing of every message between the browser, the host and the app: a 4-byte length
// in the machine's own byte order (what the browsers' native messaging uses), then that
// many bytes of UTF-8 JSON. The same frames travel on the app's local socket, so one
// decoder guards both sides.
namespace browserframe {

// Browsers refuse a message from a host above 1 MiB; nothing of ours comes close, so the
// same bound holds in every direction and a peer cannot make anyone hold more.
inline constexpr std::size_t kMaxPayloadBytes = 1024 * 1024;
inline constexpr std::size_t kHeaderBytes = 4;

// The length header then the payload. The caller keeps payloads within kMaxPayloadBytes.
std::string encode(std::string_view payload);

// Why a stream of frames was given up. Each ends the connection.
enum class FrameError {
    None,
    Oversized, // a length above kMaxPayloadBytes
    Empty, // a length of zero
    Malformed, // not UTF-8 text holding one JSON object
    Truncated, // the stream ended inside a frame
};

// A short English reason for the log (these lines go to the browser's log, never to the user).
const char *describe(FrameError error);

// True when `payload` is valid UTF-8 holding exactly one JSON object.
bool isJsonObject(std::string_view payload);

// Reassembles frames from bytes as they arrive, in pieces of any size. After an error it
// accepts nothing more: the stream cannot be resynchronised, so the connection closes.
class FrameReader
{
public:
    // Adds bytes read from the stream. Returns false once the stream is in error.
    bool feed(const char *data, std::size_t size);

    // The next complete payload, if one is there; checked to be a JSON object.
    std::optional<std::string> next();

    // The stream has ended: a frame begun and not finished is an error.
    void finish();

    FrameError error() const { return m_error; }
    // The announced length of the frame that failed, for the log.
    std::uint32_t failedLength() const { return m_failedLength; }

private:
    std::string m_buffer;
    std::size_t m_consumed = 0;
    FrameError m_error = FrameError::None;
    std::uint32_t m_failedLength = 0;
};

} // namespace browserframe
