/*
 * Tests the chart of a run, which holds set points, humidity and one series of samples per device,
 * all placed in seconds from the start. It is filled in three ways here: by direct calls, from a
 * MeasDocument through FromDocument, and live by a MeasRun that reports changes to its host. The
 * live tests move time by hand through FakeRunHost, so the expected seconds are sums of the
 * Advance calls. Clear sets the device list, and readings are then addressed by their index in it.
 */
#include "run/RunChart.h"

#include "FakeRunHost.h"
#include "TempDir.h"
#include "run/MeasRun.h"
#include "run/PointColumns.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace {

Candidate Named(const wxString& name, const wxString& serial = wxString(), const wxString& unit = wxString())
{
    Candidate candidate;
    candidate.Name = name;
    candidate.SerialNo = serial;
    candidate.UnitPort = unit;
    return candidate;
}

struct NameCase
{
    Candidate candidate;
    int index;
    const char* name;
};

class RunChartNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(RunChartNameTest, ADeviceIsNamedByItsNumberAndFirstGivenText)
{
    EXPECT_EQ(RunChart::DeviceName(GetParam().candidate, GetParam().index), GetParam().name);
}

// The number is index + 1 and the text is the first of name, serial number and unit that is not
// blank. At index 1 the name of two spaces is skipped, which gives "2 A17"; with nothing given the
// number stands alone, without a trailing space.
INSTANTIATE_TEST_SUITE_P(Texts, RunChartNameTest,
                         testing::Values(NameCase{Named("HygroLog", "A17", "2"), 0, "1 HygroLog"},
                                         NameCase{Named("  ", "A17", "2"), 1, "2 A17"},
                                         NameCase{Named("", "", "3"), 2, "3 3"},
                                         NameCase{Named(""), 3, "4"}));

struct ValueCase
{
    double value;
    bool plotted;
};

class RunChartValueTest : public testing::TestWithParam<ValueCase>
{
};

// The run's rule: what the run would not take as a reading is not drawn.
TEST_P(RunChartValueTest, OnlyRealValuesArePlotted)
{
    RunChart chart;
    chart.Clear({Named("a")});
    chart.AddReading(0, 10, GetParam().value);
    chart.AddHumidity(10, GetParam().value);
    EXPECT_EQ(chart.GetDevices()[0].samples.size(), GetParam().plotted ? 1u : 0u);
    EXPECT_EQ(chart.GetHumidity().size(), GetParam().plotted ? 1u : 0u);
    EXPECT_EQ(chart.IsEmpty(), !GetParam().plotted);
}

// 0.01 is still drawn and 0.009 already falls out. NaN needs its own case because every ordered
// comparison with it is false, so a check written as value < 0.01 would let it through.
INSTANTIATE_TEST_SUITE_P(Limits, RunChartValueTest,
                         testing::Values(ValueCase{50.0, true}, ValueCase{0.01, true}, ValueCase{0.009, false},
                                         ValueCase{0, false}, ValueCase{-3, false}, ValueCase{DBL_MAX, false},
                                         ValueCase{std::numeric_limits<double>::infinity(), false},
                                         ValueCase{std::nan(""), false}));

TEST(RunChartTest, KeepsAWholeDayOfReadingsPerDeviceAndClearsForTheNextRun)
{
    RunChart chart;
    chart.Clear({Named("a"), Named("b")});
    chart.AddSetpoint(0, 50, 1);
    // One reading every 4 seconds: the last index, 19999, lands at 79996 s, a little over 22
    // hours. The exact sizes below show that no sample is dropped or thinned out.
    for (int index = 0; index < 20000; ++index) {
        chart.AddReading(0, index * 4.0, 50 + (index % 7) * 0.1);
        chart.AddReading(1, index * 4.0, 49.5);
    }
    chart.AddReading(2, 5, 50) /* no such device */;
    ASSERT_EQ(chart.GetDevices()[0].samples.size(), 20000u);
    EXPECT_EQ(chart.GetDevices()[1].samples.size(), 20000u);
    EXPECT_DOUBLE_EQ(chart.GetDevices()[0].samples.back().seconds, 79996);
    EXPECT_DOUBLE_EQ(chart.GetEnd(), 79996);

    chart.Clear({Named("c")});
    EXPECT_TRUE(chart.IsEmpty());
    EXPECT_TRUE(chart.GetSetpoints().empty());
    ASSERT_EQ(chart.GetDevices().size(), 1u);
    EXPECT_EQ(chart.GetDevices()[0].name, "1 c");
    EXPECT_EQ(chart.GetEnd(), 0);
}

