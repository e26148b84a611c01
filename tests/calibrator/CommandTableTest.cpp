// Every command of the calibrator's command table against the calibrator's
// side of the link: the exact request, the shortest answer that succeeds, the
// outputs after success and after failure, the status bookkeeping, and the
// time-out and retries. The expected requests are written out here by hand
// from the command table, never derived from the code under test.
#include "calibrator/MyNimboProtocol.h"

#include "ScriptedProtocolFixture.h"

#include <cfloat>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Reply = ScriptedPeer::Reply;

// A call of one method with its outputs set to values no preset has; the
// result is what the outputs hold afterwards, as text.
using Call = std::function<bool(MyNimboProtocol&, std::string& result)>;

// DBL_MAX is the preset for no value and prints as none. %g gives six digits without trailing
// zeros, so 23 prints as 23 and the rounding of a float does not show.
std::string Num(double value)
{
    return value == DBL_MAX ? "none" : wxString::Format("%g", value).utf8_string();
}

std::string Flag(bool value)
{
    return value ? "yes" : "no";
}

std::string Byte(unsigned char value)
{
    return wxString::Format("%02X", value).utf8_string();
}

// The quotes tell an empty text, '', from a command that has no output at all.
std::string Quoted(const wxString& text)
{
    return "'" + text.utf8_string() + "'";
}


// Hex of the first count bytes of a hex text.
std::string Cut(const std::string& hex, int count)
{
    // A byte takes two digits and a blank, the last one no blank: two bytes of 06 05 00 are 3 * 2
    // - 1 = 5 characters, 06 05. A count of 0 occurs when a minimum of 1 is cut by one byte, and
    // gives a frame without data.
    return count <= 0 ? "" : hex.substr(0, static_cast<size_t>(3 * count - 1));
}

int ByteCount(const std::string& hex)
{
    // Adding 1 for the blank missing at the end makes the length a multiple of 3: 06 05 has 5
    // characters, and (5 + 1) / 3 = 2.
    return hex.empty() ? 0 : static_cast<int>((hex.size() + 1) / 3);
}

// A valid date that no row expects, so a clock the call left alone shows as 2000-01-01 and not as
// invalid.
const wxDateTime kUntouchedTime(1, wxDateTime::Jan, 2000, 0, 0, 0);

Call Float(bool (MyNimboProtocol::*read)(double&))
{
    return [read](MyNimboProtocol& p, std::string& r) {
        // No answer in the tables holds 12.5, so a result of 12.5 means that the call left its
        // output alone, and none that it set the preset.
        double value = 12.5;
        const bool ok = (p.*read)(value);
        r = Num(value);
        return ok;
    };
}

// The flag goes out as one byte, 00 for true (customer) and 01 for false (factory). Unlike the
// reads that go through Float, the offset reads set no preset: the caller's 12.5 is still there
// after a failure, and also after a bare 06 05, which counts as success.
Call Offset(bool (MyNimboProtocol::*read)(bool, double&), bool calMode)
{
    return [read, calMode](MyNimboProtocol& p, std::string& r) {
        double value = 12.5;
        const bool ok = (p.*read)(calMode, value);
        r = Num(value);
        return ok;
    };
}

// The channel on the link is not always the argument: 99, the internal input, is sent as 03, and 3
// moves up to 04, while 1 and 2 stay. The range follows unchanged as the second byte.
Call Input(int channel, int range)
{
    return [channel, range](MyNimboProtocol& p, std::string& r) {
        double value = 12.5;
        const bool ok = p.ReadInput(channel, range, value);
        r = Num(value);
        return ok;
    };
}

// Reads a flag whose preset is true, starting from false.
Call FlagRead(bool (MyNimboProtocol::*read)(bool&))
{
    return [read](MyNimboProtocol& p, std::string& r) {
        // A yes after a failed read can therefore only come from the call itself.
        bool value = false;
        const bool ok = (p.*read)(value);
        r = Flag(value);
        return ok;
    };
}

