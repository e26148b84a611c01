/*
 * Drives a MeasRun through whole measurements against FakeRunHost, on a clock that moves when a
 * test advances it. Begin makes host and run, fills in two points and starts; Ticks and Stabilise
 * then let time pass. Readings are handed in as the devices would give them, through OnHumidity,
 * OnRefTemperature, OnCandidateValue and OnDigitalValue. What the run made of them is read from
 * its getters and from the host's records of jobs, boxes, saves and cell texts. Fixtures derived
 * from the main one add the limits of the tolerance band and Modbus devices.
 */
#include "run/MeasRun.h"

#include "FakeRunHost.h"
#include "TempDir.h"
#include "run/MeasLog.h"
#include "run/PointCells.h"
#include "run/PointColumns.h"
#include "run/PointValue.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A default-made candidate is the manual kind. Its reading comes from Edit, as if typed, and it
// does not let a point complete by itself.
Candidate Manual()
{
    return Candidate();
}

// Requests for such a candidate carry unit, range and index in the list: Analog(1, 300) in first
// place is {1, 3, 0}, Analog(2, 600) in second place is {2, 6, 1}.
Candidate Analog(int unit, int range = 300)
{
    Candidate candidate;
    candidate.OutputKind = Candidate::KIND_ANALOG;
    candidate.RangeCode = range;
    candidate.UnitPort = wxString::Format("%d", unit);
    return candidate;
}

// Two points, 50 %RH for 900 s and 30 %RH for 60 s.
class MeasRunTest : public testing::Test
{
protected:
    // A test may call this repeatedly: host and run are made anew, while options keep what the
    // test has set, apart from the three fields taken from the arguments. Other options must
    // therefore be set before the call.
    void Begin(std::vector<Candidate> candidates, bool autoTake = false, bool autoSetting = false)
    {
        const int count = static_cast<int>(candidates.size());
        host = std::make_unique<FakeRunHost>(2, count);
        // The run gets the host and a clock that asks the host for the time, so the host has to be
        // made first.
        run = std::make_unique<MeasRun>(*host, RunClock([this] { return host->Now(); }));
        // The host reads cell texts through this pointer, so it must be set before the resizing
        // and the edits below can report a cell.
        host->run = run.get();
        run->ResizePoints(2, count);
        Edit(0, PointColumns::SetRH, "50");
        Edit(0, PointColumns::StabTime, "900");
        Edit(1, PointColumns::SetRH, "30");
        Edit(1, PointColumns::StabTime, "60");
        // A made-up folder will do, because the host records the path of a save and writes nothing
        // itself.
        if (options.dataFolder.empty())
            options.dataFolder = "/data";
        options.candidates = std::move(candidates);
        options.autoTake = autoTake;
        options.autoSetting = autoSetting;
        run->Start(options);
    }

    // Seconds pass on the clock and on the window's one-second timer; the
    // calibrator answers its temperature poll every three seconds unless it
    // is gone.
    void Ticks(int seconds, bool answering = true)
    {
        for (int i = 0; i < seconds; ++i) {
            host->Advance(1);
            // The answer comes in the third, sixth and ninth second of a call, ahead of that
            // second's tick. The count begins anew with each call, so Ticks(1) brings no answer
            // even with answering left on.
            if (answering && i % MeasRun::kPollSeconds == MeasRun::kPollSeconds - 1)
                run->OnRefTemperature(23.5);
            run->Tick();
        }
    }

    // The set point is reached and its countdown runs out.
    void Stabilise()
    {
        // The temperature is given too, since a point without one is held or asked about at
        // completion.
        run->OnRefTemperature(23.5);
        // This is the set point of the first point; the second one needs 30 and has to be
        // stabilised by hand.
        run->OnHumidity(50.0);
        Ticks(run->GetRemaining());
        // A failed ASSERT leaves just this helper: the test is marked as failed but goes on after
        // the call.
        ASSERT_TRUE(run->IsStabilisationElapsed());
    }

    // The operator types a cell's text.
    void Edit(int row, int col, const wxString& text)
    {
        // The parser takes a comma as well as a point, so "50,25" is 50.25, and an empty text
        // takes a reading away again.
        double value = 0;
        ASSERT_TRUE(PointValue::Parse(text, value)) << text;
        run->EditPoint(row, col, value);
    }

    // Finds the text anywhere in the record, so a test that cares when a request was made clears
    // host->jobs first.
    bool Requested(const std::string& job) const
    {
        return std::ranges::find(host->jobs, job) != host->jobs.end();
    }

    // Declared before the run so that it is destroyed after it, as members go in reverse order and
    // the run works on this host.
    std::unique_ptr<FakeRunHost> host;
    std::unique_ptr<MeasRun> run;
    RunOptions options;
};

struct BandCase
{
    double humidity;
    bool starts;
    const char* shown;
};

class MeasRunBandTest : public MeasRunTest, public testing::WithParamInterface<BandCase>
{
};

TEST_P(MeasRunBandTest, CountdownStartsOnlyInsideTheTolerance)
{
    Begin({Manual()});
    run->OnHumidity(GetParam().humidity);
    // Waiting and counting down exclude each other: 49.1 leaves the waiting phase with the full
    // 900 s ahead, 48.9 goes on waiting with nothing left to count.
    EXPECT_EQ(run->IsWaiting(), !GetParam().starts);
    EXPECT_EQ(run->GetRemaining(), GetParam().starts ? 900 : 0);
    EXPECT_EQ(host->rows[0][PointColumns::RefRH], GetParam().shown);
}

// The set point is 50 and the band reaches 1 %RH to each side. A humidity outside it starts
// nothing but is still shown, as 48.9 is. DBL_MAX means a failed read, which starts nothing and
// leaves the cell empty.
INSTANTIATE_TEST_SUITE_P(Limits, MeasRunBandTest,
                         testing::Values(BandCase{49.1, true, "49.1"}, BandCase{48.9, false, "48.9"},
                                         BandCase{50.9, true, "50.9"}, BandCase{51.1, false, "51.1"},
                                         // The band's edges belong to it.
                                         BandCase{49.0, true, "49"}, BandCase{51.0, true, "51"},
                                         BandCase{DBL_MAX, false, ""}));

