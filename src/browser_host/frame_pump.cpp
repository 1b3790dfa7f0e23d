/*
 * Bytes read from the source go into a FrameReader, and each payload it completes is encoded
 * afresh and written out before the next read. One read may complete several frames or none. The
 * outcome says whether the source ended between frames.
 */
#include "browser_host/frame_pump.h"

#include <array>

PumpOutcome pumpFrames(ByteStream &from, ByteStream &to, const char *fromName)
{
    browserframe::FrameReader reader;
    std::array<char, 64 * 1024> buffer {};
    for (;;) {
        const long got = from.readSome(buffer.data(), buffer.size());
        if (got < 0)
            return {false, std::string("reading from the ") + fromName + " failed"};
        if (got == 0) {
            // A half-received frame becomes an error here and is reported by the check at the end
            // of this pass.
            reader.finish();
            if (reader.error() == browserframe::FrameError::None)
                return {true, std::string("the ") + fromName + " closed the connection"};
        } else {
            reader.feed(buffer.data(), static_cast<std::size_t>(got));
        }
        while (auto payload = reader.next()) {
            const std::string frame = browserframe::encode(*payload);
            if (!to.writeAll(frame.data(), frame.size()))
                return {false, std::string("writing a frame from the ") + fromName + " failed"};
        }
        // Tested after next() runs dry, so payloads it still yields are forwarded first.
        if (reader.error() != browserframe::FrameError::None) {
            std::string reason
                = std::string("closing: ") + browserframe::describe(reader.error()) + " from the " + fromName;
            if (reader.failedLength() > 0)
                reason += " (" + std::to_string(reader.failedLength()) + " bytes announced)";
            return {false, reason};
        }
    }
}
