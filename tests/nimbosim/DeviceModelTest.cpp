/*
 * Runs sequences of commands against one model and checks that later answers reflect earlier ones:
 * switches, calibration tables, offsets, message lists, humidity and clock. Each test calls Make
 * first, because the helpers dereference the model it creates. Ask compares whole answers as hex,
 * AskFloat extracts a measured value, and Status polls with Hello. Simulated time stands still
 * until a test advances now_, so waiting costs nothing; the clock commands are the exception and
 * run on the host's time.
 */
#include "WireText.h"
#include "nimbosim/DeviceModel.h"

#include <gtest/gtest.h>

#include <cmath>

using nimbosim::Bytes;
using nimbosim::DeviceModel;
using nimbosim::Frame;

namespace {

constexpr int64_t kStartMs = 5000000;

// A calibrator whose answers are checked against each other: what one
// command changes, the others must report.
class DeviceModelTest : public testing::Test {
protected:
    // Replaces any earlier model and starts the new one at the current now_. Ask, AskFloat and
    // Status must not be called before it.
    void Make(const DeviceModel::Config& config = {}) { model_.emplace(config, now_); }

    // The answer data, or "none" when nobody answers.
    std::string Ask(uint8_t command, const std::string& request = "")
    {
        const auto answer = model_->Handle(Frame{command, WireText::Parse(request)}, now_);
        return answer ? nimbosim::ByteCodec::ToHex(answer->data) : "none";
    }

    // The float payload of an ACK; NaN when the answer is anything else.
    double AskFloat(uint8_t command, const std::string& request = "")
    {
        const auto answer = model_->Handle(Frame{command, WireText::Parse(request)}, now_);
        // Six bytes are 06, the status byte and a four-byte float. NaN fails EXPECT_NEAR and
        // EXPECT_EQ alike, so a refusal cannot pass for a reading.
        if (!answer || answer->data.size() != 6 || answer->data[0] != 0x06)
            return std::nan("");
        return nimbosim::ByteCodec::ReadFloat(answer->data.data() + 2);
    }

    // Sends Hello and returns the byte after the ACK; 0xFF stands for no answer.
    uint8_t Status()
    {
        const auto answer = model_->Handle(Frame{0x70, {0}}, now_);
        return answer ? answer->data[1] : 0xFF;
    }

