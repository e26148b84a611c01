/*
 * Drives the simulated device's engine with raw request bytes and control lines, and checks the
 * answers, their due times and the state left behind. Time is a plain number passed in by the
 * tests, so nothing here sleeps. OnReceive returns a reaction with chunks of bytes and the moment
 * each is due; fault rules reshape that reaction, and the Control lines set and read the same
 * engine. The output queue, which spreads bytes over the wire time, is tested on its own at the
 * end.
 */
#include "WireText.h"
#include "nimbosim/Engine.h"
#include "nimbosim/OutputQueue.h"

#include <gtest/gtest.h>

using nimbosim::ByteCodec::ToHex;
using nimbosim::DeviceModel;
using nimbosim::Engine;

namespace {

// An arbitrary start of 7000 seconds in microseconds. It does not fit 32 bits, and answers are
// compared relative to it.
constexpr int64_t kNowUs = 7000000000;

// The answer to Hello as the wire carries it: 70 02 06 00 78.
std::vector<std::string> Answer(Engine& engine, int64_t& firstDueUs)
{
    // A frame is command, data length, data and checksum, the low byte of the sum of all before
    // it: 70 + 01 + 00 = 71.
    const nimbosim::Bytes hello = WireText::Parse("70 01 00 71");
    const Engine::Reaction reaction = engine.OnReceive(hello.data(), hello.size(), kNowUs);
    std::vector<std::string> chunks;
    // Tells "no answer" (-1) from "due at once" (0).
    firstDueUs = reaction.chunks.empty() ? -1 : reaction.chunks.front().dueUs - kNowUs;
    for (const Engine::Chunk& chunk : reaction.chunks)
        chunks.push_back(std::to_string((chunk.dueUs - kNowUs) / 1000) + ": " + ToHex(chunk.bytes));
    return chunks;
}

struct FaultCase {
    const char* name;
    // Rules in the syntax of the control line, added in this order.
    std::vector<const char*> faults;
    std::vector<std::string> chunks; // "<ms after the request>: <bytes>"
};

// Lets GoogleTest print the case's name.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultShapeTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultShapeTest, ShapesTheAnswer)
{
    // A character time of 0 switches pacing off, so any delay in the result comes from the faults
    // alone.
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    for (const char* fault : GetParam().faults) {
        std::string error;
        ASSERT_TRUE(engine.Faults().Add(fault, error)) << fault << ": " << error;
    }
    int64_t firstDue = 0;
    EXPECT_EQ(Answer(engine, firstDue), GetParam().chunks);
}

// The nak replaces the answer's data and gets a matching checksum: 70 + 02 + 15 + FD = 184 hex, so
// the last byte is 84. In "Combined" the checksum 78 first becomes 79 and 00 is put in front,
// giving 00 70 02 06 00 79; the split then cuts this into pieces of 3 bytes, 10 ms apart. A split
// therefore counts garbage bytes too.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultShapeTest,
    testing::Values(
        FaultCase{"None", {}, {"0: 70 02 06 00 78"}},
        FaultCase{"Drop", {"drop"}, {}},
        FaultCase{"WrongChecksum", {"checksum"}, {"0: 70 02 06 00 79"}},
        FaultCase{"Garbage", {"garbage 00,FF"}, {"0: 00 FF 70 02 06 00 78"}},
        FaultCase{"ForeignFrameFirst", {"foreign"}, {"0: F0 02 06 00 F8 70 02 06 00 78"}},
        FaultCase{"Nak", {"nak FD"}, {"0: 70 02 15 FD 84"}},
        FaultCase{"Split", {"split 2 150"}, {"0: 70 02", "150: 06 00", "300: 78"}},
        FaultCase{"Delay", {"delay 700"}, {"700: 70 02 06 00 78"}},
        FaultCase{"OtherCommandOnly", {"nak EF cmd=75"}, {"0: 70 02 06 00 78"}},
        FaultCase{"Combined", {"garbage 00", "split 3 10", "checksum"}, {"0: 00 70 02", "10: 06 00 79"}},
        FaultCase{"FirstRuleOfAKindWins", {"nak FD", "nak FC"}, {"0: 70 02 15 FD 84"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultPlanTest, CountedRuleHitsTheNextAnswersOnly)
{
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    std::string error;
    // The rule is used up by the first two answers; the third gets through and the plan is empty
    // again.
    ASSERT_TRUE(engine.Faults().Add("drop times=2", error));
    int64_t due = 0;
    EXPECT_TRUE(Answer(engine, due).empty());
    EXPECT_TRUE(Answer(engine, due).empty());
    EXPECT_EQ(Answer(engine, due).size(), 1u);
    EXPECT_EQ(engine.Faults().Describe(), "none");
}

TEST(FaultPlanTest, LastingRuleStaysUntilCleared)
{
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    // With times=always the rule outlives any number of answers, five here, and goes away when
    // cleared.
    EXPECT_EQ(engine.Control("fault drop cmd=70 times=always", kNowUs), "OK");
    int64_t due = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Answer(engine, due).empty());
    EXPECT_EQ(engine.Control("faults", kNowUs), "OK drop cmd=70 times=always");
    EXPECT_EQ(engine.Control("fault clear", kNowUs), "OK");
    EXPECT_EQ(Answer(engine, due).size(), 1u);
}

TEST(FaultPlanTest, LostRequestIsNotActedOnWhileADroppedAnswerIs)
{
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    // Gives the request something to reset, so that the state shows whether it was carried out.
    ASSERT_EQ(engine.Control("table customer 10;10;10", kNowUs), "OK");
    // Both rules match the same command and, without "times", apply once. The lost request comes
    // first and must leave the drop rule unused, because no answer was made that could be dropped.
    ASSERT_EQ(engine.Control("fault lose cmd=78", kNowUs), "OK");
    ASSERT_EQ(engine.Control("fault drop cmd=78", kNowUs), "OK");
    const nimbosim::Bytes reset = WireText::Parse("78 00 78");
    EXPECT_TRUE(engine.OnReceive(reset.data(), reset.size(), kNowUs).chunks.empty());
    EXPECT_NE(engine.Control("state", kNowUs).find("customer.table=10.000,10.000,10.000"), std::string::npos)
        << "a lost request changes nothing";
    EXPECT_EQ(engine.Control("faults", kNowUs), "OK drop cmd=78 times=1") << "the drop waits for an answer";
    // The same request again: now it is carried out, the table turns to "-", and just the answer
    // is held back.
    EXPECT_TRUE(engine.OnReceive(reset.data(), reset.size(), kNowUs).chunks.empty());
    EXPECT_NE(engine.Control("state", kNowUs).find("customer.table=-"), std::string::npos)
        << "a dropped answer's request was carried out";
}

TEST(FaultPlanTest, UnplugReplacesTheAnswer)
{
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    std::string error;
    ASSERT_TRUE(engine.Faults().Add("unplug 800", error));
    const nimbosim::Bytes hello = WireText::Parse("70 01 00 71");
    const Engine::Reaction reaction = engine.OnReceive(hello.data(), hello.size(), kNowUs);
    EXPECT_TRUE(reaction.unplug);
    // The rule's argument is the time in milliseconds until the device is plugged in again.
    EXPECT_EQ(reaction.replugMs, 800);
    EXPECT_TRUE(reaction.chunks.empty());
}

TEST(FaultPlanTest, RefusesMalformedRules)
{
    // Unknown names, missing or non-hex arguments, values out of range (a nak code above FF, a
    // split of 0, times=0), surplus words and an empty rule.
    const char* bad[] = {"bogus",       "split 0",  "garbage",    "garbage zz",   "nak",          "nak 100",
                         "delay -1",    "delay",    "drop extra", "drop times=0", "drop cmd=XYZ", "unplug 1 2",
                         "checksum 1", ""};
    for (const char* rule : bad) {
        // A new plan and error text per rule, so a message left by an earlier one cannot satisfy
        // the check.
        nimbosim::FaultPlan plan;
        std::string error;
        EXPECT_FALSE(plan.Add(rule, error)) << rule;
        EXPECT_FALSE(error.empty()) << rule;
    }
}

// The request's four bytes need time on the wire before the device can answer: at 9600 baud 4 x
// 1042 = 4168 microseconds.
TEST(EngineTest, AnswerWaitsForTheRequestsWireTimeWhenPaced)
{
    const int64_t characterUs = nimbosim::OutputQueue(9600).CharacterUs();
    Engine engine(DeviceModel::Config{}, characterUs, kNowUs, nullptr);
    int64_t firstDue = 0;
    Answer(engine, firstDue);
    EXPECT_EQ(firstDue, 4 * characterUs);
}

TEST(EngineTest, RecordsEveryRequestForTheControlSocket)
{
    DeviceModel::Config config;
    config.autoUnit = false;
    Engine engine(config, 0, kNowUs, nullptr);
    // Four frames without data, received in one piece: command, length 00, checksum equal to the
    // command. The engine has to cut the stream into frames itself.
    const nimbosim::Bytes stream = WireText::Parse("5C 00 5C 9C 00 9C 41 00 41 5C 00 5C");
    engine.OnReceive(stream.data(), stream.size(), kNowUs);
    EXPECT_EQ(engine.Control("frames", kNowUs), "OK 4 5C005C 9C009C 410041 5C005C");
    // With a command the count covers that command's frames; without one it covers the whole
    // record.
    EXPECT_EQ(engine.Control("count 5C", kNowUs), "OK 2");
    EXPECT_EQ(engine.Control("count 9C", kNowUs), "OK 1") << "unanswered requests are recorded too";
    EXPECT_EQ(engine.Control("frames clear", kNowUs), "OK");
    EXPECT_EQ(engine.Control("count", kNowUs), "OK 0");
}

// A control line and the complete answer expected for it.
struct ControlCase {
    const char* line;
    const char* answer;
};

TEST(EngineTest, ControlRefusesBadCommandsWithoutSideEffects)
{
    const ControlCase cases[] = {
        {"bogus", "ERR unknown command 'bogus'"},
        {"humidity 101", "ERR bad arguments"},
        {"humidity abc", "ERR bad arguments"},
        {"switch 4 1", "ERR bad arguments"},
        {"input 5 0.1", "ERR bad arguments"},
        {"input 1 x", "ERR bad arguments"},
        {"table customer 1;2", "ERR bad arguments"},
        {"table other 1;2;3", "ERR bad arguments"},
        {"messages 2F,zz", "ERR bad arguments"},
        {"ident color red", "ERR bad arguments"},
        {"fault bogus", "ERR unknown fault 'bogus'"},
        {"count XYZ", "ERR bad arguments"},
    };
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    // The state is taken before and after the whole list, so a refused command that still changed
    // something is noticed.
    const std::string before = engine.Control("state", kNowUs);
    for (const ControlCase& c : cases)
        EXPECT_EQ(engine.Control(c.line, kNowUs), c.answer) << c.line;
    EXPECT_EQ(engine.Control("state", kNowUs), before);
}

TEST(EngineTest, ControlSetsWhatTheCommandsThenRead)
{
    Engine engine(DeviceModel::Config{}, 0, kNowUs, nullptr);
    const ControlCase cases[] = {
        {"ident fw 1.03", "06 00 s:1.03"},
        {"messages 20,31", "06 01"},
        {"table customer 0;0;0;100;100;100", "06 00"},
    };
    for (const ControlCase& c : cases)
        EXPECT_EQ(engine.Control(c.line, kNowUs), "OK") << c.line;

    // Sends one request and returns the first chunk of the answer as hex text, or "none" when the
    // device stays silent.
    auto ask = [&](const char* request) {
        const nimbosim::Bytes bytes = WireText::Parse(request);
        const auto reaction = engine.OnReceive(bytes.data(), bytes.size(), kNowUs);
        return reaction.chunks.empty() ? std::string("none") : ToHex(reaction.chunks[0].bytes);
    };
    EXPECT_EQ(ask("5D 00 5D"), ToHex(nimbosim::Frame{0x5D, WireText::Parse("06 01 s:1.03")}.Encode()));
    EXPECT_EQ(ask("80 00 80"), ToHex(nimbosim::Frame{0x80, WireText::Parse("06 00 20 31")}.Encode()));
    // The table was set as three zeros followed by three hundreds; this request is answered with
    // the three zeros as floats.
    EXPECT_EQ(ask("75 02 01 00 78"), ToHex(nimbosim::Frame{0x75, WireText::Parse("06 00 f0 f0 f0")}.Encode()));
    EXPECT_EQ(engine.Control("humidity 30", kNowUs), "OK");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the state open.
    EXPECT_EQ(engine.Control("state", kNowUs).rfind("OK humidity=30.000 room=30.000", 0), 0u);
}

TEST(OutputQueueTest, PacesBytesAtTheBaudRateAndQueuesChunksBehindEachOther)
{
    nimbosim::OutputQueue queue(9600);
    // 10 bits at 9600 baud last 1041.67 microseconds, hence 1042.
    ASSERT_EQ(queue.CharacterUs(), 1042); // 10 bits per character, rounded up
    queue.Push(0, WireText::Parse("01 02 03"));
    queue.Push(0, WireText::Parse("04"));

    nimbosim::Bytes out;
    // TakeDue appends to out, which grows over the calls below, and notes here each chunk whose
    // sending has begun.
    std::vector<nimbosim::Bytes> started;
    queue.TakeDue(1041, out, started);
    EXPECT_TRUE(out.empty()) << "a byte arrives once all its bits are sent";
    EXPECT_EQ(queue.NextDueUs(), 1042);
    // The second byte is complete at 2 x 1042 = 2084, so one microsecond earlier there is still
    // one byte.
    queue.TakeDue(2083, out, started);
    EXPECT_EQ(ToHex(out), "01");
    queue.TakeDue(3126, out, started);
    EXPECT_EQ(ToHex(out), "01 02 03");
    queue.TakeDue(4167, out, started); // the second chunk waits until the first is out
    EXPECT_EQ(ToHex(out), "01 02 03");
    // Both chunks were pushed for time 0, but the second lines up behind the three bytes of the
    // first: 4 x 1042 = 4168.
    queue.TakeDue(4168, out, started);
    EXPECT_EQ(ToHex(out), "01 02 03 04");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(ToHex(started[1]), "04");
    EXPECT_TRUE(queue.Empty());
}

TEST(OutputQueueTest, UnpacedChunkGoesOutWholeWhenDue)
{
    // Baud rate 0 means no pacing: the five bytes leave together at their due time.
    nimbosim::OutputQueue queue(0);
    queue.Push(5000, WireText::Parse("70 02 06 00 78"));
    nimbosim::Bytes out;
    std::vector<nimbosim::Bytes> started;
    queue.TakeDue(4999, out, started);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(queue.NextDueUs(), 5000);
    queue.TakeDue(5000, out, started);
    EXPECT_EQ(ToHex(out), "70 02 06 00 78");
}

} // namespace
