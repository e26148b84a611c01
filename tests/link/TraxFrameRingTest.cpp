#include "link/TraxFrameRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using DeadlineCmd = std::optional<unsigned char>;
constexpr DeadlineCmd kWaiting = std::nullopt;

Bytes Hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 3)
        out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

void Append(TraxFrameRing& ring, const Bytes& bytes)
{
    ASSERT_EQ(ring.Append(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
}

Bytes Contents(const TraxFrameRing& ring)
{
    Bytes out;
    for (int i = 0; i < ring.Size(); ++i)
        out.push_back(ring.At(i));
    return out;
}

Bytes MakeFrame(unsigned char cmd, const Bytes& data, bool addressed = false, unsigned address = 0)
{
    Bytes frame;
    if (addressed) {
        frame.push_back(static_cast<unsigned char>(address & 0xFF));
        frame.push_back(static_cast<unsigned char>(address >> 8));
    }
    frame.push_back(cmd);
    frame.push_back(static_cast<unsigned char>(data.size()));
    frame.insert(frame.end(), data.begin(), data.end());
    unsigned char sum = 0;
    for (unsigned char b : frame)
        sum = static_cast<unsigned char>(sum + b);
    frame.push_back(sum);
    return frame;
}

TEST(TraxFrameRingTest, FullRingIsNotEmptyAndDropsWhatDoesNotFit)
{
    TraxFrameRing ring;
    Bytes block(TraxFrameRing::kCapacity - 1, 0xAA);
    Append(ring, block);
    const Bytes two = {0x01, 0x02};
    EXPECT_EQ(ring.Append(two.data(), 2), 1);
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.Size(), TraxFrameRing::kCapacity);
    EXPECT_EQ(ring.At(TraxFrameRing::kCapacity - 1), 0x01);
    EXPECT_EQ(ring.Append(two.data(), 2), 0);

    ring.Drop(TraxFrameRing::kCapacity);
    EXPECT_EQ(ring.Size(), 0);
    EXPECT_FALSE(ring.IsFull());
}

TEST(TraxFrameRingTest, FrameAcrossTheEndOfTheRingIsFound)
{
    TraxFrameRing ring;
    Append(ring, Bytes(TraxFrameRing::kCapacity - 2, 0));
    ring.Drop(TraxFrameRing::kCapacity - 2);
    const Bytes frame = MakeFrame(0x70, {0x01, 0x02});
    Append(ring, frame);
    ASSERT_TRUE(ring.FindFrame(false, kWaiting));
    EXPECT_EQ(ring.FrameLength(false), 5);
    EXPECT_EQ(Contents(ring), frame);
}

struct ScanCase {
    const char* name;
    const char* bytes;
    bool addressed;
    DeadlineCmd deadlineCmd;
    bool found;
    const char* left; // ring contents after the scan
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class TraxFrameScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(TraxFrameScanTest, FindsTheNextGoodFrame)
{
    const ScanCase& c = GetParam();
    TraxFrameRing ring;
    Append(ring, Hex(c.bytes));
    EXPECT_EQ(ring.FindFrame(c.addressed, c.deadlineCmd), c.found);
    EXPECT_EQ(Contents(ring), Hex(c.left));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraxFrameScanTest,
    testing::Values(
        ScanCase{"Empty", "", false, kWaiting, false, ""},
        ScanCase{"TooShort", "5C 00", false, kWaiting, false, "5C 00"},
        ScanCase{"NoData", "5C 00 5C", false, kWaiting, true, "5C 00 5C"},
        ScanCase{"WithData", "70 02 01 02 75", false, kWaiting, true, "70 02 01 02 75"},
        ScanCase{"SecondOfTwo", "5C 00 5C 70 02 01 02 75", false, kWaiting, true, "5C 00 5C 70 02 01 02 75"},
        ScanCase{"PartialStays", "70 02 01", false, kWaiting, false, "70 02 01"},
        // Noise is skipped where every candidate it starts is complete ...
        ScanCase{"GarbageSkipped", "07 01 02 AA BB 68", false, kWaiting, true, "01 02 AA BB 68"},
        // ... and where one is not, the search waits for its bytes: the byte
        // in front of a frame reads the frame's command as its length.
        ScanCase{"GarbageWaits", "00 FF 5C 00 5C", false, kWaiting, false, "00 FF 5C 00 5C"},
        ScanCase{"GarbageLookedPast", "00 FF 5C 00 5C", false, 0x5C, true, "5C 00 5C"},
        // Complete candidates with a wrong sum go; an unfinished one stays.
        ScanCase{"BadSumDropped", "70 02 01 02 76", false, kWaiting, false, "01 02 76"},
        ScanCase{"BadSumThenWaits", "70 02 01 02 76 5C 00 5C", false, kWaiting, false, "02 76 5C 00 5C"},
        ScanCase{"BadSumLookedPast", "70 02 01 02 76 5C 00 5C", false, 0x5C, true, "5C 00 5C"},
        ScanCase{"TruncatedLookedPast", "70 05 01 02 5C 00 5C", false, 0x5C, true, "5C 00 5C"},
        ScanCase{"LookPastKeepsUnfinished", "11 00 22 70 05 01 02", false, 0x5C, false, "00 22 70 05 01 02"},
        // A truncated answer to the request itself is never looked past: a
        // run of its data that forms a frame of the same command is no answer.
        ScanCase{"TruncatedAnswerStops", "5C 06 06 00 5C 00 5C", false, 0x5C, false, "5C 06 06 00 5C 00 5C"},
        ScanCase{"TruncatedAnswerOfAnotherRequest", "5C 06 06 00 5C 00 5C", false, 0x70, true, "5C 00 5C"},
        ScanCase{"Addressed", "34 12 5C 00 A2", true, kWaiting, true, "34 12 5C 00 A2"},
        ScanCase{"AddressedNeedsFive", "5C 00 5C", true, kWaiting, false, "5C 00 5C"},
        ScanCase{"AddressedLookedPast", "FF 00 00 5C 00 5C", true, 0x5C, true, "00 00 5C 00 5C"},
        ScanCase{"AddressedTruncatedAnswerStops", "00 00 5C 07 06 00 00 00 5C 00 5C", true, 0x5C, false,
                 "00 00 5C 07 06 00 00 00 5C 00 5C"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scanner as the protocol uses it, written as plainly as possible on a
// vector: head at index 0, same capacity and drop rule.
class ReferenceRing
{
public:
    void Append(const Bytes& chunk)
    {
        const size_t room = TraxFrameRing::kCapacity - bytes.size();
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + std::min(room, chunk.size()));
    }
    // The frame at the head, or nothing; removes it and what lay before it.
    bool Take(DeadlineCmd deadlineCmd, Bytes& frame)
    {
        size_t firstUnfinished = bytes.size();
        for (size_t start = 0; start + 3 <= bytes.size(); ++start) {
            const size_t length = 3 + bytes[start + 1];
            if (start + length > bytes.size()) {
                firstUnfinished = std::min(firstUnfinished, start);
                if (deadlineCmd.has_value() && bytes[start] != deadlineCmd.value())
                    continue;
                break;
            }
            int sum = 0;
            for (size_t i = start; i < start + length - 1; ++i)
                sum += bytes[i];
            if ((sum & 0xFF) == bytes[start + length - 1]) {
                frame.assign(bytes.begin() + start, bytes.begin() + start + length);
                bytes.erase(bytes.begin(), bytes.begin() + start + length);
                return true;
            }
        }
        // What cannot start a frame any more goes; the last two bytes might.
        const size_t dead = std::min(firstUnfinished, bytes.size() < 3 ? 0 : bytes.size() - 2);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(dead));
        return false;
    }
    Bytes bytes;
};

// Streams of good, corrupted and truncated frames between random noise.
struct Stream {
    Bytes bytes;
    std::vector<std::pair<size_t, size_t>> goodFrames; // position and length
};

Stream RandomStream(std::mt19937& rng, size_t frames)
{
    Stream s;
    auto byte = [&] { return static_cast<unsigned char>(rng() & 0xFF); };
    for (size_t f = 0; f < frames; ++f) {
        for (size_t n = rng() % 6; n > 0; --n)
            s.bytes.push_back(byte());
        Bytes data(rng() % 8 == 0 ? rng() % 256 : rng() % 12);
        for (auto& b : data)
            b = byte();
        Bytes frame = MakeFrame(byte(), data);
        switch (rng() % 4) {
        case 0:
            frame.resize(1 + rng() % (frame.size() - 1));
            break;
        case 1:
            frame[rng() % frame.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
            break;
        default:
            s.goodFrames.emplace_back(s.bytes.size(), frame.size());
            break;
        }
        s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
    }
    return s;
}

// Feeds a stream in random chunks of up to 256 bytes (the receive thread's
// buffer) and takes every frame after each chunk, as a waiting transaction
// does; at the end it looks past unfinished candidates, as at a deadline:
// first of a request whose command is one of the bytes left, then of one
// that none of them can answer, which looks past every unfinished candidate.
// Returns the frames with their positions in the stream.
std::vector<std::pair<size_t, Bytes>> Feed(const Stream& s, std::mt19937& rng, ReferenceRing& model)
{
    TraxFrameRing ring;
    std::vector<std::pair<size_t, Bytes>> taken;
    size_t fed = 0;
    auto takeAll = [&](DeadlineCmd deadlineCmd) {
        for (;;) {
            Bytes expected;
            const bool modelFound = model.Take(deadlineCmd, expected);
            const bool found = ring.FindFrame(false, deadlineCmd);
            EXPECT_EQ(found, modelFound);
            if (!found || !modelFound)
                break;
            const int length = ring.FrameLength(false);
            Bytes frame(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                frame[static_cast<size_t>(i)] = ring.At(i);
            EXPECT_EQ(frame, expected);
            taken.emplace_back(fed - static_cast<size_t>(ring.Size()), frame);
            ring.Drop(length);
        }
        EXPECT_EQ(Contents(ring), model.bytes);
    };
    while (fed < s.bytes.size()) {
        const size_t n = std::min(s.bytes.size() - fed, size_t(1 + rng() % 256));
        const Bytes chunk(s.bytes.begin() + static_cast<long>(fed), s.bytes.begin() + static_cast<long>(fed + n));
        EXPECT_EQ(ring.Append(chunk.data(), static_cast<int>(n)), static_cast<int>(n)) << "the ring overflowed";
        model.Append(chunk);
        fed += n;
        takeAll(kWaiting);
        if (testing::Test::HasFailure())
            break;
    }
    takeAll(model.bytes.empty() ? 0 : model.bytes[rng() % model.bytes.size()]);
    for (int cmd = 0; cmd < 256; ++cmd) {
        if (std::find(model.bytes.begin(), model.bytes.end(), cmd) == model.bytes.end()) {
            takeAll(static_cast<unsigned char>(cmd));
            break;
        }
    }
    return taken;
}

TEST(TraxFrameRingRandomTest, MatchesTheReferenceAndLosesNoGoodFrame)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 2000 && !testing::Test::HasFailure(); ++round) {
        const Stream s = RandomStream(rng, 1 + rng() % 40);
        ReferenceRing model;
        const auto taken = Feed(s, rng, model);
        // Every good frame was taken, unless a frame taken instead overlaps it
        // (noise in front of it happened to form a frame that reaches into it).
        for (const auto& [pos, len] : s.goodFrames) {
            const bool accounted = std::any_of(taken.begin(), taken.end(), [&](const auto& t) {
                return t.first < pos + len && pos < t.first + t.second.size();
            });
            EXPECT_TRUE(accounted) << "round " << round << ": frame at " << pos << " lost";
        }
    }
}

} // namespace
