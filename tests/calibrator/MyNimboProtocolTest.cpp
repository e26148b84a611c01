/*
 * Drives MyNimboProtocol against a scripted calibrator and checks both sides of the exchange: the
 * request bytes that went out and the values made from the answers. A test first calls Script()
 * with its answers in the order of the requests, then calls the protocol, then compares Sent().
 * Requests are command, data length, data and a checksum, the low byte of the sum of the bytes
 * before it: 5B 01 00 gives 5C. Answer data begins with 06 for taken or 15 for refused, followed
 * by a status byte.
 */
#include "calibrator/MyNimboProtocol.h"

#include "ProtocolFixture.h"
#include "ScriptedPeer.h"
#include "link/wxMySerialPort.h"

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

namespace {

using Reply = ScriptedPeer::Reply;

// The answer carries the same command byte as the request it belongs to. dataHex includes the
// leading 06 or 15, so a test can also script refusals and answers that are too short.
Reply Answer(unsigned char cmd, const std::string& dataHex)
{
    return {{0, Frame(cmd, dataHex)}};
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char part[4];
    // The unsigned type matters: a negative char would be widened to int and printed by %02X with
    // leading FFs. The longest part is a space, two digits and the terminator, which fills the
    // four bytes of the buffer.
    for (unsigned char c : bytes) {
        std::snprintf(part, sizeof part, out.empty() ? "%02X" : " %02X", c);
        out += part;
    }
    return out;
}

// The calibrator side is scripted per test.
class MyNimboProtocolTest : public ProtocolFixture<MyNimboProtocol>
{
protected:
    void Script(std::vector<Reply> replies)
    {
        // Sent() reads through this pointer, so Script() has to come before it, and before the
        // first protocol call that expects an answer.
        peer = std::make_unique<ScriptedPeer>(pty.Master(), std::move(replies));
    }

    // The requests as hex, one string each.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const ScriptedPeer::Request& request : peer->Requests())
            sent.push_back(Hex(request.bytes));
        return sent;
    }

    std::unique_ptr<ScriptedPeer> peer;
};

struct TextCase
{
    const char* name;
    // A pointer to member fits here because std::function calls it with the protocol as the
    // object.
    std::function<bool(MyNimboProtocol&, wxString&)> read;
    unsigned char cmd;
    const char* requestHex;
    const char* answerHex;
    bool ok;
    const char* text;
};

// Lets gtest name the case in its output instead of dumping the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class NimboTextTest : public MyNimboProtocolTest, public testing::WithParamInterface<TextCase>
{
};

TEST_P(NimboTextTest, ReadsTheTextWithItsRules)
{
    const TextCase& c = GetParam();
    Script({Answer(c.cmd, c.answerHex)});
    // A text that is not empty beforehand shows that erased, refused and too short answers clear
    // it rather than leave it as it was.
    wxString text = "old";
    EXPECT_EQ(c.read(protocol, text), c.ok);
    EXPECT_EQ(text.utf8_string(), c.text);
    EXPECT_EQ(Sent(), std::vector<std::string>{c.requestHex});
}