// The phase of the run after each way through a point: set point reached
// or not, countdown elapsed or not, completed, ended.
TEST_F(MeasRunTest, ThePhaseFollowsThePoint)
{
    using Phase = MeasRun::Phase;
    const struct {
        const char* way;
        std::function<void()> steps;
        Phase phase;
        int point;
    } cases[] = {
        {"started", [] {}, Phase::Waiting, 0},
        {"outside the band", [this] { run->OnHumidity(47); }, Phase::Waiting, 0},
        {"set point reached", [this] { run->OnHumidity(50); }, Phase::Stabilising, 0},
        {"a second short",
         [this] {
             run->OnHumidity(50);
             Ticks(899);
         },
         Phase::Stabilising, 0},
        {"countdown elapsed",
         [this] {
             run->OnHumidity(50);
             Ticks(900);
         },
         Phase::Stabilised, 0},
        {"drift after it",
         [this] {
             run->OnHumidity(50);
             Ticks(900);
             run->OnHumidity(40);
         },
         Phase::Stabilised, 0},
        {"completion refused",
         [this] {
             run->OnHumidity(50);
             Ticks(900);
             // The host answers no by default, so the question about the empty reading keeps the
             // run at point 0.
             run->CompletePoint(false);
         },
         Phase::Stabilised, 0},
        {"completed",
         [this] {
             run->OnHumidity(50);
             Ticks(900);
             host->answerYes = true;
             run->CompletePoint(false);
         },
         Phase::Waiting, 1},
        {"completed while stabilising",
         [this] {
             // Completing by hand does not need the countdown to be over: with a yes the run moves
             // on after any time.
             run->OnHumidity(50);
             host->answerYes = true;
             run->CompletePoint(false);
         },
         Phase::Waiting, 1},
        {"last point completed",
         [this] {
             host->answerYes = true;
             run->CompletePoint(false);
             // This completes the last point, so the run ends. The current point stays at 1 and
             // does not run past the end.
             run->CompletePoint(false);
         },
         Phase::Idle, 1},
        {"aborted while stabilising",
         [this] {
             run->OnHumidity(50);
             run->End(RunEndReason::Aborted);
         },
         Phase::Idle, 0},
        {"time limit",
         [this] {
             host->Advance(600);
             run->OnHumidity(40);
         },
         Phase::Idle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // The steps reach host and run through this, so they must be called after Begin has made
        // new ones for the case.
        Begin({Manual()});
        c.steps();
        EXPECT_EQ(run->GetPhase(), c.phase);
        EXPECT_EQ(run->GetCurrentPoint(), c.point);
        // The three questions must agree with the phase in each case, so that none of them can
        // drift away from it.
        EXPECT_EQ(run->IsRunning(), c.phase != Phase::Idle);
        EXPECT_EQ(run->IsWaiting(), c.phase == Phase::Waiting);
        EXPECT_EQ(run->IsStabilisationElapsed(), c.phase == Phase::Stabilised);
    }
}

// The run's points are the grid's values: a reading is kept as a number,
// not as the text the grid shows, and the deviation follows the operator's
// edit; the file's points have no empty entries.
TEST_F(MeasRunTest, ThePointsHoldTheValuesAsNumbers)
{
    Begin({Analog(1), Manual()});
    run->OnHumidity(50.0000004);
    // Five seconds is the default interval, so the first reading cycle has begun and its read can
    // be answered. Ticks has also handed in 23.5 on the way, which the next line replaces.
    Ticks(5);
    run->OnRefTemperature(23.45678);
    // The request that is answered comes first, then the device's code, where 0 is a good read,
    // then the value.
    run->OnCandidateValue({1, 3, 0}, 0, 49.8765432);
    // The reference is used across the edits below, so these must change the points in place.
    const MeasPoint& point = run->GetPoints()[0];
    EXPECT_EQ(point.NimboTemp, 23.45678);
    EXPECT_EQ(point.NimboRH, 50.0000004);
    EXPECT_EQ(point.Values[0].CdtRH, 49.8765432);
    // Comparing doubles exactly works here because both sides are the same subtraction of the same
    // numbers.
    EXPECT_EQ(point.Values[0].DeviationRH, 49.8765432 - 50.0000004);
    EXPECT_EQ(point.Values[1].CdtRH, DBL_MAX);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "49.8765");

    Edit(0, PointColumns::Reading(1), "50,25");
    EXPECT_EQ(point.Values[1].CdtRH, 50.25);
    // The exact difference is 50.25 - 50.0000004 = 0.2499996, which the grid rounds to 0.25.
    EXPECT_EQ(host->rows[0][PointColumns::Deviation(1)], "0.25");
    Edit(0, PointColumns::Reading(1), "");
    EXPECT_EQ(point.Values[1].DeviationRH, DBL_MAX);
    EXPECT_EQ(host->rows[0][PointColumns::Deviation(1)], "");

    // The sign of a maximum deviation is dropped for the file: -1.5 typed becomes 1.5.
    Edit(1, PointColumns::MaxDeviation, "-1.5");
    // For the file, a missing limit or time becomes 0, but a missing humidity stays DBL_MAX, so
    // that it cannot be mistaken for a measured 0.
    const std::vector<MeasPoint> file = run->DocumentPoints();
    EXPECT_EQ(file[0].MaxDeviationRH, 0) << "none given";
    EXPECT_EQ(file[1].MaxDeviationRH, 1.5);
    EXPECT_EQ(file[1].ActualStabTime, 0);
    EXPECT_EQ(file[1].NimboRH, DBL_MAX) << "not measured";
    EXPECT_EQ(file[0].RH, 50);
}

TEST_F(MeasRunTest, ResizingKeepsTheValuesThatStayAndARunMeasuresAnew)
{
    Begin({Manual()});
    Edit(0, PointColumns::Reading(0), "49.5");
    run->End(RunEndReason::Aborted);
    // The table grows in both directions: old cells keep their values, and the new point and the
    // new candidate start with DBL_MAX.
    run->ResizePoints(3, 2);
    ASSERT_EQ(run->GetPoints().size(), 3u);
    EXPECT_EQ(run->GetPointCandidates(), 2);
    EXPECT_EQ(run->GetPoints()[0].RH, 50);
    EXPECT_EQ(run->GetPoints()[0].Values[0].CdtRH, 49.5);
    EXPECT_EQ(run->GetPoints()[0].Values[1].CdtRH, DBL_MAX);
    EXPECT_EQ(run->GetPoints()[2].RH, DBL_MAX);
    EXPECT_EQ(run->GetPoints()[2].Values.size(), 2u);

    run->ResizePoints(2, 2);
    options.candidates = {Manual(), Manual()};
    // Starting empties the readings of the last run but keeps set points and times, so one plan
    // can be measured again.
    run->Start(options);
    EXPECT_EQ(run->GetPoints()[0].Values[0].CdtRH, DBL_MAX) << "the last run's reading is gone";
    EXPECT_EQ(run->GetPoints()[0].RH, 50);
    EXPECT_EQ(run->GetPoints()[1].StabTime, 60);
}

// An absurd stabilisation time counts down from the longest one the gauge can show.
TEST_F(MeasRunTest, AnAbsurdStabilisationTimeIsCutToTheLongestCountdown)
{
    Begin({Manual()});
    // The edit comes after the start and still counts, because the time is taken from the point
    // when its countdown begins.
    Edit(0, PointColumns::StabTime, "1e12");
    run->OnHumidity(50);
    EXPECT_EQ(run->GetPhase(), MeasRun::Phase::Stabilising);
    // INT_MAX / 100 is 21474836 with a 32-bit int, the largest number of seconds that still fits
    // when multiplied by 100.
    EXPECT_EQ(run->GetRemaining(), INT_MAX / 100);
    Ticks(1);
    EXPECT_EQ(run->GetRemaining(), INT_MAX / 100 - 1);
    // Minutes may have more than two digits: 21474835 s left is shown as 357913:55.
    EXPECT_EQ(host->label, wxString::Format("%02d:%02d Rest", (INT_MAX / 100 - 1) / 60, (INT_MAX / 100 - 1) % 60));
}

