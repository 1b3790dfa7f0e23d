/*
 * Checks how a byte stream is cut into frames, each a four-byte length followed by one JSON
 * object, and how frames are relayed between two streams. The reader tests feed bytes in, drain
 * the finished payloads and then ask for the error, since running out of payloads alone does not
 * tell waiting from failure. The pump tests put scripted in-memory streams at both ends, and
 * compare what was written with what was sent. Both groups cover the same faults: too long, cut
 * off, and not an object.
 */
#include "browser_host/frame_codec.h"
#include "browser_host/frame_pump.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using browserframe::FrameError;
using browserframe::FrameReader;

namespace {

// A length in the machine's own byte order with nothing behind it, so a test can announce more
// bytes than it delivers.
std::string header(std::uint32_t length)
{
    return std::string(reinterpret_cast<const char *>(&length), 4);
}

// Stops at the first empty result, which comes both when more bytes are needed and after a broken
// frame; error() tells the two apart.
std::vector<std::string> drain(FrameReader &reader)
{
    std::vector<std::string> payloads;
    while (auto payload = reader.next())
        payloads.push_back(*payload);
    return payloads;
}

// Hands out a fixed byte string in the given piece sizes, as a socket or pipe might.
class ScriptedStream final : public ByteStream
{
public:
    ScriptedStream(std::string bytes, std::deque<std::size_t> pieces)
        : m_bytes(std::move(bytes))
        , m_pieces(std::move(pieces))
    { }
    // Gives 0 once the text is used up, which stands for end of stream. When the pieces run out,
    // the rest comes in one read, as far as the buffer allows.
    long readSome(char *buffer, std::size_t capacity) override
    {
        std::size_t size = m_bytes.size() - m_offset;
        if (!m_pieces.empty()) {
            size = std::min(size, m_pieces.front());
            m_pieces.pop_front();
        }
        // What a small buffer cuts off a piece is not lost: the offset moves only by the bytes
        // copied, and later reads go on from there.
        size = std::min(size, capacity);
        m_bytes.copy(buffer, size, m_offset);
        m_offset += size;
        return static_cast<long>(size);
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        written.append(data, size);
        return true;
    }
    std::string written;

private:
    std::string m_bytes;
    std::size_t m_offset = 0;
    std::deque<std::size_t> m_pieces;
};

} // namespace

TEST(FrameReader, ReassemblesFramesSplitAtEveryByte)
{
    const std::string stream = browserframe::encode(R"({"a":1})") + browserframe::encode(R"({"b":"\u00e8"})");
    FrameReader reader;
    std::vector<std::string> payloads;
    for (char byte : stream) {
        ASSERT_TRUE(reader.feed(&byte, 1));
        for (auto &payload : drain(reader))
            payloads.push_back(payload);
    }
    // The stream ends right after a whole frame, so finishing must not count as truncation.
    reader.finish();
    EXPECT_EQ(reader.error(), FrameError::None);
    EXPECT_EQ(payloads, (std::vector<std::string> {R"({"a":1})", R"({"b":"\u00e8"})"}));
}

TEST(FrameReader, TakesSeveralFramesFromOneRead)
{
    std::string stream;
    for (int i = 0; i < 5; ++i)
        stream += browserframe::encode("{\"n\":" + std::to_string(i) + "}");
    FrameReader reader;
    reader.feed(stream.data(), stream.size());
    EXPECT_EQ(drain(reader).size(), 5u);
}