// A first byte of FF or 00 makes a serial number empty, whatever follows, and the read still
// succeeds. In a firmware text a leading 00 stands for the letter X instead, so 00 31 2E 30
// becomes X1.0, and a single character is too short and fails. Text ends at a zero byte, or at the
// end of the data if there is none. The electronics request carries a data byte 00, the other
// requests carry no data.
INSTANTIATE_TEST_SUITE_P(
    Texts, NimboTextTest,
    testing::Values(
        TextCase{"SerialNumber", &MyNimboProtocol::ReadDevSerNr, 0x5A, "5A 00 5A",
                 "06 00 4E 43 2D 31 00 33", true, "NC-1"},
        TextCase{"ErasedSerialNumber", &MyNimboProtocol::ReadDevSerNr, 0x5A, "5A 00 5A",
                 "06 00 FF 41 42", true, ""},
        TextCase{"ZeroSerialNumber", &MyNimboProtocol::ReadAutoDevSerNr, 0x9A, "9A 00 9A",
                 "06 00 00 41", true, ""},
        TextCase{"ElectronicsSendsItsSelector", &MyNimboProtocol::ReadDevEl1, 0x5B, "5B 01 00 5C",
                 "06 00 45 4C 2D 33", true, "EL-3"},
        TextCase{"TypeWithoutTerminator", &MyNimboProtocol::ReadDevType, 0x5C, "5C 00 5C",
                 "06 00 4E 69 6D 62 6F", true, "Nimbo"},
        TextCase{"FirmwareLetterSentAsZero", &MyNimboProtocol::ReadDevFW, 0x5D, "5D 00 5D",
                 "06 00 00 31 2E 30", true, "X1.0"},
        TextCase{"FirmwareTooShort", &MyNimboProtocol::ReadAutoDevFW, 0x9D, "9D 00 9D", "06 00 31",
                 false, ""},
        TextCase{"RefusedText", &MyNimboProtocol::ReadDevType, 0x5C, "5C 00 5C", "15 FD", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyNimboProtocolTest, ShortFloatAnswerFailsAndLeavesNoValue)
{
    // The first answer has three of the four float bytes. That fails the read and sets DBL_MAX,
    // the mark for no value, in place of the 12. The full 00 00 C0 3F is 1.5.
    Script({Answer(0x41, "06 00 00 00 C0"), Answer(0x41, "06 00 00 00 C0 3F")});
    double humidity = 12;
    EXPECT_FALSE(protocol.ReadHumidity(humidity));
    EXPECT_EQ(humidity, DBL_MAX);
    EXPECT_TRUE(protocol.ReadHumidity(humidity));
    EXPECT_EQ(humidity, 1.5);
    EXPECT_EQ(Sent().size(), 2u) << "a short answer is no reason to send again";
}

TEST_F(MyNimboProtocolTest, NewsFlagStaysUntilClearedAndLastStatusFollowsEachAnswer)
{
    // The status 05 in an accepted answer raises the news flag, and the 00 that follows does not
    // lower it; that takes ClearNewsFlag. The last status is replaced by each of these answers,
    // including the refusal's FD.
    Script({Answer(0x54, "06 05"), Answer(0x54, "06 00"), Answer(0x54, "15 FD"), Answer(0x54, "06 00")});
    EXPECT_TRUE(protocol.AbortWarmUp());
    EXPECT_TRUE(protocol.GetNewsFlag());
    EXPECT_EQ(protocol.GetLastStatus(), 0x05);
    EXPECT_TRUE(protocol.AbortWarmUp());
    EXPECT_TRUE(protocol.GetNewsFlag());
    EXPECT_EQ(protocol.GetLastStatus(), 0x00);
    EXPECT_FALSE(protocol.AbortWarmUp());
    EXPECT_EQ(protocol.GetLastStatus(), 0xFD);
    protocol.ClearNewsFlag();
    EXPECT_TRUE(protocol.AbortWarmUp());
    EXPECT_FALSE(protocol.GetNewsFlag());
}

TEST_F(MyNimboProtocolTest, InputQueryMapsChannelsToWireChannels)
{
    // Channel 99 goes out as 03 and channel 3 as 04, with the second argument sent unchanged. 00
    // 00 B8 41 is 23.0. After the refusal the value is DBL_MAX, so the 23.0 of the earlier read
    // does not linger.
    Script({Answer(0x4F, "06 00 00 00 B8 41"), Answer(0x4F, "15 32")});
    double value = 0;
    EXPECT_TRUE(protocol.ReadInput(99, 0, value));
    EXPECT_EQ(value, 23.0);
    EXPECT_FALSE(protocol.ReadInput(3, 2, value));
    EXPECT_EQ(value, DBL_MAX);
    EXPECT_EQ(protocol.GetLastStatus(), 0x32);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"4F 02 03 00 54", "4F 02 04 02 57"}));
}

TEST_F(MyNimboProtocolTest, ModeRangeSendsTheChannelOnlyAfterTheRangeWasTaken)
{
    // Command 68 carries the second argument as given, and 67 follows with the first argument plus
    // one, so 4 becomes 05. When 68 is refused no 67 goes out, which leaves three requests for two
    // calls and keeps FE as the last status.
    Script({Answer(0x68, "06 00"), Answer(0x67, "06 00"), Answer(0x68, "15 FE")});
    EXPECT_TRUE(protocol.SetModeRange(4, 2));
    EXPECT_FALSE(protocol.SetModeRange(1, 3));
    EXPECT_EQ(protocol.GetLastStatus(), 0xFE);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"68 01 02 6B", "67 01 05 6D", "68 01 03 6C"}));
}