TEST_F(MeasRunTest, RunEndsAtTheFirstHumidityAfterTenWholeMinutes)
{
    Begin({Manual()});
    // The limit belongs to the failure: 599 s still pass and 600 s end the run.
    host->Advance(599);
    run->OnHumidity(40);
    EXPECT_TRUE(run->IsRunning());
    host->Advance(1);
    run->OnHumidity(40);
    EXPECT_FALSE(run->IsRunning());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0], "Soll-Feuchtewert wurde innerhalb 10 Minuten nicht erreicht!");
    // This is the last job of a run that ends, so a request made after it would show here.
    EXPECT_EQ(host->jobs.back(), "ModeRange 0;0");
    EXPECT_EQ(host->controls.back(), false);
}

TEST_F(MeasRunTest, TheTimeLimitHoldsWithoutAnyReading)
{
    Begin({Manual()});
    Ticks(599);
    EXPECT_TRUE(run->IsRunning());
    // This second brings neither humidity nor temperature, so it is the tick itself that finds the
    // limit reached.
    Ticks(1);
    EXPECT_FALSE(run->IsRunning());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0], "Soll-Feuchtewert wurde innerhalb 10 Minuten nicht erreicht!");
}

// The line is lost during the countdown: the "Info" box says so, the values
// read before are no longer the point's, and when the calibrator answers
// again its set point is requested once more.
TEST_F(MeasRunTest, ALostCalibratorIsShownAndItsOldValuesAreNotTaken)
{
    Begin({Analog(1), Manual()}, true, true);
    run->OnRefTemperature(23.5);
    run->OnHumidity(50);
    Ticks(5);
    run->OnCandidateValue({1, 3, 0}, 0, 49.8);
    Edit(0, PointColumns::Reading(1), "50.1");
    // The silence is counted from the latest answer, here the candidate's value at second 5 and
    // not the temperature at second 3. One second less than the limit is therefore not silent yet.
    Ticks(MeasRun::kSilenceSeconds - 1, false);
    EXPECT_FALSE(run->IsCalibratorSilent());
    Ticks(1, false);
    ASSERT_TRUE(run->IsCalibratorSilent());
    EXPECT_TRUE(host->highlighted);
    EXPECT_TRUE(host->info.StartsWith("Der Nimbo antwortet nicht")) << host->info;
    // The deviation of the typed reading goes as well, because it needs the reference humidity
    // that is no longer there.
    for (int col : {PointColumns::RefTemperature, PointColumns::RefRH, PointColumns::Reading(0),
                    PointColumns::Deviation(0), PointColumns::Deviation(1)})
        EXPECT_EQ(host->rows[0][col], "") << col;
    EXPECT_EQ(host->rows[0][PointColumns::Reading(1)], "50.1") << "the operator's reading stays";

    // The countdown goes by the clock and is not stopped by the silence, so the point becomes
    // stable without a reference value. Completion then has to ask.
    Ticks(900, false);
    ASSERT_TRUE(run->IsStabilisationElapsed());
    EXPECT_FALSE(run->CompletePoint(false));
    ASSERT_EQ(host->questions.size(), 1u);
    EXPECT_NE(host->questions[0].find("Nimbo-Messwert ungueltig!"), wxString::npos) << host->questions[0];

    // Cleared so that the set point found below is the renewed request and not the one from the
    // start.
    host->jobs.clear();
    // One humidity is enough to end the silence.
    run->OnHumidity(50.1);
    EXPECT_FALSE(run->IsCalibratorSilent());
    EXPECT_FALSE(host->highlighted);
    EXPECT_TRUE(Requested("HumiditySetpoint 50"));
}

TEST_F(MeasRunTest, GaugeAndLabelFollowTheCountdownOf900Seconds)
{
    Begin({Manual()});
    run->OnHumidity(50);
    EXPECT_EQ(host->gauge, 0);
    EXPECT_EQ(host->label, "15:00 Rest");
    Ticks(450);
    // The gauge shows the percentage that has passed and the label what is left: 450 of 900 s is
    // 50 and 07:30.
    EXPECT_EQ(host->gauge, 50);
    EXPECT_EQ(host->label, "07:30 Rest");
    EXPECT_EQ(host->rows[0][PointColumns::ActualStabTime], "450");
    EXPECT_FALSE(run->IsStabilisationElapsed());
    Ticks(450);
    EXPECT_EQ(host->gauge, 100);
    EXPECT_EQ(host->label, "00:00 Rest");
    EXPECT_TRUE(run->IsStabilisationElapsed());
}

// The set point is reached between two ticks of the timer: the countdown
// and the stored time follow the clock, so the point is not taken early.
TEST_F(MeasRunTest, TheStabilisationTimeIsMeasuredInRealSeconds)
{
    Begin({Manual()});
    // The countdown will begin at 0.4 s, so each later tick comes 0.6 s after one of its full
    // seconds.
    host->AdvanceMs(400);
    run->OnRefTemperature(23.5);
    run->OnHumidity(50);
    // The timer's next tick comes 0.6 s later, then every second.
    host->AdvanceMs(600);
    run->Tick();
    Ticks(899);
    EXPECT_FALSE(run->IsStabilisationElapsed()) << "only 899.6 s have passed";
    // The 0.4 s left are rounded up, so the label does not show 00:00 before the point is stable.
    // The stored time is rounded down, from 899.6 to 899.
    EXPECT_EQ(host->label, "00:01 Rest");
    EXPECT_EQ(host->rows[0][PointColumns::ActualStabTime], "899");
    Ticks(1);
    ASSERT_TRUE(run->IsStabilisationElapsed());

    // No tick follows, so the completion has to read the clock itself; the stored time would
    // otherwise stay at 900.
    host->AdvanceMs(700);
    Edit(0, PointColumns::Reading(0), "50.1");
    ASSERT_TRUE(run->CompletePoint(false));
    EXPECT_EQ(host->rows[0][PointColumns::ActualStabTime], "901") << "taken at completion: 901.3 s";
}

TEST_F(MeasRunTest, DriftAfterTheBandDoesNotRestartTheCountdown)
{
    Begin({Manual()});
    run->OnHumidity(50);
    Ticks(100);
    run->OnHumidity(40);
    // The 100 s that have passed are kept, 900 - 100 = 800, although 40 is far outside the band.
    EXPECT_EQ(run->GetRemaining(), 800);
}

TEST_F(MeasRunTest, ManualCompletionAsksForAnEmptyReadingAndGoesOnOnlyOnYes)
{
    Begin({Manual()});
    Stabilise();
    // The argument true means completion by the run itself, which must neither accept the point
    // nor bother the operator with a question.
    EXPECT_FALSE(run->CompletePoint(true)) << "a manual reading is never taken by itself";
    EXPECT_TRUE(host->questions.empty());

    EXPECT_FALSE(run->CompletePoint(false));
    ASSERT_EQ(host->questions.size(), 1u);
    EXPECT_EQ(host->questions[0],
              "Pruefling Nr. 1: Messwert ungueltig!\n\nSoll der Messpunkt dennoch abgeschlossen werden?");
    EXPECT_EQ(run->GetCurrentPoint(), 0);

    host->answerYes = true;
    EXPECT_TRUE(run->CompletePoint(false));
    EXPECT_EQ(run->GetCurrentPoint(), 1);
    EXPECT_TRUE(run->IsWaiting());
    // The point's end comes from the clock given to the run and not from the system's time.
    EXPECT_EQ(run->GetPoints()[0].DateTimeEnd, host->Now());
}