TEST(FrameReader, AcceptsOneMebibyteAndRefusesOneByteMore)
{
    // The wrapping takes 8 bytes, 6 before the filler and 2 after it, so the object is exactly the
    // limit of 1048576.
    const std::string filler(browserframe::kMaxPayloadBytes - 8, 'x');
    const std::string largest = "{\"a\":\"" + filler + "\"}";
    ASSERT_EQ(largest.size(), browserframe::kMaxPayloadBytes);
    FrameReader reader;
    const std::string frame = browserframe::encode(largest);
    reader.feed(frame.data(), frame.size());
    EXPECT_EQ(drain(reader).size(), 1u);

    // Refused on its header alone: the megabyte behind it is never buffered.
    FrameReader second;
    const std::string tooLong = header(browserframe::kMaxPayloadBytes + 1);
    second.feed(tooLong.data(), tooLong.size());
    EXPECT_FALSE(second.next());
    EXPECT_EQ(second.error(), FrameError::Oversized);
    EXPECT_EQ(second.failedLength(), browserframe::kMaxPayloadBytes + 1);
    // The error is lasting: after the refusal the reader takes no more bytes, even harmless ones.
    EXPECT_FALSE(second.feed("{}", 2));
}

TEST(FrameReader, EndOfStreamInsideAFrameIsTruncation)
{
    // The first cut ends inside the header, after 3 of its 4 bytes. The second has a full header
    // announcing 10 bytes but only 5 of them.
    for (const std::string &cut : {header(10).substr(0, 3), header(10) + "{\"a\":"}) {
        FrameReader reader;
        reader.feed(cut.data(), cut.size());
        EXPECT_FALSE(reader.next());
        reader.finish();
        EXPECT_EQ(reader.error(), FrameError::Truncated);
    }
    FrameReader clean;
    clean.finish();
    EXPECT_EQ(clean.error(), FrameError::None);
}

TEST(FrameReader, RefusesWhatIsNotOneJsonObject)
{
    // A zero length has an error of its own. The others are framed correctly and fail on their
    // content: an array, a bare string, two objects in one frame, bytes that are not UTF-8, and
    // unfinished JSON.
    const std::vector<std::pair<std::string, FrameError>> cases = {
        {header(0), FrameError::Empty},
        {browserframe::encode("[1,2]"), FrameError::Malformed},
        {browserframe::encode("\"text\""), FrameError::Malformed},
        {browserframe::encode("{\"a\":1} {\"b\":2}"), FrameError::Malformed},
        {browserframe::encode("{\"a\":\"\xff\xfe\"}"), FrameError::Malformed},
        {browserframe::encode("{\"a\":"), FrameError::Malformed},
    };
    for (const auto &[bytes, expected] : cases) {
        FrameReader reader;
        reader.feed(bytes.data(), bytes.size());
        EXPECT_FALSE(reader.next());
        EXPECT_EQ(reader.error(), expected) << bytes.substr(4);
    }
}

TEST(FramePump, RelaysWholeFramesWhateverThePieces)
{
    const std::string frames = browserframe::encode(R"({"type":"hello"})") + browserframe::encode(R"({"x":[1,2,3]})");
    // The frames take 20 and 17 bytes, 37 in all. The pieces add up to 29, so the sixth read spans
    // the end of the first frame, and a seventh brings the last 8 bytes.
    ScriptedStream from(frames, {1, 2, 3, 5, 7, 11});
    ScriptedStream to("", {});
    const PumpOutcome outcome = pumpFrames(from, to, "browser");
    EXPECT_TRUE(outcome.cleanEnd);
    EXPECT_EQ(to.written, frames);
}

TEST(FramePump, StopsAtABrokenFrameAndSaysWhy)
{
    const std::string good = browserframe::encode(R"({"ok":true})");
    struct Case
    {
        std::string bytes;
        std::string reason;
    };
    // Each stream starts with a good frame, so a case shows both that the pump delivers what came
    // before and that it stops at the fault.
    const std::vector<Case> cases = {
        {good + header(browserframe::kMaxPayloadBytes + 1), "frame longer than 1 MiB from the app (1048577 bytes"},
        {good + header(20) + "{\"cut", "stream ended inside a frame from the app"},
        {good + browserframe::encode("not json"), "not a JSON object"},
    };
    for (const Case &c : cases) {
        ScriptedStream from(c.bytes, {});
        ScriptedStream to("", {});
        const PumpOutcome outcome = pumpFrames(from, to, "app");
        EXPECT_FALSE(outcome.cleanEnd);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        // What came before the broken frame was delivered, nothing after it.
        EXPECT_EQ(to.written, good);
    }
}
