/*
 * Tests the protocol from framing up to its trace log. Most tests run Transact over a
 * pseudo-terminal, where a ScriptedPeer at the master end records each request and plays back
 * prepared chunks of bytes; others feed OnReceive directly and need no port. A plain frame is
 * command, data count, data and a checksum, the low byte of the sum of what precedes it. The
 * timing tests use real waits, so their limits leave room for a slow machine. The trace tests read
 * the log file back and compare its texts without the time stamps.
 */
#include "link/MyTraxProtocol.h"

#include "ProtocolFixture.h"
#include "ScriptedPeer.h"
#include "link/wxMySerialPort.h"

#include <wx/filename.h>

#include <chrono>
#include <algorithm>
#include <cctype>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using Reply = ScriptedPeer::Reply;

// Each byte gives two digits and a blank, so the result ends with a blank that expected texts must
// have too. The buffer holds exactly these three characters and the terminator.
std::string Hex(const unsigned char* bytes, int count)
{
    std::string out;
    char part[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(part, sizeof part, "%02X ", bytes[i]);
        out += part;
    }
    return out;
}

long Ms(Clock::duration d)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class MyTraxProtocolTest : public ProtocolFixture<MyTraxProtocol>
{
protected:

    bool Transact(unsigned char cmd, const std::string& dataHex, int timeoutMs, int retries)
    {
        const std::string data = FromHex(dataHex);
        // Preset to -1 so that a length left by an earlier call cannot pass for an answer to this
        // one.
        answerLen = -1;
        return protocol.Transact(cmd, reinterpret_cast<const unsigned char*>(data.data()),
                                 static_cast<int>(data.size()), answer, answerLen, timeoutMs, retries);
    }
    // Empty both when no length was set and when the answer carried no data; tests that must tell
    // these apart look at answerLen.
    std::string AnswerHex() const { return answerLen < 0 ? "" : Hex(answer, answerLen); }

    unsigned char answer[MyTraxProtocol::kAnswerSize] = {};
    int answerLen = -1;
};

// A request and the exact bytes expected on the line. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct RequestCase {
    const char* name;
    unsigned char cmd;
    const char* dataHex;
    bool addressed;
    const char* frameHex;
};

// Without this GoogleTest would print the parameter as raw bytes in its messages.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class TraxRequestTest : public MyTraxProtocolTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(TraxRequestTest, SendsTheExactFrameAndTakesTheAnswer)
{
    const RequestCase& c = GetParam();
    protocol.SetAddressedMode(c.addressed);
    // The peer answers with the same command and one data byte AA. In addressed mode the answer
    // carries address 1234, while the request goes out with address 0, so the address checked
    // below can only come from the answer.
    ScriptedPeer peer(pty.Master(), {{{0, Frame(c.cmd, "AA", c.addressed ? 0x1234 : -1)}}}, false, c.addressed);

    EXPECT_TRUE(Transact(c.cmd, c.dataHex, 500, 0));
    EXPECT_EQ(AnswerHex(), "AA ");
    EXPECT_EQ(protocol.GetLastFrameAddress(), c.addressed ? 0x1234u : 0u);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, FromHex(c.frameHex));
}

