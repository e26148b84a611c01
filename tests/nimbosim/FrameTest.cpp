/*
 * Checks frame encoding against hand-written hex and drives the frame reader with timed chunks of
 * bytes. The parameterised test feeds the chunks of a case to one reader in order, encodes the
 * frames that come out again, and compares them and the skipped bytes with the expected hex. The
 * time stamps are passed in as numbers, so no test has to wait.
 */
#include "WireText.h"
#include "nimbosim/FrameReader.h"

#include <gtest/gtest.h>

using nimbosim::ByteCodec::ToHex;
using nimbosim::Frame;
using nimbosim::FrameReader;

namespace {

TEST(FrameTest, EncodesCommandLengthDataAndAdditiveChecksum)
{
    EXPECT_EQ(ToHex(Frame{0x5C, {}}.Encode()), "5C 00 5C");
    // The last byte is the sum of the bytes before it: 70 + 02 + 01 + 02 = 75.
    EXPECT_EQ(ToHex(Frame{0x70, {0x01, 0x02}}.Encode()), "70 02 01 02 75");
    EXPECT_EQ(ToHex(Frame{0x97, WireText::Parse("09 07 0E 03 05 03 18")}.Encode()), "97 07 09 07 0E 03 05 03 18 DF");
}

struct Feed {
    int64_t atMs;
    const char* bytes;
};

struct ReadCase {
    const char* name;
    std::vector<Feed> feeds;
    std::vector<std::string> frames; // encoded, as hex
    std::string skipped;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in place of
// a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(FrameReaderTest, CutsRequestsOutOfTheByteStream)
{
    FrameReader reader;
    std::vector<std::string> frames;
    nimbosim::Bytes skipped;
    for (const Feed& feed : GetParam().feeds) {
        const nimbosim::Bytes bytes = WireText::Parse(feed.bytes);
        const FrameReader::Result result = reader.Feed(bytes.data(), bytes.size(), feed.atMs);
        for (const Frame& frame : result.frames)
            frames.push_back(ToHex(frame.Encode()));
        // Collected over all reads, so a case states which bytes are skipped but not which read
        // reports them.
        skipped.insert(skipped.end(), result.skipped.begin(), result.skipped.end());
    }
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_EQ(ToHex(skipped), GetParam().skipped);
}

// The time limit applies to the gap between reads: pauses of 400 ms add up to 800 ms and still
// give a frame, while one pause of 501 ms drops the part. In the last case 0D announces 13 data
// bytes and only five are in; the zeros among them would pass as a frame 00 00 00, so the reader
// must keep waiting and skip nothing.
INSTANTIATE_TEST_SUITE_P(
    Streams, FrameReaderTest,
    testing::Values(
        ReadCase{"OneFrame", {{0, "5C 00 5C"}}, {"5C 00 5C"}, ""},
        ReadCase{"TwoFramesInOneRead", {{0, "5C 00 5C 70 01 00 71"}}, {"5C 00 5C", "70 01 00 71"}, ""},
        ReadCase{"SplitWithinTheGap", {{0, "70 01"}, {400, "00"}, {800, "71"}}, {"70 01 00 71"}, ""},
        ReadCase{"StalledPartIsDropped", {{0, "70 01"}, {501, "5C 00 5C"}}, {"5C 00 5C"}, "70 01"},
        ReadCase{"WrongChecksumIsSkipped", {{0, "41 00 42"}, {600, "41 00 41"}}, {"41 00 41"}, "41 00 42"},
        ReadCase{"ZeroDataOfAPartialFrameIsNoFrame", {{0, "62 0D 01 00 00 00 00"}}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