TEST_F(MyNimboProtocolTest, AutoClockIsWrittenAsLocalBrokenDownTime)
{
    Script({Answer(0x97, "06 00")});
    EXPECT_TRUE(protocol.WriteAutoClock(wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9)));
    // After the length 07 come second 9, minute 7, hour 14, weekday 3 for Tuesday, day 5, month 3
    // and the year less 2000, 24 or 18 in hex.
    EXPECT_EQ(Sent(), std::vector<std::string>{"97 07 09 07 0E 03 05 03 18 DF"});
}

TEST_F(MyNimboProtocolTest, AutoClockReadRejectsBytesThatNameNoDate)
{
    // The second answer names 31 February (1F 02). The read still returns true, because the unit
    // did answer, and the invalid date tells the caller that the clock holds no usable time.
    Script({Answer(0x96, "06 00 09 07 0E 03 05 03 18"), Answer(0x96, "06 00 09 07 0E 03 1F 02 18")});
    wxDateTime clock;
    EXPECT_TRUE(protocol.ReadAutoClock(clock));
    EXPECT_EQ(clock, wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9));
    // Starting from a valid time shows that the read overwrites it with an invalid one.
    wxDateTime bad = clock;
    EXPECT_TRUE(protocol.ReadAutoClock(bad)) << "the unit answered";
    EXPECT_FALSE(bad.IsValid());
}

TEST_F(MyNimboProtocolTest, FlagsAreTakenOnlyFromBytesThatCame)
{
    // An accepted answer without a flag byte yields true for calMode and baseCalDone, although
    // both variables start as false. A byte 01 means false for calMode and celsius, but on for the
    // broadcast, whose value is the byte after it.
    Script({Answer(0x50, "06 00"), Answer(0x50, "06 00 01"), Answer(0x55, "06 00 01"),
            Answer(0x56, "06 00"), Answer(0x51, "06 00 01 07")});
    bool calMode = false;
    EXPECT_TRUE(protocol.ReadCalMode(calMode));
    EXPECT_TRUE(calMode);
    EXPECT_TRUE(protocol.ReadCalMode(calMode));
    EXPECT_FALSE(calMode);
    bool celsius = true;
    EXPECT_TRUE(protocol.ReadTempUnit(celsius));
    EXPECT_FALSE(celsius);
    bool baseCalDone = false;
    EXPECT_TRUE(protocol.ReadBaseCalDone(baseCalDone));
    EXPECT_TRUE(baseCalDone);
    bool on = false;
    unsigned char value = 0;
    EXPECT_TRUE(protocol.ReadBroadcast(on, value));
    EXPECT_TRUE(on);
    EXPECT_EQ(value, 7);
}

TEST_F(MyNimboProtocolTest, OffsetsAskForTheCalibrationSetAndKeepTheValueWithoutFloat)
{
    // The data byte is 00 for true and 01 for false. 00 00 A0 BF is -1.25. An accepted answer
    // without a float succeeds here and keeps the caller's 5, unlike ReadHumidity, which fails on
    // a short answer.
    Script({Answer(0x46, "06 00 00 00 A0 BF"), Answer(0x47, "06 00")});
    double p1 = 5, p2 = 5;
    EXPECT_TRUE(protocol.ReadOffsetP1(true, p1));
    EXPECT_EQ(p1, -1.25);
    EXPECT_TRUE(protocol.ReadOffsetP2(false, p2));
    EXPECT_EQ(p2, 5);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"46 01 00 47", "47 01 01 49"}));
}

TEST_F(MyNimboProtocolTest, CalibrationTableEndsWithTheRecordAbove99_9)
{
    // Each record holds three floats: zeros, then 50, 50.5 and 50, then 100 three times. The
    // record of 100 is kept in the table and also ends the reading, so no fourth request goes out.
    // The last data byte is 00 for the first record and 01 for the ones after it.
    Script({Answer(0x75, "06 00 00 00 00 00 00 00 00 00 00 00 00 00"),
            Answer(0x75, "06 00 00 00 48 42 00 00 4A 42 00 00 48 42"),
            Answer(0x75, "06 00 00 00 C8 42 00 00 C8 42 00 00 C8 42")});
    std::vector<DeviceInfo::HumCalPoint> table;
    EXPECT_TRUE(protocol.ReadHumCalTable(true, table));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].a, 50);
    EXPECT_EQ(table[1].b, 50.5);
    EXPECT_EQ(table[2].a, 100);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"75 02 00 00 77", "75 02 00 01 78", "75 02 00 01 78"}));
}

