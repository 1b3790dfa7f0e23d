#include "browser_host/frame_codec.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace browserframe {

std::string encode(std::string_view payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame(kHeaderBytes + payload.size(), '\0');
    std::memcpy(frame.data(), &length, kHeaderBytes);
    std::memcpy(frame.data() + kHeaderBytes, payload.data(), payload.size());
    return frame;
}

const char *describe(FrameError error)
{
    switch (error) {
    case FrameError::None:
        return "no error";
    case FrameError::Oversized:
        return "frame longer than 1 MiB";
    case FrameError::Empty:
        return "empty frame";
    case FrameError::Malformed:
        return "frame is not a JSON object in UTF-8";
    case FrameError::Truncated:
        return "stream ended inside a frame";
    }
    return "unknown error";
}

bool isJsonObject(std::string_view payload)
{
    // nlohmann's parser rejects invalid UTF-8 in strings; the first character settles
    // whether the one value it accepts is an object.
    const auto first = payload.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || payload[first] != '{')
        return false;
    return nlohmann::json::accept(payload);
}

bool FrameReader::feed(const char *data, std::size_t size)
{
    if (m_error != FrameError::None)
        return false;
    // Drop what has been handed out before growing, so a long stream of small frames
    // keeps the buffer at one frame's size.
    if (m_consumed > 0) {
        m_buffer.erase(0, m_consumed);
        m_consumed = 0;
    }
    m_buffer.append(data, size);
    return true;
}

std::optional<std::string> FrameReader::next()
{
    if (m_error != FrameError::None)
        return std::nullopt;
    const std::size_t available = m_buffer.size() - m_consumed;
    if (available < kHeaderBytes)
        return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, m_buffer.data() + m_consumed, kHeaderBytes);
    if (length > kMaxPayloadBytes) {
        m_error = FrameError::Oversized;
        m_failedLength = length;
        return std::nullopt;
    }
    if (length == 0) {
        m_error = FrameError::Empty;
        return std::nullopt;
    }
    if (available - kHeaderBytes < length)
        return std::nullopt;
    std::string payload = m_buffer.substr(m_consumed + kHeaderBytes, length);
    m_consumed += kHeaderBytes + length;
    if (!isJsonObject(payload)) {
        m_error = FrameError::Malformed;
        m_failedLength = length;
        return std::nullopt;
    }
    return payload;
}

void FrameReader::finish()
{
    if (m_error == FrameError::None && m_buffer.size() > m_consumed)
        m_error = FrameError::Truncated;
}

} // namespace browserframe
