// Arbitrary bytes as a stream of frames, delivered in pieces whose sizes the first byte
// picks. However the stream is cut, the same payloads come out, each one a JSON object,
// and encoding them again gives back exactly the bytes they came from.
#include "browser_host/frame_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readAll(const std::string &bytes, std::size_t piece, browserframe::FrameError &error)
{
    browserframe::FrameReader reader;
    std::vector<std::string> payloads;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        reader.feed(bytes.data() + offset, std::min(piece, bytes.size() - offset));
        while (auto payload = reader.next())
            payloads.push_back(*payload);
    }
    reader.finish();
    error = reader.error();
    return payloads;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 17;
    const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    browserframe::FrameError wholeError {}, piecesError {};
    const auto whole = readAll(bytes, bytes.size() + 1, wholeError);
    const auto pieces = readAll(bytes, piece, piecesError);
    if (whole != pieces || wholeError != piecesError)
        std::abort();

    std::string again;
    for (const std::string &payload : whole) {
        if (!browserframe::isJsonObject(payload) || payload.size() > browserframe::kMaxPayloadBytes)
            std::abort();
        again += browserframe::encode(payload);
    }
    if (bytes.compare(0, again.size(), again) != 0)
        std::abort();
    if (wholeError == browserframe::FrameError::None && again != bytes)
        std::abort();
    return 0;
}