TEST_F(MyNimboProtocolTest, CalibrationTableEndOfListIsSuccessOtherRefusalsAreNot)
{
    // The refusal EF means there are no more records, so it ends the table with success, even as
    // the first answer. E0 is a real failure and stays readable as the last status.
    Script({Answer(0x75, "15 EF"), Answer(0x75, "06 00 00 00 00 00 00 00 00 00 00 00 00 00"),
            Answer(0x75, "15 EF"), Answer(0x75, "15 E0")});
    // Two entries beforehand show that the read empties the table before it fills it.
    std::vector<DeviceInfo::HumCalPoint> table(2);
    EXPECT_TRUE(protocol.ReadHumCalTable(false, table));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(protocol.ReadHumCalTable(false, table));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_FALSE(protocol.ReadHumCalTable(false, table));
    EXPECT_EQ(protocol.GetLastStatus(), 0xE0);
}

TEST_F(MyNimboProtocolTest, MessageListsAppendCodesAndLeaveTheStatusAlone)
{
    // The 07 from the first answer is there to be preserved: neither the 00 nor the refusal FD of
    // the list answers may replace it. A refused list still returns true and adds nothing.
    Script({Answer(0x54, "06 07"), Answer(0x80, "06 00 20 B0"), Answer(0x90, "15 FD"),
            Answer(0x90, "06 00 41")});
    EXPECT_TRUE(protocol.AbortWarmUp());
    // The 07 raised the flag, so it has to be lowered here for the last check to show that reading
    // the lists does not raise it.
    protocol.ClearNewsFlag();
    std::vector<DeviceInfo::Message> list;
    // The three reads share one list, so the codes add up in order: 20 and B0 from the calibrator,
    // nothing from the refusal, then 41 from the unit.
    EXPECT_TRUE(protocol.ReadMessages(list));
    EXPECT_TRUE(protocol.ReadAutoMessages(list));
    EXPECT_TRUE(protocol.ReadAutoMessages(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, DeviceInfo::Message::Calibrator);
    EXPECT_EQ(list[0].code, 0x20);
    EXPECT_EQ(list[1].code, 0xB0);
    EXPECT_EQ(list[2].source, DeviceInfo::Message::AutoUnit);
    EXPECT_EQ(list[2].code, 0x41);
    EXPECT_EQ(protocol.GetLastStatus(), 0x07);
    EXPECT_FALSE(protocol.GetNewsFlag());
}

TEST_F(MyNimboProtocolTest, AutoUnitProbeIsSentOnce)
{
    Script({});
    wxString type = "old";
    EXPECT_FALSE(protocol.ReadAutoDevType(type));
    EXPECT_TRUE(type.empty());
    // Gives a second request time to arrive before the single one is checked. With no answer
    // scripted, a repeated probe would show here.
    EXPECT_FALSE(peer->WaitForRequests(2, 700));
    EXPECT_EQ(Sent(), std::vector<std::string>{"9C 00 9C"});
}

TEST_F(MyNimboProtocolTest, WritesEncodeTheCalibrationSetAndFloats)
{
    Script({Answer(0x62, "06 00"), Answer(0x66, "06 00"), Answer(0x91, "06 00"), Answer(0x99, "06 00"),
            Answer(0x78, "06 00")});
    EXPECT_TRUE(protocol.WriteHumCalPoint(false, 1.5, -121, 0));
    EXPECT_TRUE(protocol.WriteMonitorSetpoint(true, 1.5, 2));
    EXPECT_TRUE(protocol.WriteHumiditySetpoint(121.0));
    EXPECT_TRUE(protocol.SetDacValue(0, 0, -0.1));
    EXPECT_TRUE(protocol.ResetHumidityCal(false));
    // The calibration set is 00 for true and 01 for false, as in the offset reads. 62 sends 13
    // data bytes, the set and three floats. -0.1 goes out as CD CC CC BD, and 121 as 00 00 F2 42.
    // The checksum drops the carry: the bytes of the 62 request add up to 323 in hex, so 23 is
    // sent.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "62 0D 01 00 00 C0 3F 00 00 F2 C2 00 00 00 00 23",
                          "66 06 00 00 00 C0 3F 02 6D",
                          "91 04 00 00 F2 42 C9",
                          "99 06 00 00 CD CC CC BD C1",
                          "78 00 78"}));
}

} // namespace
