/*
 * Checks how a DeviceInfo record judges the automatic unit's clock, formats its lag, goes back to
 * its defaults and hands out a snapshot. Two parameterized suites run ClockWantsSetting through
 * case tables: one varies the lag, the other which of the two times is valid. The lag is
 * autoClockReadAt, the PC's time of the reading, minus autoClock. Each test fills a record of its
 * own by hand, so no device is needed and no state passes between tests.
 */
#include "calibrator/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct LagCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    bool autoPresent;
    long lagMs; // PC time of the reading minus the unit's clock
    bool behind;
};

class ClockLagTest : public testing::TestWithParam<LagCase>
{
};

TEST_P(ClockLagTest, QuestionOnlyWhenMoreThan30WholeSecondsBehind)
{
    const LagCase& c = GetParam();
    DeviceInfo info;
    info.autoPresent = c.autoPresent;
    info.autoClock = wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9);
    // The PC time is built from the unit's clock, so a positive lagMs puts the unit behind and the
    // result does not depend on when the test runs.
    info.autoClockReadAt = info.autoClock + wxTimeSpan::Milliseconds(c.lagMs);
    EXPECT_EQ(info.ClockWantsSetting(30), c.behind);
}

// The limit itself is still accepted and the lag is cut to whole seconds: 30999 ms counts as 30 s,
// while 31000 ms is 31 s and asks for setting. A unit running ahead gives a negative lag, which
// never exceeds the limit. An absent unit wants nothing, even at 40 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockLagTest,
    testing::Values(LagCase{"Behind40s", true, 40000, true},
                    LagCase{"Ahead40s", true, -40000, false},
                    LagCase{"Behind30s", true, 30000, false},
                    LagCase{"Behind30sAndMilliseconds", true, 30999, false},
                    LagCase{"Behind31s", true, 31000, true},
                    LagCase{"UnitAbsent", false, 40000, false}),
    [](const testing::TestParamInfo<LagCase>& info) { return std::string(info.param.name); });

// Which of the two clock times a device read left valid.
struct ReadingCase
{
    const char* name;
    bool autoPresent;
    bool clockValid;
    bool readAtValid;
    bool lost;
    bool wantsSetting;
};

class ClockReadingTest : public testing::TestWithParam<ReadingCase>
{
};

TEST_P(ClockReadingTest, ALostClockWantsSettingAClockNotReadDoesNot)
{
    const ReadingCase& c = GetParam();
    DeviceInfo info;
    info.autoPresent = c.autoPresent;
    // A time left unassigned stays invalid, which stands for one the read did not deliver.
    if (c.clockValid)
        info.autoClock = wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9);
    if (c.readAtValid)
        info.autoClockReadAt = wxDateTime(5, wxDateTime::Mar, 2024, 15, 7, 9);
    EXPECT_EQ(info.ClockLost(), c.lost);
    EXPECT_EQ(info.ClockWantsSetting(30), c.wantsSetting);
}

// A read time without a unit time means the clock is lost; with neither, nothing was read and
// nothing is lost. ClockLost ignores autoPresent but ClockWantsSetting does not, hence the absent
// unit's true and false. BothTimes lags by one hour, 3600 s against the limit of 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockReadingTest,
    testing::Values(ReadingCase{"AnsweredNoDate", true, false, true, true, true},
                    ReadingCase{"AnsweredNoDateUnitAbsent", false, false, true, true, false},
                    ReadingCase{"NotRead", true, false, false, false, false},
                    ReadingCase{"ClockWithoutReadTime", true, true, false, false, false},
                    ReadingCase{"BothTimes", true, true, true, false, true}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

TEST(DeviceInfo, LagIsFormattedInDaysHoursMinutesSeconds)
{
    DeviceInfo info;
    info.autoClock = wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9);
    // 26 hours carry over into 1 day and 2 hours. Days are not padded, the other parts have two
    // digits.
    info.autoClockReadAt = info.autoClock + wxTimeSpan(26, 3, 4);
    EXPECT_EQ(info.FormatClockLag().utf8_string(), "1 Tage 02 Stunden 03 Minuten 04 Sekunden");
}

TEST(DeviceInfo, ResetRestoresTheValuesBeforeAnyRead)
{
    // Every field checked below is first moved off its default, otherwise one that Reset forgot
    // would still pass.
    DeviceInfo info;
    info.autoPresent = true;
    info.modeRangeSupported = false;
    info.calMode = false;
    info.tempUnitC = false;
    info.devFW = "X1.0";
    info.devFWVersion.Parse("2.10");
    info.humidity = DBL_MAX;
    info.autoClock = wxDateTime::Now();
    info.messages.push_back({DeviceInfo::Message::Calibrator, 0x20});
    info.humCalTable.push_back({10, 11, 12});
    info.humidityRequested = true;
    info.Reset();
    EXPECT_FALSE(info.autoPresent);
    EXPECT_TRUE(info.modeRangeSupported);
    EXPECT_TRUE(info.calMode);
    EXPECT_TRUE(info.tempUnitC);
    EXPECT_TRUE(info.devFW.empty());
    EXPECT_EQ(info.devFWVersion.GetMajor(), 0);
    EXPECT_EQ(info.devFWVersion.GetMinor(), 0);
    EXPECT_EQ(info.humidity, 0);
    EXPECT_FALSE(info.autoClock.IsValid());
    EXPECT_TRUE(info.messages.empty());
    EXPECT_TRUE(info.humCalTable.empty());
    EXPECT_FALSE(info.humidityRequested);
}

// A measurement file records the calibrator it ran on: every field from its
// own, the automatic unit's apart from the calibrator's.
TEST(DeviceInfo, SnapshotTakesTheFieldsAMeasurementFileRecords)
{
    // The strings and offsets all differ, so two swapped fields cannot go unnoticed. The offsets
    // are exact binary fractions and can be compared with EXPECT_EQ.
    DeviceInfo info;
    info.calMode = false;
    info.tempUnitC = false;
    info.devSerNr = "N-1001";
    info.devType = "Nimbo 2";
    info.devEl1 = "E3";
    info.devFW = "X2.10";
    info.autoDevSerNr = "A-77";
    info.autoDevType = "Auto 1";
    info.autoDevEl1 = "E9";
    info.autoDevFW = "A1.04";
    info.offsP1 = 0.25;
    info.offsP2 = -0.5;
    info.offsT = 0.125;
    const CalibratorSnapshot snapshot = info.Snapshot();
    EXPECT_FALSE(snapshot.calMode);
    EXPECT_FALSE(snapshot.tempUnitC);
    EXPECT_EQ(snapshot.devSerNr, "N-1001");
    EXPECT_EQ(snapshot.devType, "Nimbo 2");
    EXPECT_EQ(snapshot.devEl1, "E3");
    EXPECT_EQ(snapshot.devFW, "X2.10");
    EXPECT_EQ(snapshot.autoDevSerNr, "A-77");
    EXPECT_EQ(snapshot.autoDevType, "Auto 1");
    EXPECT_EQ(snapshot.autoDevEl1, "E9");
    EXPECT_EQ(snapshot.autoDevFW, "A1.04");
    EXPECT_EQ(snapshot.offsP1, 0.25);
    EXPECT_EQ(snapshot.offsP2, -0.5);
    EXPECT_EQ(snapshot.offsT, 0.125);
    EXPECT_TRUE(DeviceInfo().Snapshot().calMode) << "as the calibrator is before any read";
}

} // namespace