TEST_F(MeasRunTest, ManualCompletionWithAValidReadingAsksNothing)
{
    Begin({Manual()});
    Stabilise();
    Edit(0, PointColumns::Reading(0), "50,4");
    EXPECT_TRUE(run->CompletePoint(false));
    EXPECT_TRUE(host->questions.empty());
    // Row 0 is marked at the start and unmarked at its completion, recorded as -1, before row 1 is
    // marked.
    EXPECT_EQ(host->marks, (std::vector<int>{0, -1, 1}));
}

// A reference that could not be read is no value for the point.
TEST_F(MeasRunTest, AMissingReferenceTemperatureAsksOrWaits)
{
    Begin({Analog(1)}, true);
    // DBL_MAX is the value of a read that failed.
    run->OnRefTemperature(DBL_MAX);
    run->OnHumidity(50);
    // The humidity is read, the temperature is not.
    for (int i = 0; i < 300; ++i) {
        // Ticks must not hand in a temperature here, so answering is off. The humidity after each
        // three seconds keeps the calibrator from counting as silent, and 300 rounds make up the
        // 900 s.
        Ticks(3, false);
        run->OnHumidity(50);
    }
    ASSERT_TRUE(run->IsStabilisationElapsed());
    host->Advance(1);
    run->OnCandidateValue({1, 3, 0}, 0, 49.9);
    EXPECT_EQ(run->GetCurrentPoint(), 0) << "automatic completion waits for the temperature";
    EXPECT_EQ(host->rows[0][PointColumns::RefTemperature], "");

    EXPECT_FALSE(run->CompletePoint(false));
    ASSERT_EQ(host->questions.size(), 1u);
    EXPECT_EQ(host->questions[0], "Nimbo-Temperatur ungueltig!\n\nSoll der Messpunkt dennoch abgeschlossen werden?");

    // With the temperature there, the next fresh reading completes the point, and nothing is asked
    // again.
    run->OnRefTemperature(23.4);
    host->Advance(1);
    run->OnCandidateValue({1, 3, 0}, 0, 49.9);
    EXPECT_EQ(run->GetCurrentPoint(), 1);
}

TEST_F(MeasRunTest, AutomaticCompletionWaitsForTheFirstFreshReadingsAfterTheCountdown)
{
    Begin({Analog(1)}, true);
    run->OnRefTemperature(23.5);
    run->OnHumidity(50);
    Ticks(5);
    ASSERT_TRUE(Requested("CandidateValue 1;3;0"));
    run->OnCandidateValue({1, 3, 0}, 0, 49.8);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "49.8");
    EXPECT_EQ(host->rows[0][PointColumns::Deviation(0)], "-0.2");
    EXPECT_EQ(run->GetCurrentPoint(), 0) << "the countdown still runs";

    Ticks(895);
    ASSERT_TRUE(run->IsStabilisationElapsed());
    // The stored 49.8 dates from the countdown. A new humidity alone must not complete the point
    // with it.
    run->OnHumidity(50);
    EXPECT_EQ(run->GetCurrentPoint(), 0) << "the reading is older than the last request";

    // The clock has to move on, since a reading counts as fresh when it is later than the last
    // request.
    host->Advance(1);
    run->OnCandidateValue({1, 3, 0}, 0, 49.9);
    EXPECT_EQ(run->GetCurrentPoint(), 1);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "49.9");
}

// A line slower than the interval: the next cycle waits for the reads of
// the current one, so a cycle gets all its readings; a read lost on the
// line holds the cycles up only as long as a silent calibrator.
TEST_F(MeasRunTest, ACycleLastsUntilItsReadsAreAnswered)
{
    Begin({Analog(1), Analog(2)}, true);
    Stabilise();
    host->jobs.clear();
    // Reads requested during the stabilisation were left unanswered and may hold up the next cycle
    // until the silence limit. The loop waits that long and one tick more.
    for (int i = 0; i <= MeasRun::kSilenceSeconds && !Requested("CandidateValue 2;3;1"); ++i)
        Ticks(1);
    ASSERT_TRUE(Requested("CandidateValue 1;3;0"));
    host->jobs.clear();
    host->Advance(1);
    run->OnCandidateValue({1, 3, 0}, 0, 49.8);
    // Unit 2 has not answered, so a whole interval passes without a new request, not even a
    // repeated one for unit 1.
    Ticks(MeasRun::kDefaultInterval);
    EXPECT_EQ(host->jobs, std::vector<std::string>{}) << "a read of the cycle is still on the line";
    run->OnCandidateValue({2, 3, 1}, 0, 50.1);
    EXPECT_EQ(run->GetCurrentPoint(), 1);

    host->jobs.clear();
    Ticks(MeasRun::kDefaultInterval);
    ASSERT_TRUE(Requested("CandidateValue 2;3;1"));
    host->jobs.clear();
    // Ticks goes on handing in temperatures, so the calibrator counts as present and just the
    // reads are lost. The cycle is given up at the limit, and the interval on top leaves time for
    // the next one to begin.
    Ticks(MeasRun::kSilenceSeconds + MeasRun::kDefaultInterval);
    EXPECT_TRUE(Requested("CandidateValue 2;3;1")) << "a lost read holds the cycles up for good";
}

TEST_F(MeasRunTest, FailedReadsAreNeverStored)
{
    Begin({Analog(1, 300), Analog(2, 600)}, true);
    run->OnHumidity(50);
    Ticks(5);
    run->OnCandidateValue({1, 3, 0}, 0, DBL_MAX);
    // A value this close to zero is refused here just like DBL_MAX: it is neither shown nor put
    // into the history.
    run->OnCandidateValue({2, 6, 1}, 0, 0.005);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "");
    EXPECT_EQ(host->rows[0][PointColumns::Reading(1)], "");
    EXPECT_TRUE(run->GetReadings()[0].history.GetValues().empty());

    // A code other than 0 outweighs the value, so 12.0 is not stored. The code becomes a text with
    // the candidate's number and the switch position it needs: 0x32 for the range, 0x33 for the
    // unit.
    run->OnCandidateValue({1, 3, 0}, 0x32, 12.0);
    run->OnCandidateValue({2, 6, 1}, 0x33, 12.0);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "");
    EXPECT_TRUE(host->highlighted);
    EXPECT_TRUE(host->info.StartsWith("Pruefling Nr. 1: Schalterstellung BEREICH falsch; [0..10 V] erforderlich\n"
                                      "Pruefling Nr. 2: Schalterstellung UNIT falsch; [Unit 2] erforderlich\n"))
        << host->info;

    // A good read clears the status of its own candidate; the box stays highlighted while another
    // one still has a fault.
    run->OnCandidateValue({1, 3, 0}, 0, 49.0);
    EXPECT_EQ(run->GetReadings()[0].status, "");
    EXPECT_TRUE(host->highlighted) << "candidate 2 still failed";
}

