/*
 * Checks the table of job kinds and the jobs the Job factories build, without a worker or a port.
 * A kind leads through NimboJob::Find to its row, which holds the handler, the event and the flags
 * for reporting and showing a result. A job carries its arguments in args; ArgsText and Describe
 * turn them into text, and Get returns the parsed calibration table. The number 13 serves as a
 * kind that has no row.
 */
#include "calibrator/NimboJob.h"

#include "calibrator/NimboEvents.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(NimboJob, TextsKeepTheDegreeSign)
{
    // Wide literals with an escaped sign keep the expected text independent of this file's
    // encoding and of the locale.
    EXPECT_EQ(NimboJob::ProgressText(NimboJob::TempUnitC), wxString(L"Schalte auf Temperatur-Einheit \u00B0C..."));
    EXPECT_EQ(NimboJob::ErrorText(NimboJob::TempUnitF),
              wxString(L"FEHLER beim Umschalten auf Temperatur-Einheit \u00B0F!"));
}

TEST(NimboJob, KindsWithoutTextsGiveEmptyTexts)
{
    // Reconnect has a row but no texts, 13 has no row at all; both must give an empty string.
    EXPECT_TRUE(NimboJob::ProgressText(NimboJob::Reconnect).empty());
    EXPECT_TRUE(NimboJob::ErrorText(NimboJob::Reconnect).empty());
    EXPECT_TRUE(NimboJob::ProgressText(13).empty());
}

// Every row can run and is found by its kind; what the application posts to
// the windows it is told, and what shows an outcome has an error text.
TEST(NimboJob, EveryRowOfTheTableIsComplete)
{
    std::set<int> kinds;
    for (const NimboJob::Spec& spec : NimboJob::Rows()) {
        SCOPED_TRACE(spec.name);
        EXPECT_TRUE(kinds.insert(spec.kind).second) << "one row a kind";
        // Compares addresses: Find must return the row in the table itself, not a copy. If two
        // rows shared a kind, one of them would fail here as well.
        EXPECT_EQ(NimboJob::Find(spec.kind), &spec);
        EXPECT_NE(spec.handler, nullptr);
        // The reverse does not hold: DeviceData is reported but has no event.
        if (spec.event) {
            EXPECT_TRUE(spec.reported);
        }
        if (spec.showsOutcome && !spec.withoutPort) {
            EXPECT_NE(spec.error, nullptr);
        }
    }
    // Has to be changed together with the table when a row is added or removed.
    EXPECT_EQ(kinds.size(), 26u);
    EXPECT_EQ(NimboJob::Find(13), nullptr);
}

// The windows learn of each result through the row's event; the device data
// and the messages go to the application alone.
TEST(NimboJob, ResultsReachTheirEvents)
{
    const struct {
        int kind;
        // Null for a kind whose row names no event.
        const wxEventTypeTag<NimboResultEvent>* event;
    } cases[] = {
        {NimboJob::Humidity, &wxEVT_NIMBO_HUMIDITY},
        {NimboJob::CandidateValue, &wxEVT_NIMBO_CANDIDATE_VALUE},
        {NimboJob::ReadAnalogCalMode, &wxEVT_NIMBO_ANALOG_CAL_MODE},
        {NimboJob::WriteAnalogCalMode, &wxEVT_NIMBO_WRITE_DONE},
        {NimboJob::ResetHumidityCal, &wxEVT_NIMBO_WRITE_DONE},
        {NimboJob::PressureAdjust, &wxEVT_NIMBO_PRESSURE_ADJUST},
        {NimboJob::DeviceData, nullptr},
        {NimboJob::SetDac, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Ends the test here, as the next line would dereference a null row.
        ASSERT_NE(NimboJob::Find(c.kind), nullptr);
        EXPECT_EQ(NimboJob::Find(c.kind)->event, c.event);
    }
    EXPECT_TRUE(NimboJob::Find(NimboJob::DeviceData)->reported);
    EXPECT_FALSE(NimboJob::Find(NimboJob::SetDac)->reported);
}

// The log names a job's arguments as they always stood; a test's record
// names the kind.
TEST(NimboJob, ArgumentsAsTheLogAndTheRecordOfJobsShowThem)
{
    // The log gives a double six decimals, the description only the digits it needs: 40 becomes
    // 40.000000 and 40. Integers and texts look the same in both, and true is 1. A table's text is
    // kept as given, with its decimal comma and last semicolon.
    const struct {
        NimboJob job;
        const char* logged;
        const char* described;
    } cases[] = {
        {Job::Humidity(), "", "Humidity"},
        {Job::HumiditySetpoint(40), "40.000000", "HumiditySetpoint 40"},
        {Job::SetDac(0, 0, -0.1), "0;0;-0.100000", "SetDac 0;0;-0.1"},
        {Job::CandidateValue(1, 1, 7), "1;1;7", "CandidateValue 1;1;7"},
        {Job::ModeRange(2, 3), "2;3", "ModeRange 2;3"},
        {Job::WriteMonitorSetpoint(30, 1), "30.000000;1", "WriteMonitorSetpoint 30;1"},
        {Job::WriteAnalogCalMode(true), "1", "WriteAnalogCalMode 1"},
        {Job::Reconnect("COM3"), "COM3", "Reconnect COM3"},
        {Job::WriteHumCalTable("0;0;0;15;15,2;15.1;"), "0;0;0;15;15,2;15.1;", "WriteHumCalTable 0;0;0;15;15,2;15.1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described);
        EXPECT_EQ(c.job.ArgsText(), c.logged);
        EXPECT_EQ(c.job.Describe(), c.described);
    }
}

TEST(NimboJob, ATableIsReadIntoTriplesOnceWhenItIsRequested)
{
    // Nine numbers make three points. Only semicolons separate values; the comma in 15,2 is a
    // decimal sign and gives 15.2.
    const NimboJob::Table table = Job::WriteHumCalTable("0;0;0;15;15,2;15.1;100;100;100").Get<NimboJob::Table>();
    EXPECT_TRUE(table.complete);
    EXPECT_EQ(table.points, (std::vector<DeviceInfo::HumCalPoint>{{0, 0, 0}, {15, 15.2, 15.1}, {100, 100, 100}}));

    // Five numbers fill one point and leave two over, so the table is incomplete.
    EXPECT_FALSE(Job::WriteHumCalTable("10;10.5;10;50;50.2").Get<NimboJob::Table>().complete);
    // An empty text leaves nothing over and therefore counts as complete, with no points.
    const NimboJob::Table empty = Job::WriteHumCalTable("").Get<NimboJob::Table>();
    EXPECT_TRUE(empty.complete);
    EXPECT_TRUE(empty.points.empty());
}

TEST(NimboJob, OnlyTheSameArgumentsMakeTheSameJob)
{
    EXPECT_EQ(Job::CandidateValue(1, 3, 0).args, Job::CandidateValue(1, 3, 0).args);
    EXPECT_NE(Job::CandidateValue(1, 3, 0).args, Job::CandidateValue(1, 3, 1).args);
    // A missing third argument is not the same as a third argument of zero.
    EXPECT_NE(Job::ModeRange(1, 3).args, Job::CandidateValue(1, 3, 0).args);
}

} // namespace