// The text ends at the first 00: 4E 43 2D 31 00 33 gives NC-1 and drops the 3. A first byte of FF
// gives an empty text in ReadDevSerNr and ReadDevEl1, but in ReadDevType it is the letter ÿ. Bytes
// are taken as code page 1252, so C3 A9 becomes the two letters Ã©. The starting text old appears
// in no expected result, which shows that a failure empties the output.
Call Text(bool (MyNimboProtocol::*read)(wxString&))
{
    return [read](MyNimboProtocol& p, std::string& r) {
        wxString text = "old";
        const bool ok = (p.*read)(text);
        r = Quoted(text);
        return ok;
    };
}

Call Plain(bool (MyNimboProtocol::*command)())
{
    return [command](MyNimboProtocol& p, std::string& r) {
        r.clear();
        return (p.*command)();
    };
}

// A command without outputs.
template <class F>
Call Write(F write)
{
    return [write](MyNimboProtocol& p, std::string& r) {
        r.clear();
        return write(p);
    };
}

Call Broadcast()
{
    return [](MyNimboProtocol& p, std::string& r) {
        bool on = true;
        unsigned char value = 0x42;
        const bool ok = p.ReadBroadcast(on, value);
        r = (on ? "on " : "off ") + Byte(value);
        return ok;
    };
}

Call AnalogCalMode()
{
    return [](MyNimboProtocol& p, std::string& r) {
        unsigned char value = 0x42;
        const bool ok = p.ReadAnalogCalMode(value);
        r = Byte(value);
        return ok;
    };
}

// The seven bytes after ACK and status are second, minute, hour, weekday, day, month and year less
// 2000: 09 07 0E 03 05 03 18 is 14:07:09 on 5 March 2024. The weekday counts from Sunday as 1, so
// Tuesday is 3. All seven are needed, hence the minimum length of 9.
Call AutoClock()
{
    return [](MyNimboProtocol& p, std::string& r) {
        wxDateTime clock = kUntouchedTime;
        const bool ok = p.ReadAutoClock(clock);
        r = clock.IsValid() ? clock.Format("%Y-%m-%d %H:%M:%S").utf8_string() : "invalid";
        return ok;
    };
}

// One command with one answer, which the test also cuts to minLength and to one byte less. Lengths
// count the data bytes from the ACK 06 on: ReadHumidity needs 6, for ACK, status and the four
// bytes of a float, while ReadCalMode is content with the ACK alone and then gives its preset.
struct CommandRow {
    const char* name;
    Call call;
    unsigned char cmd;      // of the request and its answer
    const char* requestHex; // request data
    const char* answerHex;  // a whole ACK, status byte 05
    int minLength;          // the shortest answer that succeeds
    const char* whole;      // result after the whole answer
    const char* atMinimum;  // result after the answer cut to minLength
    const char* failed;     // result after a failure: the presets
};

void PrintTo(const CommandRow& row, std::ostream* os)
{
    *os << row.name;
}

// 1.5, -1.25, 23, 50, 100, 121 and -0.1 as single-precision floats.
#define F1_5 "00 00 C0 3F"
// These are macros because only literals join with their neighbours into one string. The lowest
// byte comes first: -1.25 is BFA00000 as a single and goes out as 00 00 A0 BF.
#define FM1_25 "00 00 A0 BF"
#define F23 "00 00 B8 41"
#define F50 "00 00 48 42"
#define F100 "00 00 C8 42"
#define F121 "00 00 F2 42"
#define FM0_1 "CD CC CC BD"

using P = MyNimboProtocol;

