#pragma once

#include "browser_host/byte_stream.h"
#include "browser_host/frame_codec.h"

#include <string>

// Copies whole frames from one stream to the other until either side ends. Every frame is
// checked on the way through (length, UTF-8 JSON object), so neither the browser nor the
// app ever reads a broken frame from the host.
struct PumpOutcome
{
    bool cleanEnd = false; // the source closed between two frames
    std::string reason; // why it stopped, for the log
};

PumpOutcome pumpFrames(ByteStream &from, ByteStream &to, const char *fromName);