// Both saves use one path made from the start time, so the final save replaces the file of the
// interim one.
TEST_F(MeasRunTest, TheLastPointSavesTheRunUnderItsStartTime)
{
    Begin({Manual()});
    host->answerYes = true;
    Stabilise();
    run->CompletePoint(false);
    // The second point has its own set point and time, 30 %RH and 60 s, which Stabilise does not
    // fit.
    run->OnHumidity(30);
    Ticks(60);
    run->CompletePoint(false);
    // Once after the first point, once complete at the end.
    ASSERT_EQ(host->savedPaths, std::vector<wxString>(2, "/data/2024-05-17_14_03_22.nmf"));
    EXPECT_FALSE(run->IsRunning());
    EXPECT_TRUE(run->GetEnd().IsValid());
    EXPECT_TRUE(host->errors.empty());
}

// What the run's file would hold at one save.
struct SavedState
{
    bool running;
    bool endValid;
    bool firstPointEnded;
    wxString firstReading;
};

TEST_F(MeasRunTest, EachCompletedPointSavesTheRunWithoutItsEndAndTheLastOneWithIt)
{
    Begin({Manual()});
    std::vector<SavedState> saves;
    host->onSave = [&](const wxString&) {
        saves.push_back({run->IsRunning(), run->GetEnd().IsValid(), run->GetPoints().at(0).DateTimeEnd.IsValid(),
                         host->rows[0][PointColumns::Reading(0)]});
    };
    Edit(0, PointColumns::Reading(0), "49.5");
    Stabilise();
    // The typed reading, the humidity and the temperature are valid, so this completes without a
    // question.
    run->CompletePoint(false);
    ASSERT_EQ(saves.size(), 1u) << "the first point is on disk before the second is measured";
    EXPECT_TRUE(saves[0].running);
    EXPECT_FALSE(saves[0].endValid);
    EXPECT_TRUE(saves[0].firstPointEnded);
    EXPECT_EQ(saves[0].firstReading, "49.5");

    // Nothing more is saved while the second point is measured.
    run->OnHumidity(30);
    Ticks(60);
    EXPECT_EQ(saves.size(), 1u);
    Edit(1, PointColumns::Reading(0), "30.2");
    host->answerYes = true;
    run->CompletePoint(false);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_TRUE(saves[1].endValid);
    EXPECT_TRUE(host->logFailures.empty());
}

TEST_F(MeasRunTest, AFailedInterimSaveIsReportedAndTheRunGoesOn)
{
    Begin({Manual()});
    host->answerYes = true;
    // The failure of an interim save goes to logFailures, with path and reason, and the
    // measurement continues. A failure at the end of the run goes to the error box instead.
    host->saveFailure = "Permission denied";
    run->CompletePoint(false);
    EXPECT_TRUE(run->IsRunning());
    EXPECT_EQ(run->GetCurrentPoint(), 1);
    ASSERT_EQ(host->logFailures.size(), 1u);
    EXPECT_NE(host->logFailures[0].find("/data/2024-05-17_14_03_22.nmf"), wxString::npos);
    EXPECT_NE(host->logFailures[0].find("Permission denied"), wxString::npos);
}

// Every way out of a run keeps the points completed so far in the run's
// file, which says why the run ended; the box or the "Info" box names it.
TEST_F(MeasRunTest, EveryWayOutKeepsTheCompletedPointsAndSaysWhy)
{
    // The field box says whether an error box is expected. An empty reason stands for the regular
    // end.
    const struct {
        const char* way;
        std::function<void()> end;
        const char* reason;
        bool box;
    } cases[] = {
        {"abort", [this] { run->End(RunEndReason::Aborted); }, "aborted", false},
        {"window closed", [this] { run->End(RunEndReason::Closed); }, "closed", false},
        {"time limit",
         [this] {
             host->Advance(600);
             run->OnHumidity(20);
         },
         "timeout", true},
        {"critical code", [this] { run->OnMessages({{DeviceInfo::Message::Calibrator, 0x11}}, host->Now()); },
         "critical", true},
        {"last point", [this] { run->CompletePoint(false); }, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // A real folder is needed, because the hook writes a file that must still exist after the
        // run has ended.
        TempDir data;
        options.dataFolder = data.Path();
        Begin({Manual()});
        host->answerYes = true;
        std::vector<wxString> reasons;
        // The hook refers to the reasons of this round. Begin makes a new host for the next round,
        // and the hook goes with the old one.
        host->onSave = [&](const wxString& path) {
            reasons.push_back(run->GetEndReason());
            // ASSERT_TRUE returns from the function around it without a value, so it can be used
            // here just because the lambda returns void.
            ASSERT_TRUE(WriteBytes(path, "[Head]\n"));
        };
        // One completed point comes before each ending, so there are results to keep and a path to
        // compare with.
        run->CompletePoint(false);
        const wxString path = host->savedPaths.at(0);
        c.end();
        EXPECT_FALSE(run->IsRunning());
        EXPECT_TRUE(wxFileExists(path));
        ASSERT_EQ(host->savedPaths.size(), 2u) << "saved once more at the end";
        EXPECT_EQ(host->savedPaths[1], path);
        EXPECT_EQ(reasons.at(1), c.reason);
        const wxString named = "\"" + path + "\"";
        if (c.box) {
            ASSERT_EQ(host->errors.size(), 1u);
            EXPECT_NE(host->errors[0].find(named), wxString::npos) << host->errors[0];
        } else {
            EXPECT_TRUE(host->errors.empty());
        }
        // The file is named in the Info box after each early end, with or without an error box,
        // but not after the regular one.
        EXPECT_EQ(host->info.find(named) != wxString::npos, *c.reason != '\0') << host->info;
    }
}

TEST_F(MeasRunTest, ARunEndedBeforeItsFirstPointLeavesNoFile)
{
    Begin({Manual()});
    // No point is completed, so there is nothing to save, and End gives back an empty text.
    EXPECT_EQ(run->End(RunEndReason::Aborted), "");
    EXPECT_TRUE(host->savedPaths.empty());
    EXPECT_FALSE(run->IsRunning());
}

TEST_F(MeasRunTest, AFailedSaveEndsTheRunAndTellsFileAndReason)
{
    Begin({Manual()});
    host->answerYes = true;
    // The interim save and the last one both fail, but one error box is expected: the interim
    // failure does not open one.
    host->saveFailure = "No space left on device";
    Edit(1, PointColumns::Reading(0), "31");
    run->CompletePoint(false);
    run->CompletePoint(false);
    EXPECT_FALSE(run->IsRunning());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->errors[0].find("/data/2024-05-17_14_03_22.nmf"), wxString::npos);
    EXPECT_NE(host->errors[0].find("No space left on device"), wxString::npos);
    EXPECT_NE(host->errors[0].find("Konfig. speichern"), wxString::npos);
    EXPECT_EQ(host->rows[1][PointColumns::Reading(0)], "31") << "the results stay in the grid";
}