TEST(RunChartTest, AMeasurementFileShowsItsPointsAtTheirTimes)
{
    MeasDocument document;
    document.DateTimeStart = wxDateTime(17, wxDateTime::May, 2024, 14, 0, 0);
    document.DateTimeEnd = wxDateTime(17, wxDateTime::May, 2024, 15, 30, 0);
    document.Candidates = {Named("a"), Named("b")};
    const auto at = [&](int minutes) { return document.DateTimeStart + wxTimeSpan::Minutes(minutes); };
    MeasPoint first;
    first.RH = 50;
    first.DateTimeStart = at(0);
    first.DateTimeEnd = at(40);
    first.NimboRH = 50.2;
    // The second device has no reading at the first point, so its series gets one sample where the
    // first device gets two.
    first.Values = {{50.5, 0.3}, {DBL_MAX, DBL_MAX}};
    MeasPoint second = first;
    second.RH = 30;
    second.DateTimeStart = at(40);
    second.DateTimeEnd = at(90);
    second.NimboRH = 30.1;
    second.Values = {{30.4, 0.3}, {29.8, -0.3}};
    // This point has a set value but no start time, so it must not appear among the set points.
    MeasPoint never;
    never.RH = 70;
    document.Points = {first, second, never};

    const RunChart chart = RunChart::FromDocument(document, 1.5);
    ASSERT_EQ(chart.GetSetpoints().size(), 2u);
    // Set points sit at the start of their point: 40 minutes are 2400 s. Measured values sit at
    // its end, so the first humidity is also at 2400 s and the second point's readings are at 90
    // minutes, 5400 s.
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[1].seconds, 2400);
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[1].value, 30);
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[1].tolerance, 1.5);
    ASSERT_EQ(chart.GetHumidity().size(), 2u);
    EXPECT_DOUBLE_EQ(chart.GetHumidity()[0].seconds, 2400);
    EXPECT_DOUBLE_EQ(chart.GetHumidity()[1].value, 30.1);
    ASSERT_EQ(chart.GetDevices().size(), 2u);
    EXPECT_EQ(chart.GetDevices()[0].samples.size(), 2u);
    ASSERT_EQ(chart.GetDevices()[1].samples.size(), 1u) << "the missing reading is not drawn";
    EXPECT_DOUBLE_EQ(chart.GetDevices()[1].samples[0].seconds, 5400);
    EXPECT_DOUBLE_EQ(chart.GetDevices()[1].samples[0].value, 29.8);
    EXPECT_DOUBLE_EQ(chart.GetEnd(), 5400);
}

TEST(RunChartTest, AConfigurationWithoutARunShowsNothing)
{
    MeasDocument document;
    document.Candidates = {Named("a")};
    // Points without times leave the chart empty, while the device is still listed.
    document.Points.resize(3);
    const RunChart chart = RunChart::FromDocument(document, 1);
    EXPECT_TRUE(chart.IsEmpty());
    EXPECT_EQ(chart.GetDevices().size(), 1u);
}

// The run feeds its chart and tells the page each time.
class RunChartFeedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host->run = &run;
        run.ResizePoints(2, 1);
        run.EditPoint(0, PointColumns::SetRH, 50);
        run.EditPoint(0, PointColumns::StabTime, 60);
        run.EditPoint(1, PointColumns::SetRH, 30);
        run.EditPoint(1, PointColumns::StabTime, 60);
        options.dataFolder = data.Path();
        // The run removes the file of an unfinished run it saved.
        host->onSave = [](const wxString& path) { WriteBytes(path, "saved"); };
        options.startTolerance = 2;
        Candidate analog = Named("logger", "", "1");
        analog.OutputKind = Candidate::KIND_ANALOG;
        analog.RangeCode = 300;
        options.candidates = {analog};
    }

    TempDir data;
    // Must stay declared before run, which takes a reference to the host when it is constructed
    // and is destroyed first.
    std::unique_ptr<FakeRunHost> host = std::make_unique<FakeRunHost>(2, 1);
    MeasRun run{*host, RunClock([this] { return host->Now(); })};
    RunOptions options;
};