// The last byte is the sum modulo 256: 70 + 02 + 01 + 02 = 75, and 91 + 04 + 00 + 00 + C8 + 42 =
// 19F, of which 9F is sent. Addressed frames have two address bytes in front.
INSTANTIATE_TEST_SUITE_P(
    Frames, TraxRequestTest,
    testing::Values(RequestCase{"NoData", 0x5C, "", false, "5C 00 5C"},
                    RequestCase{"TwoBytes", 0x70, "01 02", false, "70 02 01 02 75"},
                    RequestCase{"SumWraps", 0x91, "00 00 C8 42", false, "91 04 00 00 C8 42 9F"},
                    RequestCase{"Addressed", 0x5C, "", true, "00 00 5C 00 5C"},
                    RequestCase{"AddressedWithData", 0x70, "01 02", true, "00 00 70 02 01 02 75"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyTraxProtocolTest, LongestRequestIsFramedWholeAndLongerOnesAreRefused)
{
    ScriptedPeer peer(pty.Master(), {{{0, Frame(0x33, "")}}});
    // 255 is the largest count that fits the single count byte. The frame then has 1 + 1 + 255 + 1
    // = 258 bytes, and its checksum is 561 modulo 256 = 49. The answer buffer may be null; the
    // length is still reported.
    std::string data(255, '\x01');
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    EXPECT_TRUE(protocol.Transact(0x33, bytes, 255, nullptr, answerLen, 2000, 0));
    EXPECT_EQ(answerLen, 0);
    ASSERT_TRUE(peer.WaitForRequests(1, 2000));
    const std::string frame = peer.Requests()[0].bytes;
    ASSERT_EQ(frame.size(), 258u);
    EXPECT_EQ(frame.substr(0, 2), "\x33\xFF");
    EXPECT_EQ(static_cast<unsigned char>(frame[257]), (0x33 + 0xFF + 255) & 0xFF);

    data += '\x01';
    EXPECT_FALSE(protocol.Transact(0x33, reinterpret_cast<const unsigned char*>(data.data()), 256, nullptr,
                                   answerLen, 200, 0));
    EXPECT_FALSE(peer.WaitForRequests(2, 300)) << "a request too long to frame is not sent";
}

TEST_F(MyTraxProtocolTest, NullDataSendsNoData)
{
    ScriptedPeer peer(pty.Master(), {{{0, Frame(0x5C, "")}}});
    // The count of 5 must be ignored when the data pointer is null; the frame goes out with count
    // 0.
    EXPECT_TRUE(protocol.Transact(0x5C, nullptr, 5, answer, answerLen, 500, 0));
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(peer.Requests()[0].bytes, FromHex("5C 00 5C"));
}

TEST_F(MyTraxProtocolTest, NoAnswerSendsFourIdenticalFramesAbout500msApart)
{
    ScriptedPeer peer(pty.Master(), {});
    const auto start = Clock::now();
    // Three retries mean four sendings, each followed by a wait of 500 ms, so the call takes about
    // 2000 ms. The gap limits tell 500 ms from double that time.
    EXPECT_FALSE(Transact(0x70, "01 02", 500, 3));
    const auto elapsed = Clock::now() - start;

    auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].bytes, FromHex("70 02 01 02 75"));
        if (i > 0) {
            const long gap = Ms(requests[i].at - requests[i - 1].at);
            EXPECT_GE(gap, 450) << "sending " << i;
            EXPECT_LT(gap, 950) << "sending " << i;
        }
    }
    EXPECT_GE(Ms(elapsed), 1990);
    EXPECT_LT(Ms(elapsed), 2500);
    // 700 ms is longer than one time-out, so a fifth sending would be seen.
    EXPECT_FALSE(peer.WaitForRequests(5, 700)) << "nothing is sent after the last time-out";
}

TEST_F(MyTraxProtocolTest, NoRetriesSendsOnce)
{
    ScriptedPeer peer(pty.Master(), {});
    EXPECT_FALSE(Transact(0x5C, "", 200, 0));
    EXPECT_FALSE(peer.WaitForRequests(2, 400));
    EXPECT_EQ(peer.Requests().size(), 1u);
}