TEST_F(MeasRunTest, EachDeviceGetsTheBudgetOfItsPointsStabilisation)
{
    // In this order: the fixed part of the reference's uncertainty, its part per %RH, and the
    // resolution of devices that are read out.
    options.uncertainty = {0.5, 0.005, 0.01};
    Begin({Analog(1), Manual()});
    // Before the set point is reached nothing counts.
    run->OnHumidity(45);
    // This value comes outside the band and before the countdown, so it must not enter the spread
    // of the two readings below.
    run->OnCandidateValue({1, 3, 0}, 0, 40.0);
    run->OnRefTemperature(23.5);
    // The first value, 49.9, already lies in the band and starts the countdown, so it is the first
    // of the four that count.
    for (double humidity : {49.9, 50.0, 50.1, 50.0})
        run->OnHumidity(humidity);
    for (double reading : {50.2, 50.4}) {
        // Each reading gets its own second, so the two are separate samples.
        host->Advance(1);
        run->OnCandidateValue({1, 3, 0}, 0, reading);
    }
    Edit(0, PointColumns::Reading(1), "50,4");
    // Ticks hands in temperatures but no humidity and no readings, so the samples above stay as
    // they are.
    Ticks(run->GetRemaining());
    ASSERT_TRUE(run->IsStabilisationElapsed());
    // Gives copies, so the budgets of one point can be held while the run goes on.
    const auto budgets = [this](size_t point) {
        std::vector<MeasUncertainty> made;
        for (const CdtValue& value : run->GetPoints().at(point).Values)
            made.push_back(value.Uncertainty);
        return made;
    };
    EXPECT_FALSE(budgets(0).at(0).IsComputed()) << "made when the point is completed";
    ASSERT_TRUE(run->CompletePoint(false));

    const std::vector<MeasUncertainty> first = budgets(0);
    ASSERT_EQ(first.size(), 2u);
    // u(ref) = (0.5 + 0.005 x 50) / 2; s(49.9, 50.0, 50.1, 50.0); s(50.2, 50.4).
    EXPECT_DOUBLE_EQ(first[0].uRef, 0.375);
    EXPECT_NEAR(first[0].uStab, 0.0816496581, 1e-9);
    EXPECT_NEAR(first[0].uRep, 0.1414213562, 1e-9);
    EXPECT_NEAR(first[0].uRes, 0.01 / std::sqrt(12.0), 1e-12);
    EXPECT_EQ(first[0].N, 2);
    // U is twice the root of the sum of the squares. The spreads enter as variances, 0.02 / 3 and
    // 0.02, which gives about 0.818.
    EXPECT_NEAR(first[0].U, 2 * std::sqrt(0.375 * 0.375 + 0.02 / 3 + 0.02 + 0.0001 / 12), 1e-9);
    // The typed value: one reading, resolution of its last digit.
    EXPECT_NEAR(first[1].uStab, 0.0816496581, 1e-9);
    // A spread needs two values; with the single typed one it stays DBL_MAX, meaning none.
    EXPECT_EQ(first[1].uRep, DBL_MAX);
    // EditPoint gets the number and not its text, so the last digit is taken from the value: 50.4
    // gives 0.1, and 30 in the next point gives 1.
    EXPECT_NEAR(first[1].uRes, 0.1 / std::sqrt(12.0), 1e-12);
    EXPECT_EQ(first[1].N, 1);

    // The next point starts its own budget.
    run->OnHumidity(30);
    host->Advance(1);
    run->OnCandidateValue({1, 3, 0}, 0, 30.2);
    Edit(1, PointColumns::Reading(1), "30");
    Ticks(run->GetRemaining());
    ASSERT_TRUE(run->CompletePoint(false));
    const std::vector<MeasUncertainty> second = budgets(1);
    ASSERT_EQ(second.size(), 2u);
    // (0.5 + 0.005 x 30) / 2 = 0.325, as the reference part depends on the humidity of the point.
    EXPECT_DOUBLE_EQ(second[0].uRef, 0.325);
    EXPECT_EQ(second[0].uStab, DBL_MAX) << "one humidity since the stabilisation began";
    EXPECT_EQ(second[0].uRep, DBL_MAX);
    EXPECT_EQ(second[0].N, 1);
    EXPECT_NEAR(second[1].uRes, 1 / std::sqrt(12.0), 1e-12);
    EXPECT_TRUE(budgets(0).at(1).IsComputed()) << "the first point keeps its budget";
    // A reading changed after the run has no budget for it.
    ASSERT_FALSE(run->IsRunning());
    // A budget belongs to the reading it was made from. The edit drops that of the second device,
    // while the first device keeps its own.
    Edit(0, PointColumns::Reading(1), "50,6");
    EXPECT_FALSE(budgets(0).at(1).IsComputed());
    EXPECT_TRUE(budgets(0).at(0).IsComputed());
}