// Names must differ even between rows of one method, as the test names are made from them. The
// firmware reads have their own rule for a first byte of 00: before a digit it becomes an X, so 00
// 31 2E 30 is X1.0, but before a letter the text is empty. Their minimum of 4 leaves two
// characters, so V1.0 shrinks to V1. A data byte of 01 does not mean the same for all flags: it is
// no for ReadCalMode and ReadTempUnit, but yes for ReadBaseCalDone.
const CommandRow kRows[] = {
    {"ReadHumidity", Float(&P::ReadHumidity), 0x41, "", "06 05 " F1_5, 6, "1.5", "1.5", "none"},
    {"ReadTemperature", Float(&P::ReadTemperature), 0x44, "", "06 05 " F23, 6, "23", "23", "none"},
    {"ReadOffsetT_Customer", Offset(&P::ReadOffsetT, true), 0x45, "00", "06 05 " FM1_25, 2, "-1.25", "12.5",
     "12.5"},
    {"ReadOffsetT_Factory", Offset(&P::ReadOffsetT, false), 0x45, "01", "06 05 " F1_5, 2, "1.5", "12.5",
     "12.5"},
    {"ReadOffsetP1_Customer", Offset(&P::ReadOffsetP1, true), 0x46, "00", "06 05 " FM1_25, 2, "-1.25", "12.5",
     "12.5"},
    {"ReadOffsetP1_Factory", Offset(&P::ReadOffsetP1, false), 0x46, "01", "06 05 " F1_5, 2, "1.5", "12.5",
     "12.5"},
    {"ReadOffsetP2_Customer", Offset(&P::ReadOffsetP2, true), 0x47, "00", "06 05 " FM1_25, 2, "-1.25", "12.5",
     "12.5"},
    {"ReadOffsetP2_Factory", Offset(&P::ReadOffsetP2, false), 0x47, "01", "06 05 " F1_5, 2, "1.5", "12.5",
     "12.5"},
    {"ReadMonitorTolerance", Float(&P::ReadMonitorTolerance), 0x48, "", "06 05 " F1_5, 6, "1.5", "1.5", "none"},
    {"ReadPressureP1", Float(&P::ReadPressureP1), 0x4A, "", "06 05 " F100, 6, "100", "100", "none"},
    {"ReadPressureP2", Float(&P::ReadPressureP2), 0x4B, "", "06 05 " F50, 6, "50", "50", "none"},
    {"ReadInput_Internal", Input(99, 0), 0x4F, "03 00", "06 05 " F23, 6, "23", "23", "none"},
    {"ReadInput_Channel1", Input(1, 5), 0x4F, "01 05", "06 05 " F1_5, 6, "1.5", "1.5", "none"},
    {"ReadInput_Channel2", Input(2, 1), 0x4F, "02 01", "06 05 " F1_5, 6, "1.5", "1.5", "none"},
    {"ReadInput_Channel3", Input(3, 2), 0x4F, "04 02", "06 05 " F1_5, 6, "1.5", "1.5", "none"},
    {"ReadCalMode_Customer", FlagRead(&P::ReadCalMode), 0x50, "", "06 05 00", 1, "yes", "yes", "yes"},
    {"ReadCalMode_Factory", FlagRead(&P::ReadCalMode), 0x50, "", "06 05 01", 1, "no", "yes", "yes"},
    {"ReadBroadcast_On", Broadcast(), 0x51, "", "06 05 01 07", 1, "on 07", "off 00", "off 00"},
    {"ReadBroadcast_Off", Broadcast(), 0x51, "", "06 05 02 09", 1, "off 09", "off 00", "off 00"},
    {"SelectFactoryCal", Plain(&P::SelectFactoryCal), 0x52, "", "06 05", 2, "", "", ""},
    {"SelectCustomerCal", Plain(&P::SelectCustomerCal), 0x53, "", "06 05", 2, "", "", ""},
    {"AbortWarmUp", Plain(&P::AbortWarmUp), 0x54, "", "06 05", 2, "", "", ""},
    {"ReadTempUnit_Celsius", FlagRead(&P::ReadTempUnit), 0x55, "", "06 05 00", 2, "yes", "yes", "yes"},
    {"ReadTempUnit_Fahrenheit", FlagRead(&P::ReadTempUnit), 0x55, "", "06 05 01", 2, "no", "yes", "yes"},
    {"ReadBaseCalDone_Done", FlagRead(&P::ReadBaseCalDone), 0x56, "", "06 05 01", 2, "yes", "yes", "yes"},
    {"ReadBaseCalDone_NotDone", FlagRead(&P::ReadBaseCalDone), 0x56, "", "06 05 00", 2, "no", "yes", "yes"},
    {"ResetToFactorySettings", Plain(&P::ResetToFactorySettings), 0x58, "", "06 05", 2, "", "", ""},
    {"ReadDevSerNr", Text(&P::ReadDevSerNr), 0x5A, "", "06 05 4E 43 2D 31 00 33", 2, "'NC-1'", "''", "''"},
    {"ReadDevSerNr_Erased", Text(&P::ReadDevSerNr), 0x5A, "", "06 05 FF 41", 2, "''", "''", "''"},
    {"ReadDevSerNr_Zero", Text(&P::ReadDevSerNr), 0x5A, "", "06 05 00 41", 2, "''", "''", "''"},
    // The link is code page 1252: bytes that would be UTF-8 are not.
    {"ReadDevSerNr_Cp1252", Text(&P::ReadDevSerNr), 0x5A, "", "06 05 EF BB BF 31", 2, "'ï»¿1'", "''", "''"},
    {"ReadDevEl1", Text(&P::ReadDevEl1), 0x5B, "00", "06 05 45 4C 2D 33", 2, "'EL-3'", "''", "''"},
    {"ReadDevEl1_Erased", Text(&P::ReadDevEl1), 0x5B, "00", "06 05 FF 41", 2, "''", "''", "''"},
    {"ReadDevType", Text(&P::ReadDevType), 0x5C, "", "06 05 4E 69 6D 62 6F 00", 2, "'Nimbo'", "''", "''"},
    {"ReadDevType_FFIsText", Text(&P::ReadDevType), 0x5C, "", "06 05 FF 41", 2, "'ÿA'", "''", "''"},
    {"ReadDevType_Cp1252", Text(&P::ReadDevType), 0x5C, "", "06 05 C3 A9", 2, "'Ã©'", "''", "''"},
    {"ReadDevFW", Text(&P::ReadDevFW), 0x5D, "", "06 05 56 31 2E 30", 4, "'V1.0'", "'V1'", "''"},
    {"ReadDevFW_LetterAsZero", Text(&P::ReadDevFW), 0x5D, "", "06 05 00 31 2E 30", 4, "'X1.0'", "'X1'", "''"},
    {"ReadDevFW_ZeroBeforeLetter", Text(&P::ReadDevFW), 0x5D, "", "06 05 00 41 42", 4, "''", "''", "''"},
    {"ReadDevFW_Cp1252", Text(&P::ReadDevFW), 0x5D, "", "06 05 C3 A9 31 00", 4, "'Ã©1'", "'Ã©'", "''"},
    {"WriteHumCalPoint_Factory", Write([](P& p) { return p.WriteHumCalPoint(false, 1.5, -121, 0); }), 0x62,
     "01 " F1_5 " 00 00 F2 C2 00 00 00 00", "06 05", 2, "", "", ""},
    {"WriteHumCalPoint_Customer", Write([](P& p) { return p.WriteHumCalPoint(true, 50, 100, -1.25); }), 0x62,
     "00 " F50 " " F100 " " FM1_25, "06 05", 2, "", "", ""},
    {"WriteReferenceTemperature_Customer", Write([](P& p) { return p.WriteReferenceTemperature(true, 23); }),
     0x65, "00 " F23, "06 05", 2, "", "", ""},
    {"WriteReferenceTemperature_Factory", Write([](P& p) { return p.WriteReferenceTemperature(false, 1.5); }),
     0x65, "01 " F1_5, "06 05", 2, "", "", ""},
    {"WriteMonitorSetpoint_Customer", Write([](P& p) { return p.WriteMonitorSetpoint(true, 1.5, 2); }), 0x66,
     "00 " F1_5 " 02", "06 05", 2, "", "", ""},
    {"WriteMonitorSetpoint_Factory", Write([](P& p) { return p.WriteMonitorSetpoint(false, -1.25, 7); }), 0x66,
     "01 " FM1_25 " 07", "06 05", 2, "", "", ""},
    {"ReadAnalogCalMode_On", AnalogCalMode(), 0x6E, "", "06 05 01", 3, "01", "01", "FF"},
    {"ReadAnalogCalMode_Off", AnalogCalMode(), 0x6E, "", "06 05 00", 3, "00", "00", "FF"},
    {"SetAnalogCalMode_On", Write([](P& p) { return p.SetAnalogCalMode(1); }), 0x6F, "01", "06 05", 2, "", "",
     ""},
    {"SetAnalogCalMode_Off", Write([](P& p) { return p.SetAnalogCalMode(0); }), 0x6F, "00", "06 05", 2, "", "",
     ""},
    {"Hello", Plain(&P::Hello), 0x70, "00", "06 05", 2, "", "", ""},
    {"SetTempUnit_Celsius", Write([](P& p) { return p.SetTempUnit(0); }), 0x76, "00", "06 05", 2, "", "", ""},
    {"SetTempUnit_Fahrenheit", Write([](P& p) { return p.SetTempUnit(1); }), 0x76, "01", "06 05", 2, "", "", ""},
    {"ResetHumidityCal_InFactoryMode", Write([](P& p) { return p.ResetHumidityCal(true); }), 0x77, "", "06 05", 2,
     "", "", ""},
    {"ResetHumidityCal_InCustomerMode", Write([](P& p) { return p.ResetHumidityCal(false); }), 0x78, "", "06 05", 2,
     "", "", ""},
    {"AdjustPressureTransmitter", Plain(&P::AdjustPressureTransmitter), 0x79, "", "06 05", 2, "", "", ""},
    {"WriteHumiditySetpoint_Release", Write([](P& p) { return p.WriteHumiditySetpoint(121); }), 0x91, F121,
     "06 05", 2, "", "", ""},
    {"WriteHumiditySetpoint_Request", Write([](P& p) { return p.WriteHumiditySetpoint(50); }), 0x91, F50,
     "06 05", 2, "", "", ""},
    {"ReadAutoClock", AutoClock(), 0x96, "", "06 05 09 07 0E 03 05 03 18", 9, "2024-03-05 14:07:09",
     "2024-03-05 14:07:09", "invalid"},
    // Tuesday 5 March 2024 14:07:09; Sunday 31 December 2023 23:59:58.
    {"WriteAutoClock_Tuesday",
     Write([](P& p) { return p.WriteAutoClock(wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9)); }), 0x97,
     "09 07 0E 03 05 03 18", "06 05", 2, "", "", ""},
    {"WriteAutoClock_Sunday",
     Write([](P& p) { return p.WriteAutoClock(wxDateTime(31, wxDateTime::Dec, 2023, 23, 59, 58)); }), 0x97,
     "3A 3B 17 01 1F 0C 17", "06 05", 2, "", "", ""},
    {"SetDacValue_Zero", Write([](P& p) { return p.SetDacValue(0, 0, -0.1); }), 0x99, "00 00 " FM0_1, "06 05", 2,
     "", "", ""},
    {"SetDacValue_Selected", Write([](P& p) { return p.SetDacValue(1, 2, 1.5); }), 0x99, "01 02 " F1_5, "06 05",
     2, "", "", ""},
    {"ReadAutoDevSerNr", Text(&P::ReadAutoDevSerNr), 0x9A, "", "06 05 41 4E 2D 37", 2, "'AN-7'", "''", "''"},
    {"ReadAutoDevSerNr_Erased", Text(&P::ReadAutoDevSerNr), 0x9A, "", "06 05 FF 41", 2, "''", "''", "''"},
    {"ReadAutoDevEl1", Text(&P::ReadAutoDevEl1), 0x9B, "00", "06 05 45 4C 2D 39 00", 2, "'EL-9'", "''", "''"},
    {"ReadAutoDevEl1_Zero", Text(&P::ReadAutoDevEl1), 0x9B, "00", "06 05 00 41", 2, "''", "''", "''"},
    {"ReadAutoDevType", Text(&P::ReadAutoDevType), 0x9C, "", "06 05 41 75 74 6F", 2, "'Auto'", "''", "''"},
    {"ReadAutoDevType_Cp1252", Text(&P::ReadAutoDevType), 0x9C, "", "06 05 80 E4", 2, "'€ä'", "''", "''"},
    {"ReadAutoDevFW", Text(&P::ReadAutoDevFW), 0x9D, "", "06 05 41 32 2E 31", 4, "'A2.1'", "'A2'", "''"},
    {"ReadAutoDevFW_LetterAsZero", Text(&P::ReadAutoDevFW), 0x9D, "", "06 05 00 32 2E 31", 4, "'X2.1'", "'X2'",
     "''"},
};