    // Simulated time in milliseconds, handed to the model with each request. Tests add to it to
    // let time pass.
    int64_t now_ = kStartMs;
    // Optional because each test picks its configuration before the model is built.
    std::optional<DeviceModel> model_;
};

// The request names the channel first, then the range, but the range switch is checked first. With
// both wrong the answer is 15 32; once 0x68 has set range 2 it becomes 15 33, and after 0x67 has
// set channel 1 the value comes through.
TEST_F(DeviceModelTest, InputAnswersRangeThenUnitSwitchUntilModeRangeSelectsBoth)
{
    Make();
    EXPECT_EQ(Ask(0x4F, "01 02"), "15 32");
    EXPECT_EQ(Ask(0x68, "02"), "06 00");
    EXPECT_EQ(Ask(0x4F, "01 02"), "15 33");
    EXPECT_EQ(Ask(0x67, "01"), "06 00");
    EXPECT_NEAR(AskFloat(0x4F, "01 02"), 45.1, 1e-4); // chamber plus the offset of unit 1
    EXPECT_EQ(Ask(0x4F, "04 02"), "15 33") << "unit 3 is wire channel 4, not selected";
    EXPECT_EQ(Ask(0x4F, "01 03"), "15 32");
    EXPECT_NEAR(AskFloat(0x4F, "03 00"), 23.0, 1e-4) << "the internal channel needs no switch";
}

// Without the mode commands, 0x67 and 0x68 are refused like unknown ones, yet reading still
// depends on the switch positions. SetSwitches plays the hand that turns them.
TEST_F(DeviceModelTest, OldFirmwareRefusesModeRangeAndReadsTheHandSetSwitches)
{
    DeviceModel::Config config;
    config.modeRangeCommands = false;
    Make(config);
    EXPECT_EQ(Ask(0x68, "00"), "15 FE");
    EXPECT_EQ(Ask(0x67, "00"), "15 FE");
    EXPECT_EQ(Ask(0x4F, "02 05"), "15 32");
    // Takes the range before the wire channel, the reverse of the 0x4F request below, which asks
    // for channel 2 and range 5.
    ASSERT_TRUE(model_->SetSwitches(5, 2));
    EXPECT_NEAR(AskFloat(0x4F, "02 05"), 45.2, 1e-4);
}

TEST_F(DeviceModelTest, UnitWithoutDeviceReadsZero)
{
    Make();
    // Counts units, while SetSwitches and 0x4F count wire channels. Channel 3 is the internal one,
    // so unit 4 is channel 5.
    ASSERT_TRUE(model_->SetInput(4, std::nullopt));
    ASSERT_TRUE(model_->SetSwitches(1, 5));
    EXPECT_EQ(AskFloat(0x4F, "05 01"), 0.0);
}

// The worker reads the table with a first request and next-entry requests
// until NAK 0xEF or a record above 99.9 %RH; what it wrote must come back.
TEST_F(DeviceModelTest, FineCalibrationTableReadsBackWhatWasWritten)
{
    Make();
    // Starts from an empty customer table, so the points written below are all it holds.
    ASSERT_EQ(Ask(0x78), "06 00");
    const char* points[] = {"01 f0 f0 f0", "01 f35 f35.4 f35.1", "01 f75 f74.6 f75.2", "01 f100 f100 f100"};
    for (const char* point : points)
        ASSERT_EQ(Ask(0x62, point), "06 00");

    std::vector<std::string> read;
    std::string answer = Ask(0x75, "01 00");
    // Runs while the answer starts with 06 00. The record at 100 %RH does not end this loop; one
    // more request follows it to see the NAK.
    while (answer.rfind("06 00", 0) == 0) {
        read.push_back(answer);
        answer = Ask(0x75, "01 01");
    }
    EXPECT_EQ(answer, "15 EF");
    ASSERT_EQ(read.size(), std::size(points));
    // Skips the leading "01 " of the write request, the set selector, which a table record does
    // not carry.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], "06 00 " + nimbosim::ByteCodec::ToHex(WireText::Parse(points[i] + 3)));

    EXPECT_EQ(Ask(0x75, "01 00"), read.front()) << "a first request starts over";
    EXPECT_EQ(Ask(0x78), "06 00");
    EXPECT_EQ(Ask(0x75, "01 00"), "15 EF") << "reset empties the table";
}

// The third point exceeds a capacity of 2 and is refused with 15 EE; it must not displace either
// stored entry.
TEST_F(DeviceModelTest, FullTableAnswersListOverflowAndKeepsItsEntries)
{
    DeviceModel::Config config;
    config.calTableCapacity = 2;
    Make(config);
    EXPECT_EQ(Ask(0x62, "01 f0 f0 f0"), "06 00");
    EXPECT_EQ(Ask(0x62, "01 f50 f50 f50"), "06 00");
    EXPECT_EQ(Ask(0x62, "01 f100 f100 f100"), "15 EE");
    EXPECT_EQ(Ask(0x75, "01 00"), "06 00 " + nimbosim::ByteCodec::ToHex(WireText::Parse("f0 f0 f0")));
    EXPECT_EQ(Ask(0x75, "01 01"), "06 00 " + nimbosim::ByteCodec::ToHex(WireText::Parse("f50 f50 f50")));
    EXPECT_EQ(Ask(0x75, "01 01"), "15 EF");
}

// Set 01 is the customer's, 00 the factory's, and a reset works on the active one alone. The
// factory table of a new model has a first record, so 15 EF after 0x77 shows that the reset
// emptied it.
TEST_F(DeviceModelTest, CalibrationSetSwitchesWhatIsReadAndWhereWritesGo)
{
    Make();
    EXPECT_EQ(Ask(0x50), "06 00 01");
    EXPECT_EQ(Ask(0x52), "06 00");
    EXPECT_EQ(Ask(0x50), "06 00 00");
    EXPECT_EQ(Ask(0x78), "15 E0") << "the customer table is not active now";
    EXPECT_EQ(Ask(0x77), "06 00");
    EXPECT_EQ(Ask(0x75, "00 00"), "15 EF");
    EXPECT_EQ(Ask(0x53), "06 00");
    EXPECT_EQ(Ask(0x50), "06 00 01");
}

// The default 23 °C reads as 23 * 1.8 + 32 = 73.4 °F. A reference of 75.2 °F is 1.8 °F higher,
// which becomes the customer offset. An offset is a difference and converts without the 32: 1.8 °F
// is 1.0 °C, while the reading itself becomes 24.0 °C.
TEST_F(DeviceModelTest, TemperatureUnitAndReferenceAgreeAcrossReads)
{
    Make();
    ASSERT_EQ(Ask(0x76, "01"), "06 00");
    EXPECT_EQ(Ask(0x55), "06 00 01");
    EXPECT_NEAR(AskFloat(0x44), 73.4, 1e-4);

    ASSERT_EQ(Ask(0x65, "01 f75.2"), "06 00");
    EXPECT_NEAR(AskFloat(0x44), 75.2, 1e-4);
    EXPECT_NEAR(AskFloat(0x4F, "03 00"), 75.2, 1e-4);
    EXPECT_NEAR(AskFloat(0x45, "01"), 1.8, 1e-4);
    EXPECT_NEAR(AskFloat(0x45, "00"), 0.0, 1e-4) << "the factory set keeps its offset";

    ASSERT_EQ(Ask(0x76, "00"), "06 00");
    EXPECT_NEAR(AskFloat(0x44), 24.0, 1e-4);
    EXPECT_NEAR(AskFloat(0x45, "01"), 1.0, 1e-4);
}

// P1 starts at 1013.75 and P2 at 1013.25, so the customer offset moves by -0.5, from -1.25 to
// -1.75, and the factory offset stays. The factory reset also clears the flag read by 0x56, until
// the next adjustment sets it again.
TEST_F(DeviceModelTest, PressureAdjustmentTrimsP1ToP2AndFactoryResetUndoesIt)
{
    Make();
    ASSERT_EQ(Ask(0x79), "06 00");
    EXPECT_NEAR(AskFloat(0x4A), AskFloat(0x4B), 1e-4);
    EXPECT_NEAR(AskFloat(0x46, "01"), -1.75, 1e-4);
    EXPECT_NEAR(AskFloat(0x46, "00"), -1.25, 1e-4);

    ASSERT_EQ(Ask(0x58), "06 00");
    EXPECT_NEAR(AskFloat(0x46, "01"), -1.25, 1e-4);
    EXPECT_EQ(Ask(0x56), "06 00 00");
    ASSERT_EQ(Ask(0x79), "06 00");
    EXPECT_EQ(Ask(0x56), "06 00 01");
}

TEST_F(DeviceModelTest, ChangedMessageListRaisesStatusUntilItIsRead)
{
    DeviceModel::Config config;
    config.messages = {0x20, 0x31};
    Make(config);
    EXPECT_EQ(Status(), 0x01);
    EXPECT_EQ(Ask(0x80), "06 00 20 31");
    EXPECT_EQ(Status(), 0x00);
    // Emptying the list is a change as well and raises the status again.
    model_->SetMessages({});
    EXPECT_EQ(Status(), 0x01);
    EXPECT_EQ(Ask(0x80), "06 00");
    EXPECT_EQ(Status(), 0x00);
}

TEST_F(DeviceModelTest, WarmUpListsItsMessageUntilAbortedOrOver)
{
    DeviceModel::Config config;
    config.warmUpSeconds = 10;
    Make(config);
    EXPECT_EQ(Status(), 0x01);
    EXPECT_EQ(Ask(0x80), "06 00 2F");
    EXPECT_EQ(Ask(0x54), "06 01") << "ending the warm-up changes the list again";
    EXPECT_EQ(Ask(0x80), "06 00");

    model_->StartWarmUp(10, now_);
    EXPECT_EQ(Ask(0x80), "06 00 2F");
    // One millisecond past the 10 s, so the test does not depend on what happens at the exact
    // limit. No command ends this warm-up; the time passed with the next request does.
    now_ += 10001;
    EXPECT_EQ(Status(), 0x01);
    EXPECT_EQ(Ask(0x80), "06 00");
}

// The unit reports a changed list with status 02, not 01, and 0x90 reads that list. Drift is off
// so that the curve can be computed: after 2 s it gives 30 + 15 / e, about 35.5, and after 20 s,
// ten time constants, less than 0.001 remains. The setpoint 121 releases the chamber.
TEST_F(DeviceModelTest, SetpointStartsAutomaticOperationAndHumidityFollows)
{
    DeviceModel::Config config;
    config.tauSeconds = 2;
    config.driftAmplitude = 0;
    Make(config);
    ASSERT_EQ(Ask(0x91, "f30"), "06 02");
    EXPECT_EQ(Ask(0x90), "06 00 B0");
    EXPECT_EQ(Status(), 0x00);

    now_ += 2000; // one time constant: 63 % of the way from 45 to 30
    EXPECT_NEAR(AskFloat(0x41), 30 + 15 * std::exp(-1.0), 0.01);
    now_ += 18000;
    EXPECT_NEAR(AskFloat(0x41), 30, 0.01);

    ASSERT_EQ(Ask(0x91, "f121"), "06 02");
    EXPECT_EQ(Ask(0x90), "06 00");
    now_ += 20000;
    EXPECT_NEAR(AskFloat(0x41), 45, 0.01) << "without a request the chamber returns to the room";
}

TEST_F(DeviceModelTest, HumidityWandersSlowlyAroundTheRoomValue)
{
    Make();
    // Both start outside the expected band, so the first reading replaces them.
    double low = 100, high = 0;
    for (int i = 0; i < 300; ++i, now_ += 1000) {
        const double h = AskFloat(0x41);
        low = std::min(low, h);
        high = std::max(high, h);
    }
    // Demands visible movement, while the two bounds below hold it within 0.2 of 45; the 1e-4
    // allows for float rounding.
    EXPECT_GT(high - low, 0.2);
    EXPECT_GE(low, 44.8 - 1e-4);
    EXPECT_LE(high, 45.2 + 1e-4);
}

TEST_F(DeviceModelTest, ClosedAirValveSaturatesTheChamber)
{
    DeviceModel::Config config;
    config.tauSeconds = 1;
    Make(config);
    ASSERT_EQ(Ask(0x99, "00 00 f0"), "06 00");
    now_ += 20000;
    EXPECT_NEAR(AskFloat(0x41), 100, 0.01);
    ASSERT_EQ(Ask(0x99, "00 00 f-0.1"), "06 00");
    now_ += 20000;
    // The wide tolerance leaves room for the drift, which stays on in this test.
    EXPECT_NEAR(AskFloat(0x41), 45, 0.3);
}

TEST_F(DeviceModelTest, ClockKeepsTheTimeWrittenAndTheSkewSet)
{
    Make();
    ASSERT_EQ(Ask(0x97, "09 07 0E 03 05 03 18"), "06 00"); // 2024-03-05 14:07:09
    const std::string read = Ask(0x96);
    // Seconds may have ticked on while the test ran.
    EXPECT_TRUE(read == "06 00 09 07 0E 03 05 03 18" || read == "06 00 0A 07 0E 03 05 03 18") << read;

    // The skew is relative to the host's clock and replaces the time written above, hence the
    // expectation of now minus 40 s.
    model_->SetClockSkew(-40);
    const std::time_t expected = std::time(nullptr) - 40;
    const auto answer = model_->Handle(Frame{0x96, {}}, now_);
    ASSERT_TRUE(answer && answer->data.size() == 9);
    std::tm local{};
    local.tm_sec = answer->data[2];
    local.tm_min = answer->data[3];
    local.tm_hour = answer->data[4];
    local.tm_mday = answer->data[6];
    local.tm_mon = answer->data[7] - 1;
    local.tm_year = answer->data[8] + 100;
    // Lets mktime work out daylight saving. The weekday in data[5] is left out because mktime
    // ignores it.
    local.tm_isdst = -1;
    EXPECT_NEAR(double(std::mktime(&local)), double(expected), 1.0);
}

// A stopped clock still acknowledges, with seven zero bytes in place of the time; writing the time
// starts it again.
TEST_F(DeviceModelTest, DeadClockReadsZerosUntilItIsSet)
{
    Make();
    model_->KillClock();
    EXPECT_EQ(Ask(0x96), "06 00 00 00 00 00 00 00 00");
    ASSERT_EQ(Ask(0x97, "09 07 0E 03 05 03 18"), "06 00");
    const std::string read = Ask(0x96);
    EXPECT_TRUE(read == "06 00 09 07 0E 03 05 03 18" || read == "06 00 0A 07 0E 03 05 03 18") << read;
}

TEST_F(DeviceModelTest, ReplacementElectronicsHasNoSerialAndNoFactoryCalibration)
{
    DeviceModel::Config config;
    config.serial = "";
    Make(config);
    EXPECT_EQ(Ask(0x5A), "06 00 FF 00");
    // The refused selection must leave the active set alone, so 0x50 still reports the customer
    // set.
    EXPECT_EQ(Ask(0x52), "15 E1");
    EXPECT_EQ(Ask(0x50), "06 00 01");
}

} // namespace