TEST_F(RunChartFeedTest, ReadingsHumidityAndSetpointsReachTheChart)
{
    run.Start(options);
    const RunChart& chart = run.GetChart();
    ASSERT_EQ(chart.GetSetpoints().size(), 1u);
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[0].value, 50);
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[0].tolerance, 2);
    EXPECT_EQ(chart.GetDevices()[0].name, "1 logger");
    int changes = host->chartChanges;
    EXPECT_GT(changes, 0);

    host->Advance(3);
    run.OnHumidity(49.5);
    host->Advance(2);
    // Of these four values only the first is drawn: the others are a missing value, one with a
    // nonzero second argument and one below 0.01.
    run.OnCandidateValue({1, 3, 0}, 0, 49.0);
    run.OnCandidateValue({1, 3, 0}, 0, DBL_MAX);
    run.OnCandidateValue({1, 3, 0}, 0x32, 12.0);
    run.OnCandidateValue({1, 3, 0}, 0, 0.005);
    ASSERT_EQ(chart.GetHumidity().size(), 1u);
    EXPECT_DOUBLE_EQ(chart.GetHumidity()[0].seconds, 3);
    ASSERT_EQ(chart.GetDevices()[0].samples.size(), 1u) << "only the real reading";
    EXPECT_DOUBLE_EQ(chart.GetDevices()[0].samples[0].seconds, 5);
    EXPECT_DOUBLE_EQ(chart.GetDevices()[0].samples[0].value, 49.0);
    // One change for the humidity and one for the accepted reading; the refused values do not
    // notify the host.
    EXPECT_EQ(host->chartChanges, changes + 2);

    host->Advance(60);
    run.OnRefTemperature(23.5);
    run.Tick();
    run.CompletePoint(false);
    ASSERT_EQ(chart.GetSetpoints().size(), 2u);
    // 3 + 2 + 60 seconds have passed when completing the first point opens the second.
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[1].seconds, 65);
    EXPECT_DOUBLE_EQ(chart.GetSetpoints()[1].value, 30);

    host->Advance(100);
    changes = host->chartChanges;
    run.End(RunEndReason::Aborted);
    // 65 + 100 seconds: no sample arrived after the second set point, so ending the run must
    // itself carry the chart on to 165.
    EXPECT_DOUBLE_EQ(chart.GetEnd(), 165) << "the last set point reaches the run's end";
    EXPECT_GT(host->chartChanges, changes);
    EXPECT_FALSE(chart.IsEmpty()) << "the chart stays until the next start";

    run.Start(options);
    EXPECT_TRUE(chart.GetHumidity().empty());
    EXPECT_TRUE(chart.GetDevices()[0].samples.empty());
    EXPECT_EQ(chart.GetSetpoints().size(), 1u);
}

TEST_F(RunChartFeedTest, ALoadedFileIsShownOnlyOutsideARun)
{
    MeasDocument document;
    document.DateTimeStart = host->Now();
    document.Candidates = options.candidates;
    MeasPoint point;
    point.RH = 70;
    point.DateTimeStart = host->Now();
    document.Points = {point};
    run.ShowDocumentChart(document, 1);
    ASSERT_EQ(run.GetChart().GetSetpoints().size(), 1u);
    EXPECT_DOUBLE_EQ(run.GetChart().GetSetpoints()[0].value, 70);

    run.Start(options);
    const int changes = host->chartChanges;
    // During a run this call must leave both the chart and the host's counter alone: 50 is the set
    // point of the run, 70 would be the file's.
    run.ShowDocumentChart(document, 1);
    EXPECT_DOUBLE_EQ(run.GetChart().GetSetpoints()[0].value, 50);
    EXPECT_EQ(host->chartChanges, changes);
}

} // namespace