using CommandTableFixture = ScriptedProtocolFixture;

// Takes its parameter through WithParamInterface, since TestWithParam would bring in testing::Test
// a second time beside the fixture's own.
class CommandTableTest : public CommandTableFixture, public testing::WithParamInterface<CommandRow>
{
};

// Four exchanges per row: the whole answer, the answer cut to its minimum,
// one byte less, and a refusal.
TEST_P(CommandTableTest, RequestAnswerLengthOutputsAndStatus)
{
    const CommandRow& row = GetParam();
    const std::string answer = row.answerHex;
    ASSERT_GE(ByteCount(answer), row.minLength) << "the table's answer is shorter than its minimum";
    // The replies are used in order, one per request, so a request sent twice would shift those
    // that follow.
    Script({{{0, Frame(row.cmd, answer)}},
            {{0, Frame(row.cmd, Cut(answer, row.minLength))}},
            {{0, Frame(row.cmd, Cut(answer, row.minLength - 1))}},
            {{0, Frame(row.cmd, "15 E3")}}});
    std::string result;

    EXPECT_TRUE(row.call(protocol, result)) << "whole answer";
    EXPECT_EQ(result, row.whole) << "whole answer";
    EXPECT_EQ(protocol.GetLastStatus(), 0x05);
    EXPECT_TRUE(protocol.GetNewsFlag());

    protocol.ClearNewsFlag();
    EXPECT_TRUE(row.call(protocol, result)) << "answer of the minimum length";
    EXPECT_EQ(result, row.atMinimum) << "answer of the minimum length";
    // A minimum of 1 is the bare ACK without a status byte, and the status then reads 00.
    EXPECT_EQ(protocol.GetLastStatus(), row.minLength >= 2 ? 0x05 : 0x00);

    EXPECT_FALSE(row.call(protocol, result)) << "answer one byte short";
    EXPECT_EQ(result, row.failed) << "answer one byte short";
    // A short answer can still carry a status, as 06 05 00 00 C0 does for ReadHumidity, but it is
    // rejected as a whole and the 05 is not taken over.
    EXPECT_EQ(protocol.GetLastStatus(), 0x00);

    EXPECT_FALSE(row.call(protocol, result)) << "refusal";
    EXPECT_EQ(result, row.failed) << "refusal";
    // 15 is the refusal, and the byte behind it is kept as the status, where the caller can look
    // up the reason.
    EXPECT_EQ(protocol.GetLastStatus(), 0xE3);

    // Four calls make four requests: a short answer or a refusal is final and is not asked for
    // again, unlike silence or a damaged frame.
    const std::string request = Hex(Frame(row.cmd, row.requestHex));
    EXPECT_EQ(Sent(), std::vector<std::string>(4, request));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandTableTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Commands of more than one exchange, and the two message lists, which
// succeed on any answer and leave the status bookkeeping alone.
struct ScriptRow {
    const char* name;
    Call call;
    std::vector<std::pair<unsigned char, const char*>> answers;  // command, data
    std::vector<std::pair<unsigned char, const char*>> requests; // command, data
    bool ok;
    const char* result;
    // 0x77 means that the call did not touch the status, since the command sent before it leaves
    // that value.
    int lastStatus;
};

void PrintTo(const ScriptRow& row, std::ostream* os)
{
    *os << row.name;
}

// SetModeRange sends the range with 0x68 first, and the channel with 0x67 only if the range was
// accepted. As with ReadInput the channel is translated: 99 goes out as 03 and 4 as 05.
Call ModeRange(int channel, int range)
{
    return Write([channel, range](P& p) { return p.SetModeRange(channel, range); });
}

Call HumCalTable(bool calMode)
{
    return [calMode](MyNimboProtocol& p, std::string& r) {
        // Starts with two points, so that a list the call does not empty shows up: the row with an
        // immediate 15 EF expects no points at all.
        std::vector<DeviceInfo::HumCalPoint> list(2);
        const bool ok = p.ReadHumCalTable(calMode, list);
        r.clear();
        for (const DeviceInfo::HumCalPoint& point : list)
            r += Num(point.a) + "/" + Num(point.b) + "/" + Num(point.c) + ";";
        return ok;
    };
}

Call Messages(bool (MyNimboProtocol::*read)(std::vector<DeviceInfo::Message>&))
{
    return [read](MyNimboProtocol& p, std::string& r) {
        // One message is there beforehand, because new ones are added behind it. Of 06 05 20 B0
        // the first two bytes are ACK and status; 20 and B0 are the messages, giving 1:99 1:20
        // 1:B0.
        std::vector<DeviceInfo::Message> list = {{DeviceInfo::Message::Calibrator, 0x99}};
        const bool ok = (p.*read)(list);
        r.clear();
        for (const DeviceInfo::Message& message : list)
            r += std::to_string(message.source) + ":" + Byte(message.code) + " ";
        return ok;
    };
}

// The table is read point by point, with the index as the second byte of the request. A refusal
// with EF marks the end and is a success, while E0 is a failure that keeps the points read so far.
// After the point 100/100/100 no further request goes out. An answer of 06 00 without floats adds
// no point and the same index is asked for again, hence 01 01 twice; a bare 06 fails. The status
// is that of the last answer.
const ScriptRow kScripts[] = {
    {"SetModeRange", ModeRange(4, 2), {{0x68, "06 05"}, {0x67, "06 00"}}, {{0x68, "02"}, {0x67, "05"}}, true, "",
     0x00},
    {"SetModeRange_Internal", ModeRange(99, 1), {{0x68, "06 00"}, {0x67, "06 05"}}, {{0x68, "01"}, {0x67, "03"}},
     true, "", 0x05},
    {"SetModeRange_LowChannel", ModeRange(2, 0), {{0x68, "06 00"}, {0x67, "06 00"}}, {{0x68, "00"}, {0x67, "02"}},
     true, "", 0x00},
    {"SetModeRange_RangeRefused", ModeRange(1, 3), {{0x68, "15 FE"}}, {{0x68, "03"}}, false, "", 0xFE},
    {"SetModeRange_ChannelTooShort", ModeRange(1, 3), {{0x68, "06 00"}, {0x67, "06"}}, {{0x68, "03"}, {0x67, "01"}},
     false, "", 0x00},
    {"ReadHumCalTable_Customer", HumCalTable(true),
     {{0x75, "06 00 " F1_5 " " F23 " " F50}, {0x75, "06 05 " F100 " " F100 " " F100}},
     {{0x75, "00 00"}, {0x75, "00 01"}}, true, "1.5/23/50;100/100/100;", 0x05},
    {"ReadHumCalTable_Factory", HumCalTable(false),
     {{0x75, "06 00 " F50 " " F50 " " F50}, {0x75, "06 00"}, {0x75, "15 EF"}},
     {{0x75, "01 00"}, {0x75, "01 01"}, {0x75, "01 01"}}, true, "50/50/50;", 0xEF},
    {"ReadHumCalTable_Empty", HumCalTable(true), {{0x75, "15 EF"}}, {{0x75, "00 00"}}, true, "", 0xEF},
    {"ReadHumCalTable_Refused", HumCalTable(true), {{0x75, "06 00 " F1_5 " " F1_5 " " F1_5}, {0x75, "15 E0"}},
     {{0x75, "00 00"}, {0x75, "00 01"}}, false, "1.5/1.5/1.5;", 0xE0},
    {"ReadHumCalTable_TooShort", HumCalTable(false), {{0x75, "06"}}, {{0x75, "01 00"}}, false, "", 0x00},
    {"ReadMessages", Messages(&P::ReadMessages), {{0x80, "06 05 20 B0"}}, {{0x80, ""}}, true,
     "1:99 1:20 1:B0 ", 0x77},
    {"ReadMessages_Refused", Messages(&P::ReadMessages), {{0x80, "15 FD"}}, {{0x80, ""}}, true, "1:99 ", 0x77},
    {"ReadMessages_Empty", Messages(&P::ReadMessages), {{0x80, ""}}, {{0x80, ""}}, true, "1:99 ", 0x77},
    {"ReadAutoMessages", Messages(&P::ReadAutoMessages), {{0x90, "06 00 41"}}, {{0x90, ""}}, true,
     "1:99 0:41 ", 0x77},
};

class CommandScriptTest : public CommandTableFixture, public testing::WithParamInterface<ScriptRow>
{
};

TEST_P(CommandScriptTest, RequestsAndResult)
{
    const ScriptRow& row = GetParam();
    std::vector<Reply> replies = {{{0, Frame(0x54, "06 77")}}};
    for (const auto& [cmd, data] : row.answers)
        replies.push_back({{0, Frame(cmd, data)}});
    Script(std::move(replies));
    // An earlier command leaves status 77 behind.
    ASSERT_TRUE(protocol.AbortWarmUp());

    std::string result;
    EXPECT_EQ(row.call(protocol, result), row.ok);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(protocol.GetLastStatus(), row.lastStatus);
    // The request of AbortWarmUp: the command, a length of 0 and the closing byte, which in a
    // frame without data equals the command.
    std::vector<std::string> expected = {"54 00 54"};
    for (const auto& [cmd, data] : row.requests)
        expected.push_back(Hex(Frame(cmd, data)));
    EXPECT_EQ(Sent(), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandScriptTest, testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an answer a command is sent four times, 500 ms apart, and fails
// within 2.5 s; the probe for the automatic unit is sent once. Bounds are
// wide for a loaded machine but exclude both a doubled time-out and a
// longer time-out with fewer retries.
struct SilenceRow {
    const char* name;
    Call call;
    unsigned char cmd;
    const char* requestHex; // request data
    // Counts the first sending too, so 4 is one request and three retries.
    size_t sendings;
    const char* presets;
};

void PrintTo(const SilenceRow& row, std::ostream* os)
{
    *os << row.name;
}

const SilenceRow kSilences[] = {
    {"ReadHumidity", Float(&P::ReadHumidity), 0x41, "", 4, "none"},
    {"ReadOffsetT", Offset(&P::ReadOffsetT, false), 0x45, "01", 4, "12.5"},
    {"ReadDevType", Text(&P::ReadDevType), 0x5C, "", 4, "''"},
    {"WriteHumiditySetpoint", Write([](P& p) { return p.WriteHumiditySetpoint(50); }), 0x91, F50, 4, ""},
    {"ReadMessages", Messages(&P::ReadMessages), 0x80, "", 4, "1:99 "},
    {"ReadAutoDevType", Text(&P::ReadAutoDevType), 0x9C, "", 1, "''"},
};

class CommandSilenceTest : public CommandTableFixture, public testing::WithParamInterface<SilenceRow>
{
};

long Ms(Clock::duration d)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

TEST_P(CommandSilenceTest, TimeOutAndRetries)
{
    const SilenceRow& row = GetParam();
    // With an empty script the peer notes the requests and does not answer.
    Script({});
    std::string result;
    const auto start = Clock::now();
    // Silence is a failure for ReadMessages too, although that call succeeds even on a refusal.
    EXPECT_FALSE(row.call(protocol, result));
    const long elapsed = Ms(Clock::now() - start);
    EXPECT_EQ(result, row.presets);

    const auto requests = peer->Requests();
    ASSERT_EQ(requests.size(), row.sendings);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].bytes, Frame(row.cmd, row.requestHex)) << "sending " << i;
        if (i > 0) {
            const long gap = Ms(requests[i].at - requests[i - 1].at);
            // 450 leaves room for a request that was noted a little late, and 950 stays below the
            // 1000 ms of a doubled time-out.
            EXPECT_GE(gap, 450) << "sending " << i;
            EXPECT_LT(gap, 950) << "sending " << i;
        }
    }
    // The last sending is waited for as well, so four sendings take 2000 ms and one takes 500. The
    // upper bound excludes one more time-out: for four sendings it is 2500.
    const long expected = 500 * static_cast<long>(row.sendings);
    EXPECT_GE(elapsed, expected - 10);
    EXPECT_LT(elapsed, expected + 500);
    // 700 ms is longer than one time-out, so a further retry would arrive within this wait.
    EXPECT_FALSE(peer->WaitForRequests(row.sendings + 1, 700)) << "nothing is sent after the last time-out";
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandSilenceTest, testing::ValuesIn(kSilences),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer with two bytes lost ends in 41 00 41, which reads as a frame of
// the same command: it must not pass for the answer, the request goes again.
TEST_F(CommandTableFixture, TruncatedAnswerIsAskedForAgain)
{
    // The header 41 06 promises six data bytes and a closing byte, but only five bytes follow.
    // Looking for a new frame in the rest would find 41 00 41, an answer without data, and the
    // read would fail instead of repeating the request.
    Script({{{0, FromHex("41 06 06 00 41 00 41")}}, {{0, Frame(0x41, "06 00 " F1_5)}}});
    double humidity = 0;
    EXPECT_TRUE(protocol.ReadHumidity(humidity));
    EXPECT_EQ(humidity, 1.5);
    EXPECT_EQ(Sent(), std::vector<std::string>(2, "41 00 41"));
}

} // namespace