// The outer list of replies has one entry for each request, in order; an entry is a list of
// chunks, each with its delay in ms. The field sendings counts the requests expected, the first
// one included, and dataHex is compared only when ok is true.
struct AnswerCase {
    const char* name;
    std::vector<Reply> replies;
    int timeoutMs;
    int retries;
    bool ok;
    size_t sendings;
    const char* dataHex; // of the answer taken
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class TraxAnswerTest : public MyTraxProtocolTest, public testing::WithParamInterface<AnswerCase> {};

// Every case asks with command 5C; the good answer carries 01 02.
TEST_P(TraxAnswerTest, TakesOnlyAGoodAnswerToTheRequest)
{
    const AnswerCase& c = GetParam();
    ScriptedPeer peer(pty.Master(), c.replies);
    EXPECT_EQ(Transact(0x5C, "", c.timeoutMs, c.retries), c.ok);
    if (c.ok) {
        EXPECT_EQ(AnswerHex(), c.dataHex);
    }
    EXPECT_EQ(peer.Requests().size(), c.sendings);
}

const std::string kGood = Frame(0x5C, "01 02"); // 5C 02 01 02 61

// The checksum of the good answer is 5C + 02 + 01 + 02 = 61, so 62 is wrong by one. In the pause
// case 1200 ms exceed the fixture's 500 ms gap, and 02 61 alone is no frame. The truncated answer
// announces 6 data bytes, a frame of 9, but only 7 bytes arrive. The noise 70 09 01 also starts an
// unfinished frame, but of another command, so the good answer behind it is taken without a second
// request.
INSTANTIATE_TEST_SUITE_P(
    Replies, TraxAnswerTest,
    testing::Values(
        AnswerCase{"Whole", {{{0, kGood}}}, 500, 3, true, 1, "01 02 "},
        AnswerCase{"SplitWithinTheGap",
                   {{{0, FromHex("5C 02")}, {100, FromHex("01")}, {100, FromHex("02 61")}}}, 2000, 0, true, 1,
                   "01 02 "},
        AnswerCase{"PauseOverTheGapDropsTheFirstPart", {{{0, FromHex("5C 02 01")}, {1200, FromHex("02 61")}}},
                   3000, 0, false, 1, ""},
        AnswerCase{"GarbageInFront", {{{0, FromHex("00 FF") + kGood}}}, 500, 3, true, 1, "01 02 "},
        AnswerCase{"GarbageInAChunkOfItsOwn", {{{0, FromHex("00 FF")}, {50, kGood}}}, 500, 3, true, 1, "01 02 "},
        AnswerCase{"BadChecksumIsAskedAgain", {{{0, FromHex("5C 02 01 02 62")}}, {{0, kGood}}}, 500, 1, true, 2,
                   "01 02 "},
        AnswerCase{"BadChecksumThenGoodFrame", {{{0, FromHex("5C 02 01 02 62") + kGood}}}, 500, 0, true, 1,
                   "01 02 "},
        AnswerCase{"OtherCommandIsDropped", {{{0, Frame(0x70, "07")}, {50, kGood}}}, 500, 0, true, 1, "01 02 "},
        // The answer with two bytes lost; its last three bytes read as a frame
        // of the same command, which must not pass for the answer.
        AnswerCase{"TruncatedAnswerIsAskedAgain", {{{0, FromHex("5C 06 06 00 5C 00 5C")}}, {{0, kGood}}}, 500, 1,
                   true, 2, "01 02 "},
        AnswerCase{"NoiseBehindAnUnfinishedCandidateIsPassed", {{{0, FromHex("70 09 01") + kGood}}}, 500, 1,
                   true, 1, "01 02 "},
        AnswerCase{"OnlyOtherCommands", {{{0, Frame(0x70, "07")}}}, 300, 1, false, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyTraxProtocolTest, WithoutGapRuleAPauseKeepsTheFirstPart)
{
    // A gap of 0 turns the rule off. The bytes and the pause are those of the case above that
    // fails with the gap of 500 ms.
    protocol.SetRxGapTimeout(0);
    ScriptedPeer peer(pty.Master(), {{{0, FromHex("5C 02 01")}, {1200, FromHex("02 61")}}});
    EXPECT_TRUE(Transact(0x5C, "", 3000, 0));
    EXPECT_EQ(AnswerHex(), "01 02 ");
}

TEST_F(MyTraxProtocolTest, AbortFromAnotherThreadEndsTheWaitPromptly)
{
    ScriptedPeer peer(pty.Master(), {});
    // Waits for the request before aborting, because an abort that comes before the transaction is
    // cleared when it starts. The extra 100 ms let Transact reach its wait.
    std::thread aborter([&] {
        peer.WaitForRequests(1, 5000);
        std::this_thread::sleep_for(100ms);
        protocol.Abort();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(Transact(0x5C, "", 10000, 3));
    const long elapsed = Ms(Clock::now() - start);
    // The thread must be joined before it goes out of scope, or the program is terminated.
    aborter.join();
    EXPECT_LT(elapsed, 5000) << "the wait would have lasted 40 s";
    // The abort cancels the three retries as well as the running wait.
    EXPECT_EQ(peer.Requests().size(), 1u);
    EXPECT_TRUE(protocol.IsAborted());
}

TEST_F(MyTraxProtocolTest, NextTransactionClearsAnEarlierAbort)
{
    ScriptedPeer peer(pty.Master(), {{{0, kGood}}});
    protocol.Abort();
    EXPECT_TRUE(Transact(0x5C, "", 500, 0));
}

TEST_F(MyTraxProtocolTest, WriteFailureGivesUpAtOnce)
{
    ScriptedPeer peer(pty.Master(), {});
    ASSERT_TRUE(port.Close());
    const auto start = Clock::now();
    EXPECT_FALSE(Transact(0x5C, "", 5000, 3));
    // Less than even one time-out of 5000 ms, so neither a wait nor a retry follows the failed
    // write.
    EXPECT_LT(Ms(Clock::now() - start), 2500);

    MyTraxProtocol unattached;
    EXPECT_FALSE(unattached.Transact(0x5C, nullptr, 0, answer, answerLen, 5000, 3));
}

TEST(MyTraxProtocolFrameTest, IsADynamicClassDerivedFromTheProtocolBase)
{
    // Finds the class by its name in the wxWidgets class table, and returns null if it is not
    // registered there. The caller owns the object.
    wxObject* made = wxCreateDynamicObject("MyTraxProtocol");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(wxMyProtocol)));
    delete made;
}

TEST(MyTraxProtocolFrameTest, ParseCopiesTheFrameAndConsumesOnlyWhenAsked)
{
    MyTraxProtocol protocol;
    protocol.SetRxGapTimeout(0);
    protocol.SetAddressedMode(false);
    const std::string bytes = Frame(0x51, "06 00 11 22");
    // Valid bytes with a count of 0 and of -1, so that a frame found afterwards could only mean
    // that the count was ignored.
    protocol.OnReceive(reinterpret_cast<const unsigned char*>(bytes.data()), 0);
    protocol.OnReceive(reinterpret_cast<const unsigned char*>(bytes.data()), -1);
    EXPECT_FALSE(protocol.IsValidFrame()) << "counts of 0 or less store nothing";

    protocol.OnReceive(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    ASSERT_TRUE(protocol.ParseTraxFrame(false));
    EXPECT_EQ(protocol.GetLastFrameCommand(), 0x51);
    EXPECT_EQ(protocol.GetLastFrameDataLen(), 4);
    EXPECT_EQ(Hex(protocol.GetLastFrameData(), 4), "06 00 11 22 ");
    EXPECT_TRUE(protocol.ParseTraxFrame(true)) << "the frame stayed";
    EXPECT_FALSE(protocol.ParseTraxFrame(true)) << "the frame was consumed";
}

// One pause between two chunks of the frame 5C 02 01 02 61, and whether the frame must still be
// whole afterwards.
struct GapCase {
    const char* name;
    int gapMs; // < 0: the protocol's default
    int pauseMs;
    bool kept;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class TraxGapTest : public testing::TestWithParam<GapCase> {};

// A pause between two chunks of more than the gap time-out (500 ms unless
// set) drops the first chunk; the bounds tell 500 ms from half or double.
TEST_P(TraxGapTest, PauseLongerThanTheGapDropsTheFirstChunk)
{
    const GapCase& c = GetParam();
    MyTraxProtocol protocol;
    protocol.SetAddressedMode(false);
    // Left alone for a negative value, so that these cases test the protocol's own default. The
    // fixture's protocol would not do, as its SetUp sets 500 ms.
    if (c.gapMs >= 0)
        protocol.SetRxGapTimeout(c.gapMs);
    const std::string first = FromHex("5C 02 01"), second = FromHex("02 61");
    protocol.OnReceive(reinterpret_cast<const unsigned char*>(first.data()), static_cast<int>(first.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
    protocol.OnReceive(reinterpret_cast<const unsigned char*>(second.data()), static_cast<int>(second.size()));
    EXPECT_EQ(protocol.IsValidFrame(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Pauses, TraxGapTest,
                         testing::Values(GapCase{"DefaultKeepsAfter250ms", -1, 250, true},
                                         GapCase{"DefaultDropsAfter750ms", -1, 750, false},
                                         GapCase{"SetKeepsAfter250ms", 500, 250, true},
                                         GapCase{"SetDropsAfter750ms", 500, 750, false},
                                         GapCase{"OffKeepsAfter750ms", 0, 750, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MyTraxProtocolFrameTest, ClearEmptiesTheRing)
{
    MyTraxProtocol protocol;
    protocol.SetAddressedMode(false);
    const std::string bytes = Frame(0x51, "");
    protocol.OnReceive(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The ring holds a complete frame at this point, so only the clearing can make the check below
    // fail to find one.
    protocol.ClearSCIRxBuf();
    EXPECT_FALSE(protocol.IsValidFrame());
}

// The text of a trace line "hh:mm:ss|dT=nnnn| text", and its dT digits;
// false when the line has another form.
bool SplitTraceLine(const std::string& line, std::string& dT, std::string& text)
{
    // Tests the half-open range from..to. The length is checked first, so the iterators stay
    // within the line.
    const auto digits = [&](size_t from, size_t to) {
        return to <= line.size() && std::all_of(line.begin() + from, line.begin() + to, ::isdigit);
    };
    // The length test must come first: it protects the index accesses here and the compare at
    // position 8, which throws if the line is shorter.
    if (line.size() < 8 || !digits(0, 2) || line[2] != ':' || !digits(3, 5) || line[5] != ':' || !digits(6, 8))
        return false;
    if (line.compare(8, 4, "|dT=") != 0)
        return false;
    // The digits start at 12, so an end of at least 16 demands four of them and allows more. In
    // "14:03:22|dT=0000| ClearSCIRxBuf" the end is 16 and the text starts at 18. The text may be
    // empty.
    const size_t end = line.find("| ", 12);
    if (end == std::string::npos || end < 16 || !digits(12, end))
        return false;
    dT = line.substr(12, end - 12);
    text = line.substr(end + 2);
    return true;
}

// Trace lines without their time stamps; checks the stamp format on the way.
std::vector<std::string> TraceTexts(const wxString& path, std::vector<long>* dTs = nullptr)
{
    std::vector<std::string> texts;
    std::istringstream in(ReadBytes(path));
    std::string line, dT, text;
    while (std::getline(in, line)) {
        // A malformed line fails the test but is left out of the result, so the remaining lines
        // are still checked.
        if (!SplitTraceLine(line, dT, text)) {
            ADD_FAILURE() << "not a trace line: " << line;
            continue;
        }
        if (texts.empty()) {
            EXPECT_EQ(dT, "0000") << "the first line has no predecessor";
        }
        texts.push_back(text);
        if (dTs)
            dTs->push_back(std::stol(dT));
    }
    return texts;
}

using Texts = std::vector<std::string>;
const std::string kOpenMarker = "==================== OnSerPortOpen ====================";
const std::string kCloseMarker = "-------------------- OnSerPortClose --------------------";

class TraxTraceTest : public MyTraxProtocolTest
{
protected:
    // The default place of the log, below the program folder that the fixture set to its temporary
    // folder.
    wxString TraceFile(const char* name) const { return dir.Path() + "/TraxPLog/" + name; }
};

TEST_F(TraxTraceTest, OneExchangeWritesItsLinesInOrder)
{
    ASSERT_TRUE(protocol.SetRxTxLog(true, ""));
    // The answer 5C 01 07 64 comes in two chunks, which gives two *RX* lines. ClearSCIRxBuf comes
    // first because the ring is emptied before the request is sent.
    ScriptedPeer peer(pty.Master(), {{{0, FromHex("5C 01")}, {100, FromHex("07 64")}}});
    ASSERT_TRUE(Transact(0x5C, "", 2000, 0));
    std::vector<long> dTs;
    EXPECT_EQ(TraceTexts(TraceFile("COM003.txt"), &dTs),
              Texts({"ClearSCIRxBuf", "-TX- 5C 00 5C ", "*RX* 5C 01 ", "*RX* 07 64 ", "IsValidFrame!",
                     "ParseTraxFrame: Cmd=5C, DataLen=1"}));
    // Protects the index 3 below, which is the second *RX* line; 90 instead of 100 allows for
    // timer tolerance.
    ASSERT_EQ(dTs.size(), 6u);
    EXPECT_GE(dTs[3], 90) << "the second chunk came 100 ms after the first";
    EXPECT_LT(dTs[3], 5000);
}

TEST_F(TraxTraceTest, FirstOpenOfARunWritesNoMarkerButAReopenWritesBoth)
{
    // As the worker does it: port opened and protocol attached before the log is on.
    ASSERT_TRUE(protocol.SetRxTxLog(true, ""));
    // The fixture opened the port before the log was on, so that opening left no marker and the
    // closing marker is the first line.
    ASSERT_TRUE(port.Close());
    ASSERT_TRUE(port.Open("COM3"));
    EXPECT_EQ(TraceTexts(TraceFile("COM003.txt")), Texts({kCloseMarker, "", kOpenMarker}));
}

TEST_F(TraxTraceTest, LogSwitchedOnWhileClosedGoesToCOM000AndStaysThere)
{
    // With the port closed there is no COM number when the log is switched on, so the file is
    // named with 000, and opening COM3 later does not rename it.
    ASSERT_TRUE(port.Close());
    ASSERT_TRUE(protocol.SetRxTxLog(true, ""));
    ASSERT_TRUE(port.Open("COM3"));
    EXPECT_EQ(TraceTexts(TraceFile("COM000.txt")), Texts({"", kOpenMarker}));
    EXPECT_FALSE(wxFileName::FileExists(TraceFile("COM003.txt")));
}

TEST_F(TraxTraceTest, GivenPathIsUsedAndItsFolderMade)
{
    const wxString path = dir.Path() + "/logs/link/trace.txt";
    ASSERT_TRUE(protocol.SetRxTxLog(true, path));
    ScriptedPeer peer(pty.Master(), {{{0, Frame(0x5C, "")}}});
    ASSERT_TRUE(Transact(0x5C, "", 500, 0));
    // The five lines are the clearing, the request, one received chunk, the valid frame and the
    // parsed frame.
    EXPECT_EQ(TraceTexts(path).size(), 5u);
}

TEST_F(TraxTraceTest, LogOffWritesNothing)
{
    ASSERT_TRUE(protocol.SetRxTxLog(true, ""));
    // The result tells whether the log is now on, so false is the right answer to switching it
    // off. No file exists afterwards, as switching on alone writes nothing.
    EXPECT_FALSE(protocol.SetRxTxLog(false, ""));
    ScriptedPeer peer(pty.Master(), {{{0, Frame(0x5C, "")}}});
    ASSERT_TRUE(Transact(0x5C, "", 500, 0));
    EXPECT_FALSE(wxFileName::FileExists(TraceFile("COM003.txt")));

    MyTraxProtocol unattached;
    EXPECT_FALSE(unattached.SetRxTxLog(true, "")) << "no port, no file name";
}

} // namespace
