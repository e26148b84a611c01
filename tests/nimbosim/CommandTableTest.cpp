/*
 * Checks the calibrator model's commands byte by byte: a request goes straight into
 * DeviceModel::Handle, without framing or checksum, and the answer data is compared with the
 * expected bytes. WireText turns a readable notation into bytes for both sides: hex pairs for
 * single bytes, f for a four-byte float, s: for text. Answer data opens with 06 and a status byte,
 * or with 15 and an error code. Each case builds its own model, so no case depends on another. The
 * later tests cover over-long requests, a detached unit, which stays silent instead of refusing,
 * and the clock, which follows the host's time.
 */
#include "WireText.h"
#include "nimbosim/Codes.h"
#include "nimbosim/DeviceModel.h"

#include <gtest/gtest.h>


using nimbosim::DeviceModel;
using nimbosim::Frame;

namespace {

// Serves both as the model's start and as the time of the request. No time passes in between, so
// the chamber has not drifted yet and ReadHumidity can expect exactly 45.
constexpr int64_t kStartMs = 1000000;

// Request and answer data of one command against a calibrator in its
// default state (customer calibration, Celsius, 45 %RH, unit attached).
struct Exchange {
    // Becomes the end of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    uint8_t command;
    const char* request;
    const char* answer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Exchange; without it a failing case would print the struct as raw bytes.
void PrintTo(const Exchange& e, std::ostream* os)
{
    *os << e.name;
}

class CommandTableTest : public testing::TestWithParam<Exchange> {};

TEST_P(CommandTableTest, AnswersWithTheLayoutOfTheCommandTable)
{
    const Exchange& e = GetParam();
    DeviceModel model(DeviceModel::Config{}, kStartMs);
    const std::optional<Frame> answer = model.Handle(Frame{e.command, WireText::Parse(e.request)}, kStartMs);
    // Silence ends the test here, because the lines below dereference the optional.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->command, e.command);
    // Hex text makes a mismatch readable. Floats have to agree bit for bit, as no tolerance
    // applies.
    EXPECT_EQ(nimbosim::ByteCodec::ToHex(answer->data), nimbosim::ByteCodec::ToHex(WireText::Parse(e.answer)));
}

// Refusals differ by cause. 15 FC stands for data of the wrong length or with a value out of
// range: WriteHumCalPoint needs 1 + 3 * 4 = 13 bytes, and the short row sends 9. 15 E0 answers a
// write to the set that is not active, here 00, and 15 FE an unknown command. Reading is freer
// than writing: the factory table can be read while the customer set is active.
const Exchange kExchanges[] = {
    {"ReadHumidity", 0x41, "", "06 00 f45"},
    {"ReadHumidityWithData", 0x41, "00", "15 FC"},
    {"ReadTemperature", 0x44, "", "06 00 f23"},
    {"ReadOffsetT", 0x45, "01", "06 00 f0"},
    {"ReadOffsetP1", 0x46, "01", "06 00 f-1.25"},
    {"ReadOffsetP2OfFactorySet", 0x47, "00", "06 00 f0.25"},
    {"ReadOffsetOfNoSet", 0x45, "02", "15 FC"},
    {"ReadMonitorTolerance", 0x48, "", "06 00 f2.5"},
    {"ReadPressureP1", 0x4A, "", "06 00 f1013.75"},
    {"ReadPressureP2", 0x4B, "", "06 00 f1013.25"},
    {"ReadInputInternalChannel", 0x4F, "03 00", "06 00 f23"},
    {"ReadInputRangeSwitchWrong", 0x4F, "01 01", "15 32"},
    {"ReadInputNoSuchChannel", 0x4F, "00 01", "15 FC"},
    {"ReadInputNoSuchRange", 0x4F, "01 04", "15 FC"},
    {"ReadCalModeCustomer", 0x50, "", "06 00 01"},
    {"ReadBroadcast", 0x51, "", "06 00 00 00"},
    {"SelectFactoryCal", 0x52, "", "06 00"},
    {"SelectCustomerCal", 0x53, "", "06 00"},
    {"AbortWarmUp", 0x54, "", "06 00"},
    {"ReadTempUnitCelsius", 0x55, "", "06 00 00"},
    {"ReadBaseCalDone", 0x56, "", "06 00 01"},
    {"ResetToFactorySettings", 0x58, "", "06 00"},
    {"ReadDevSerNr", 0x5A, "", "06 00 s:NC-24017"},
    {"ReadDevEl1", 0x5B, "00", "06 00 s:EL-31852"},
    {"ReadDevEl1OtherIndex", 0x5B, "01", "15 FC"},
    {"ReadDevType", 0x5C, "", "06 00 s:NimboCal"},
    {"ReadDevFW", 0x5D, "", "06 00 s:2.10"},
    {"WriteHumCalPoint", 0x62, "01 f15 f15.3 f15.1", "06 00"},
    {"WriteHumCalPointInactiveSet", 0x62, "00 f15 f15.3 f15.1", "15 E0"},
    {"WriteHumCalPointShort", 0x62, "01 f15 f15.3", "15 FC"},
    {"WriteReferenceTemperature", 0x65, "01 f23.5", "06 00"},
    {"WriteReferenceTemperatureInactiveSet", 0x65, "00 f23.5", "15 E0"},
    {"WriteMonitorSetpoint", 0x66, "01 f30 01", "06 00"},
    {"WriteMonitorSetpointNoSuchPoint", 0x66, "01 f30 03", "15 FC"},
    {"SetModeChannel", 0x67, "04", "06 00"},
    {"SetModeChannelNoSuchChannel", 0x67, "06", "15 FC"},
    {"SetModeRange", 0x68, "06", "06 00"},
    {"SetModeRangeNeutral", 0x68, "00", "06 00"},
    {"SetModeRangeNoSuchRange", 0x68, "04", "15 FC"},
    {"ReadAnalogCalMode", 0x6E, "", "06 00 00"},
    {"SetAnalogCalMode", 0x6F, "01", "06 00"},
    {"Hello", 0x70, "00", "06 00"},
    {"HelloWithoutData", 0x70, "", "15 FC"},
    {"ReadHumCalTableEmpty", 0x75, "01 00", "15 EF"},
    {"ReadHumCalTableFactoryFirst", 0x75, "00 00", "06 00 f0 f0 f0"},
    {"ReadHumCalTableBadFlag", 0x75, "00 02", "15 FC"},
    {"SetTempUnitFahrenheit", 0x76, "01", "06 00"},
    {"SetTempUnitNoSuchUnit", 0x76, "02", "15 FC"},
    {"ResetFactoryHumCalInCustomerMode", 0x77, "", "15 E0"},
    {"ResetCustomerHumCal", 0x78, "", "06 00"},
    {"AdjustPressureTransmitter", 0x79, "", "06 00"},
    {"ReadMessagesEmpty", 0x80, "", "06 00"},
    {"ReadAutoMessagesEmpty", 0x90, "", "06 00"},
    {"WriteHumiditySetpointRelease", 0x91, "f121", "06 00"},
    {"WriteAutoClock", 0x97, "09 07 0E 03 05 03 18", "06 00"},
    {"WriteAutoClockSecond60", 0x97, "3C 07 0E 03 05 03 18", "15 FC"},
    {"WriteAutoClockApril31", 0x97, "00 00 0C 05 1F 04 18", "15 FC"},
    {"SetDacValue", 0x99, "00 00 f-0.1", "06 00"},
    {"ReadAutoDevSerNr", 0x9A, "", "06 00 s:AN-24005"},
    {"ReadAutoDevEl1", 0x9B, "00", "06 00 s:EL-41207"},
    {"ReadAutoDevType", 0x9C, "", "06 00 s:Auto-Nimbo"},
    {"ReadAutoDevFW", 0x9D, "", "06 00 s:1.05"},
    {"UnknownCommand", 0x42, "", "15 FE"},
    {"UnknownUnitCommand", 0x92, "", "15 FE"},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandTableTest, testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// The length has to be checked before other conditions. 0x77 without data answers 15 E0 in
// customer mode, but with one extra byte it must answer 15 FC.
TEST(CommandTableTest, AckOfEveryCommandHasTheRequestLengthOfTheTable)
{
    // A request one byte too long is refused, so the lengths are enforced.
    for (const nimbosim::Codes::CommandInfo& info : nimbosim::Codes::kCommands) {
        DeviceModel model(DeviceModel::Config{}, kStartMs);
        const auto answer = model.Handle(Frame{info.code, nimbosim::Bytes(info.requestLength + 1, 0)}, kStartMs);
        ASSERT_TRUE(answer.has_value()) << info.name;
        EXPECT_EQ(nimbosim::ByteCodec::ToHex(answer->data), "15 FC") << info.name;
    }
}

class WithoutUnitTest : public testing::TestWithParam<uint8_t> {};

// A missing unit means no answer at all, not a NAK. That holds for 0x92 too, which is refused with
// 15 FE when the unit is attached.
TEST_P(WithoutUnitTest, UnitCommandsGetNoAnswer)
{
    DeviceModel::Config config;
    config.autoUnit = false;
    DeviceModel model(config, kStartMs);
    const uint8_t command = GetParam();
    const nimbosim::Codes::CommandInfo* info = nimbosim::Codes::FindCommand(command);
    // FindCommand gives null for a code outside the table; such a code is sent without data, the
    // others with zeros of their proper length.
    const nimbosim::Bytes request(info ? info->requestLength : 0, 0);
    EXPECT_FALSE(model.Handle(Frame{command, request}, kStartMs).has_value());
}

INSTANTIATE_TEST_SUITE_P(UnitRange, WithoutUnitTest,
                         testing::Values(0x90, 0x91, 0x92, 0x96, 0x97, 0x99, 0x9A, 0x9B, 0x9C, 0x9D));

// 0x5C belongs to the calibrator itself, so detaching the unit must not silence it.
TEST(WithoutUnitTest, CalibratorStillAnswers)
{
    DeviceModel::Config config;
    config.autoUnit = false;
    DeviceModel model(config, kStartMs);
    const auto answer = model.Handle(Frame{0x5C, {}}, kStartMs);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->data, WireText::Parse("06 00 s:NimboCal"));
}

TEST(CommandTableTest, ClockReadGivesLocalTimeFieldsWithSundayOne)
{
    DeviceModel model(DeviceModel::Config{}, kStartMs);
    // The model reads the host's clock, not kStartMs. Taking the time on both sides of the request
    // brackets the second it can have seen.
    const std::time_t before = std::time(nullptr);
    const auto answer = model.Handle(Frame{0x96, {}}, kStartMs);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->data.size(), 9u);
    EXPECT_EQ(answer->data[0], 0x06);

    bool matched = false;
    // Tries each second of the bracket, since the clock may tick between the calls; one match is
    // enough.
    for (std::time_t t = before; t <= after; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        // The struct tm fields need shifting: weekday and month count from 0 there and from 1 on
        // the wire, and tm_year counts from 1900 while the wire sends years since 2000. Tuesday, 5
        // March 2024 has tm_wday 2, tm_mon 2 and tm_year 124, and ends in 03 05 03 18.
        const nimbosim::Bytes expected{0x06, 0x00, uint8_t(local.tm_sec), uint8_t(local.tm_min), uint8_t(local.tm_hour),
                                       uint8_t(local.tm_wday + 1), uint8_t(local.tm_mday), uint8_t(local.tm_mon + 1),
                                       uint8_t(local.tm_year - 100)};
        matched = matched || answer->data == expected;
    }
    EXPECT_TRUE(matched) << nimbosim::ByteCodec::ToHex(answer->data);
}

} // namespace
