// Frames from the realtime socket: any byte string decodes to a message or to none, and
// a decoded message encodes and decodes to itself.
#include "backend/client/phoenix_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray frame(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<PhoenixMessage> message = PhoenixMessage::decode(frame);
    if (!message)
        return 0;
    const std::optional<PhoenixMessage> again = PhoenixMessage::decode(message->encode());
    if (!again || again->topic != message->topic || again->event != message->event || again->payload != message->payload
        || again->ref != message->ref || again->joinRef != message->joinRef)
        std::abort();
    return 0;
}