TEST_F(MeasRunTest, ProtocolsAreSavedOnlyAtTheRegularEndAndAFailureIsShown)
{
    // The field saves counts the calls for protocols, not those for the run file. Protocols get
    // the run file's path, so none is tried when that file could not be written.
    const struct {
        const char* way;
        const char* folder;
        const char* saveFailure;
        const char* protocolFailure;
        bool regularEnd;
        size_t saves;
        size_t errors;
    } cases[] = {
        {"regular end", "/out", "", "", true, 1, 0},
        {"no folder", "", "", "", true, 0, 0},
        {"aborted", "/out", "", "", false, 0, 0},
        {"run file not written", "/out", "disk full", "", true, 0, 1},
        {"protocol not written", "/out", "", "\"/out/x.pdf\": denied", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        options.protocolFolder = c.folder;
        Begin({Manual()});
        host->answerYes = true;
        host->protocolFailure = c.protocolFailure;
        host->protocolsWritten = {"/out/2024-05-17_14_03_22_1.pdf"};
        run->CompletePoint(false);
        // Set after the first point, so the interim save succeeds and just the final one can fail.
        host->saveFailure = c.saveFailure;
        if (c.regularEnd)
            run->CompletePoint(false);
        else
            run->End(RunEndReason::Aborted);
        EXPECT_FALSE(run->IsRunning());
        EXPECT_EQ(host->protocolSaves.size(), c.saves);
        if (c.saves != 0) {
            EXPECT_EQ(host->protocolSaves[0], "/data/2024-05-17_14_03_22.nmf -> /out");
        }
        ASSERT_EQ(host->errors.size(), c.errors);
        if (*c.protocolFailure != '\0') {
            EXPECT_NE(host->errors[0].find("\"/out\""), wxString::npos) << host->errors[0];
            EXPECT_NE(host->errors[0].find(c.protocolFailure), wxString::npos) << host->errors[0];
        }
    }
}

// A colon cannot be part of a file name on Windows. The blank between date and time becomes an
// underscore too.
TEST_F(MeasRunTest, FileNameReplacesTheColonsOfTheStartTime)
{
    EXPECT_EQ(MeasRun::FileNameFor(wxDateTime(17, wxDateTime::May, 2024, 14, 3, 22)), "2024-05-17_14_03_22.nmf");
}

// Every way out of a run releases the set point it requested.
TEST_F(MeasRunTest, EveryWayOutReleasesTheSetpoint)
{
    const std::vector<std::function<void()>> ways = {
        [this] { run->End(RunEndReason::Aborted); },
        [this] {
            host->Advance(600);
            run->OnHumidity(20);
        },
        [this] { run->OnMessages({{DeviceInfo::Message::Calibrator, 0x11}}, host->Now()); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        // With automatic setting on, the run requests the set point itself, which is what it then
        // has to release.
        Begin({Manual()}, false, true);
        ASSERT_TRUE(Requested("HumiditySetpoint 50"));
        // Empties the record, so that a Release found below belongs to the ending.
        host->jobs.clear();
        ways[i]();
        EXPECT_FALSE(run->IsRunning()) << i;
        EXPECT_TRUE(Requested("Release")) << i;
    }
}

TEST_F(MeasRunTest, ACriticalCodeEndsTheRunWithTheLog)
{
    Begin({Manual()});
    // Code 0x05 is not critical: it goes into the log and the run continues until 0x10 arrives
    // with the next list.
    run->OnMessages({{DeviceInfo::Message::Calibrator, 0x05}}, host->Now());
    EXPECT_TRUE(run->IsRunning());
    run->OnMessages({{DeviceInfo::Message::Calibrator, 0x05}, {DeviceInfo::Message::Calibrator, 0x10}},
                    host->Now());
    EXPECT_FALSE(run->IsRunning());
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_TRUE(host->errors[0].StartsWith("Nimbo hat kritischen Fehler gemeldet!\n\n[2024-05-17 14:03:22] 0x05: "));
    EXPECT_NE(host->errors[0].find("\n[2024-05-17 14:03:22] 0x10: Heizung defekt"), wxString::npos);
}

TEST_F(MeasRunTest, ACriticalCodePresentAtTheStartEndsTheRunAtTheNextList)
{
    // The code is known before the start and does not prevent it. It is shown with the time it was
    // read, and the next list ends the run although it brings nothing new.
    options.messages = {{DeviceInfo::Message::Calibrator, 0x43}};
    options.messagesReadAt = wxDateTime(17, wxDateTime::May, 2024, 14, 0, 0);
    Begin({Manual()});
    EXPECT_NE(host->info.find("\n\n[2024-05-17 14:00:00] 0x43: "), wxString::npos) << host->info;
    run->OnMessages(options.messages, host->Now());
    EXPECT_FALSE(run->IsRunning());
}

TEST_F(MeasRunTest, WithoutItsOwnSwitchingOnlyTheFirstUnitIsReadUntilStabilised)
{
    Begin({Analog(2), Analog(1)});
    // Set after the start and still effective, since the host is asked when a cycle is put
    // together.
    host->modeRange = false;
    Ticks(5);
    // First means first in the list of candidates, here unit 2, and not the lowest unit number.
    EXPECT_TRUE(Requested("CandidateValue 2;3;0"));
    EXPECT_FALSE(Requested("CandidateValue 1;3;1"));
    Stabilise();
    // The read on the line is answered; the next cycle reads both.
    run->OnCandidateValue({2, 3, 0}, 0, 50.2);
    host->jobs.clear();
    Ticks(5);
    EXPECT_TRUE(Requested("CandidateValue 1;3;1"));
}

TEST_F(MeasRunTest, ADigitalCandidateIsNeverRequestedAndNeverCompletesByItself)
{
    Candidate digital;
    digital.OutputKind = Candidate::KIND_DIGITAL;
    digital.RangeCode = 1000;
    digital.UnitPort = "3";
    Begin({digital}, true);
    Stabilise();
    Ticks(10);
    // The prefix catches requests for any unit, range and index.
    EXPECT_FALSE(std::ranges::any_of(host->jobs, [](const std::string& job) { return job.starts_with("Candidate"); }));
    EXPECT_EQ(run->GetCurrentPoint(), 0);
}

struct IntervalCase
{
    bool logEnabled;
    const char* text;
    int seconds;
};

class MeasRunIntervalTest : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(MeasRunIntervalTest, UnusableIntervalsFallBackToFiveSeconds)
{
    EXPECT_EQ(MeasRun::IntervalSeconds(GetParam().logEnabled, GetParam().text), GetParam().seconds);
}

// The text counts when the log is on, so "7" with the log off gives 5. Zero, a negative number, an
// empty text and a text without a number give 5 as well.
INSTANTIATE_TEST_SUITE_P(Texts, MeasRunIntervalTest,
                         testing::Values(IntervalCase{true, "7", 7}, IntervalCase{false, "7", 5},
                                         IntervalCase{true, "0", 5}, IntervalCase{true, "abc", 5},
                                         IntervalCase{true, "-3", 5}, IntervalCase{true, "", 5}));

TEST_F(MeasRunTest, TheIntervalLogHoldsAHeaderAndOneLinePerCycle)
{
    TempDir folder;
    options.logEnabled = true;
    // Zero cannot be used, so the cycles come every five seconds.
    options.intervalText = "0";
    options.logPath = folder.File(MeasLog::kFileName);
    Begin({Analog(1), Manual()});
    // Without answers the first cycle begins with no temperature or humidity read so far.
    Ticks(5, false);
    // The literal is split after \xB0 because the C behind it is a hex digit and would become part
    // of the escape.
    EXPECT_EQ(ReadBytes(options.logPath), "Datum;Zeit;Nimbo Temp. [\xB0" "C];Nimbo RH;Prfl. 1;Prfl. 2;\n")
        << "the first cycle has nothing to log yet";
    run->OnRefTemperature(23.5);
    run->OnHumidity(50);
    run->OnCandidateValue({1, 3, 0}, 0, 45.0);
    // Nothing is read in the next cycle: its line has no values, not the
    // last ones again.
    Ticks(5, false);
    // A line carries the time at which its cycle began, 14:03:27 for the first, and is written
    // when the cycle is over. The end of the run closes the open cycle, so the one from 14:03:32
    // is in the file as well.
    run->End(RunEndReason::Aborted);
    EXPECT_EQ(ReadBytes(options.logPath), "Datum;Zeit;Nimbo Temp. [\xB0" "C];Nimbo RH;Prfl. 1;Prfl. 2;\n"
                                          "2024-05-17;14:03:27;23.50;50.00;45.00;;\n"
                                          "2024-05-17;14:03:32;;;;;\n");
}

// With the interval of the log below the poll period of the humidity and
// temperature, the last poll counts for the cycle.
TEST_F(MeasRunTest, AShortLogIntervalTakesTheLastPollOfTheCalibrator)
{
    TempDir folder;
    options.logEnabled = true;
    options.intervalText = "1";
    options.logPath = folder.File(MeasLog::kFileName);
    Begin({Manual()});
    run->OnRefTemperature(23.5);
    run->OnHumidity(50);
    // The values read at 14:03:22 serve the lines of 14:03:23 and 14:03:24. At 14:03:25 they are
    // three seconds old, a whole poll period, and no longer count, so the later lines are empty.
    Ticks(4, false);
    run->End(RunEndReason::Aborted);
    EXPECT_EQ(ReadBytes(options.logPath), "Datum;Zeit;Nimbo Temp. [\xB0" "C];Nimbo RH;Prfl. 1;\n"
                                          "2024-05-17;14:03:23;23.50;50.00;;\n"
                                          "2024-05-17;14:03:24;23.50;50.00;;\n"
                                          "2024-05-17;14:03:25;;;;\n"
                                          "2024-05-17;14:03:26;;;;\n");
}

TEST_F(MeasRunTest, WithoutIntervalLoggingTheFileIsNeverTouched)
{
    TempDir folder;
    // The path alone must not create a file, since logging is off by default.
    options.logPath = folder.File(MeasLog::kFileName);
    Begin({Analog(1)});
    Ticks(10);
    run->End(RunEndReason::Aborted);
    EXPECT_FALSE(wxFileExists(options.logPath));
}

TEST_F(MeasRunTest, EachPendingCycleThatCannotBeLoggedIsReportedOnce)
{
    options.logEnabled = true;
    options.logPath = "/nonexistent-folder/MeasLog.csv";
    Begin({Manual()});
    Ticks(15);
    // Cycles begin after 5, 10 and 15 s, and each line falls due when the next cycle begins. That
    // makes two failures, with the third cycle still open.
    EXPECT_EQ(host->logFailures.size(), 2u);
    EXPECT_TRUE(run->IsRunning());
}

TEST_F(MeasRunTest, PointChecksRefuseTheRangeAndAMissingStabilisationTime)
{
    std::vector<MeasPoint> points(2, PointCells::Blank(1));
    points[0].RH = 50;
    points[0].StabTime = 60;
    // This row has no stabilisation time either, so the check shows that the range is reported
    // first.
    points[1].RH = 95;
    MeasRun::PointProblem problem = MeasRun::ValidatePoints(points, 10.0, 94.0);
    EXPECT_FALSE(problem.ok);
    EXPECT_EQ(problem.row, 1);
    EXPECT_EQ(problem.col, PointColumns::SetRH);
    EXPECT_EQ(problem.message, "Soll-Feuchte ist ausserhalb des erlaubten Bereiches (10..94 %rH)");

    // The upper limit belongs to the range, so just the time is left to complain about.
    points[1].RH = 94;
    // A time of 0 counts as missing; 1 s is enough.
    points[1].StabTime = 0;
    problem = MeasRun::ValidatePoints(points, 10.0, 94.0);
    EXPECT_EQ(problem.col, PointColumns::StabTime);
    EXPECT_EQ(problem.message, "Stabilisierungszeit fehlt!");

    points[1].StabTime = 1;
    EXPECT_TRUE(MeasRun::ValidatePoints(points, 10.0, 94.0).ok);
}

} // namespace

namespace {

// Baud rate and parity keep their defaults, so probes made here can share one port.
Candidate ModbusProbe(const char* port, int slave)
{
    Candidate candidate;
    candidate.OutputKind = Candidate::KIND_DIGITAL;
    candidate.RangeCode = Candidate::kModbusRtu;
    candidate.UnitPort = port;
    candidate.Modbus.Slave = slave;
    return candidate;
}

class MeasRunModbusTest : public MeasRunTest
{
protected:
    // Seconds pass until the next cycle of reading requests has started.
    void NextCycle()
    {
        host->jobs.clear();
        // The request of candidate 0 marks the start of a cycle, so a test must put a probe with
        // COM3 and address 1 first. Twice the silence limit leaves time for an unanswered cycle to
        // be given up.
        for (int i = 0; i < 2 * MeasRun::kSilenceSeconds && !Requested("DigitalValue 0;COM3;1"); ++i) {
            host->Advance(1);
            // A temperature in each second keeps the calibrator from counting as silent, however
            // long the wait.
            run->OnRefTemperature(23.5);
            run->Tick();
        }
        ASSERT_TRUE(Requested("DigitalValue 0;COM3;1"));
    }
};

TEST_F(MeasRunModbusTest, EveryModbusDeviceIsReadAtEveryCycleAndCompletesThePointLikeAnAnalogueOne)
{
    Begin({ModbusProbe("COM3", 1), ModbusProbe("COM3", 2), Analog(1)}, true);
    NextCycle();
    EXPECT_TRUE(Requested("DigitalValue 1;COM3;2"));
    // The last number is the place in the list of candidates, counted over both kinds, so the
    // analogue one has index 2.
    EXPECT_TRUE(Requested("CandidateValue 1;3;2"));
    // The Traxx and QB protocols stay unread.
    EXPECT_EQ(std::ranges::count_if(host->jobs, [](const std::string& job) { return job.starts_with("Digital"); }), 2);

    Stabilise();
    // Values requested before the end of the countdown would not be fresh enough, so the answers
    // below belong to a new cycle.
    NextCycle();
    run->OnDigitalValue(0, true, 50.25, wxString());
    run->OnCandidateValue({1, 3, 2}, 0, 50.1);
    EXPECT_EQ(run->GetCurrentPoint(), 0) << "the second device has not answered yet";
    run->OnDigitalValue(1, true, 49.75, wxString());
    // The last missing answer completes the point at once, without waiting for a tick.
    EXPECT_EQ(run->GetCurrentPoint(), 1);
    EXPECT_EQ(host->rows[0][PointColumns::Reading(0)], "50.25");
    EXPECT_EQ(host->rows[0][PointColumns::Reading(1)], "49.75");
    EXPECT_EQ(host->rows[0][PointColumns::Reading(2)], "50.1");
}

TEST_F(MeasRunModbusTest, AFailedReadShowsItsReasonAndHoldsThePointUntilTheDeviceAnswers)
{
    Begin({ModbusProbe("COM3", 1), Analog(1)}, true);
    Stabilise();
    NextCycle();
    // With false as the second argument no value is taken, and the reason is shown behind the
    // candidate's number.
    run->OnDigitalValue(0, false, DBL_MAX, "keine Antwort");
    run->OnCandidateValue({1, 3, 1}, 0, 50.1);
    EXPECT_EQ(run->GetCurrentPoint(), 0);
    EXPECT_TRUE(host->info.StartsWith("Pruefling Nr. 1: keine Antwort\n")) << host->info;
    EXPECT_TRUE(host->highlighted);

    // A reading that did not come is not taken from an earlier cycle.
    NextCycle();
    run->OnCandidateValue({1, 3, 1}, 0, 50.2);
    EXPECT_EQ(run->GetCurrentPoint(), 0);
    // The good answer both completes the point and clears the fault, so the box loses its text and
    // its highlighting.
    run->OnDigitalValue(0, true, 50.3, wxString());
    EXPECT_EQ(run->GetCurrentPoint(), 1);
    EXPECT_FALSE(host->info.Contains("Pruefling Nr. 1")) << host->info;
    EXPECT_FALSE(host->highlighted);
}

} // namespace
