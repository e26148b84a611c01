// A measurement run of the staged nimbocal against the simulator on a line
// that is unplugged during a point, and on one that is slow.
#include "StagedProgramFixture.h"
#include "files/MeasDocumentFile.h"
#include "run/MeasRun.h"

#include <chrono>
#include <thread>

namespace {

class StagedLineTest : public StagedProgramFixture
{
protected:
    // The run's one file, read; false while it is not complete.
    bool ReadCompletedRun(MeasDocument& document) const
    {
        const std::vector<wxString> files = MeasurementFiles();
        return files.size() == 1 && ReadMeasDocument(files[0], document) && document.DateTimeEnd.IsValid();
    }

    // How many frames of this command the simulator has received.
    size_t Received(const std::string& command) const
    {
        const std::string answer = m_simulator->Control("count " + command);
        return answer.starts_with("OK ") ? std::stoul(answer.substr(3)) : 0;
    }

    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_folder.Log();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
};

const std::string kPortLost = " lost; opening it again every ";
const std::string kPortBack = " open again";
constexpr float kSetRH = 30;

Candidate Analog(int unit)
{
    Candidate analog;
    analog.OutputKind = Candidate::KIND_ANALOG;
    analog.RangeCode = 300;
    analog.UnitPort = std::to_string(unit);
    analog.Name = "Analog " + std::to_string(unit);
    return analog;
}

MeasDocument OnePointConfiguration(std::vector<Candidate> candidates, long stabSeconds, long logSeconds)
{
    MeasDocument configuration;
    configuration.Candidates = std::move(candidates);
    MeasPoint point;
    point.RH = kSetRH;
    point.StabTime = stabSeconds;
    configuration.Points = {point};
    configuration.LogEnabled = true;
    configuration.LogIntervalSecs = logSeconds;
    configuration.AutoTake = true;
    return configuration;
}

// The line goes away while the countdown runs and the chamber's temperature
// and the unit's offset change meanwhile: the point is not completed with
// what was read before, and when the line is back the point's set point is
// sent again and the point takes the new values.
TEST_F(StagedLineTest, PointUnpluggedInItsCountdownTakesOnlyReadingsFromAfterThePlug)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    Candidate manual;
    manual.Name = "Manuell";
    // The countdown outlasts the time in which a silent calibrator is noticed.
    const long stabSeconds = 3 * MeasRun::kSilenceSeconds;
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram(
        {WriteConfiguration(OnePointConfiguration({Analog(1), manual}, stabSeconds, 1)).utf8_string()}, output);
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead());
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    // To the points grid (as in the run test) and start; the run puts the
    // grid's cursor on the manual reading, which is typed at once.
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"shift+Tab", "shift+Tab", "alt+s"})) << m_screen.Output();
    const std::string setpoint = SimulatorProcess::SetpointRequest(kSetRH);
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return m_simulator->TraceCount(setpoint) == 1; })) << m_simulator->Trace();
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"3", "0", "comma", "4", "Return"})) << m_screen.Output();
    // The chamber follows at once: two humidity reads later the countdown runs.
    const size_t humidityReads = Received("41");
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return Received("41") >= humidityReads + 2; })) << m_simulator->Trace();

    ASSERT_EQ(m_simulator->Control("unplug 0"), "OK");
    ASSERT_EQ(m_simulator->Control("temperature 27.5"), "OK");
    ASSERT_EQ(m_simulator->Control("input 1 2.0"), "OK");
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return LogCount(kPortLost) == 1; })) << m_folder.Log();
    std::this_thread::sleep_for(std::chrono::seconds(MeasRun::kSilenceSeconds + 2));
    // Once the countdown is over "Set&zen" asks, as the calibrator's values
    // are no longer there; "Nein" keeps the point open.
    ASSERT_NO_FATAL_FAILURE(PressUntilShown({"alt+z"}, kQuestionBox));
    ASSERT_NO_FATAL_FAILURE(Answer(kQuestionBox, "Return"));
    EXPECT_EQ(MeasurementFiles().size(), 0u) << "a point completed while the calibrator was away";

    ASSERT_TRUE(m_simulator->Control("plug").starts_with("OK ")) << m_simulator->Control("state");
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return LogCount(kPortBack) == 1; })) << m_folder.Log();
    // The set point request may have been lost with the line.
    EXPECT_TRUE(WaitUntil(kPointMs, [&] { return m_simulator->TraceCount(setpoint) == 2; })) << m_simulator->Trace();
    // Should a value of the new cycle still be missing, the question comes again.
    MeasDocument document;
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        const bool asked = m_screen.Shown(kQuestionBox);
        m_screen.Keys(asked ? kQuestionBox : kMainWindow, {asked ? "Return" : "alt+z"});
        return WaitUntil(kBoxMs, [&] { return ReadCompletedRun(document); });
    })) << m_folder.Log();
    ASSERT_EQ(document.Points.size(), 1u);
    const MeasPoint& point = document.Points[0];
    EXPECT_NEAR(point.NimboTemp, 27.5, 0.05) << "the temperature read before the outage";
    EXPECT_NEAR(point.NimboRH, kSetRH, 1.0);
    EXPECT_GE(point.ActualStabTime, stabSeconds);
    ASSERT_EQ(point.Values.size(), 2u);
    EXPECT_NEAR(point.Values[0].CdtRH, point.NimboRH + 2.0, 0.5) << "the reading from before the outage";
    EXPECT_DOUBLE_EQ(point.Values[1].CdtRH, 30.4);
    const std::string log = m_folder.Log();
    EXPECT_LT(log.find(kPortLost), log.find(kPortBack)) << log;

    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
    EXPECT_EQ(m_simulator->TraceCount(setpoint), 2u);
}

// A calibrator that answers nothing: the device read fails, and a run is
// refused with the error box.
TEST_F(StagedLineTest, RunIsRefusedWhileTheCalibratorDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--fault", "drop times=always"}));
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram(
        {WriteConfiguration(OnePointConfiguration({Analog(1)}, 1, 1)).utf8_string()}, output);
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kMainWindow); })) << m_screen.Output();
    // The device read has been tried.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_simulator->TraceCount("RX ") > 0; })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    ASSERT_NO_FATAL_FAILURE(PressUntilShown({"alt+s"}, kErrorBox));
    ASSERT_NO_FATAL_FAILURE(Answer(kErrorBox, "Return"));
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
    EXPECT_EQ(m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kSetRH)), 0u) << m_simulator->Trace();
    EXPECT_EQ(MeasurementFiles().size(), 0u);
}

// A slow line: every analogue read takes 700 ms, four of them in a log
// interval of 2 s. A device's read still waiting is not queued again, so
// the readings keep up with the line and the point completes within a
// cycle or two after its stabilisation time, with all four readings.
TEST_F(StagedLineTest, SlowLineCompletesThePointSoonAfterItsStabilisation)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--fault", "delay 700 cmd=4F times=always"}));
    constexpr long kStabSeconds = 40;
    constexpr long kIntervalSeconds = 2;
    // A loaded machine answers late; the queue growing without bound took
    // minutes.
    constexpr long kMarginSeconds = 20;
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram(
        {WriteConfiguration(OnePointConfiguration({Analog(1), Analog(2), Analog(3), Analog(4)}, kStabSeconds,
                                                  kIntervalSeconds))
             .utf8_string()},
        output);
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead());
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"alt+s"})) << m_screen.Output();
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kSetRH)) == 1;
    })) << m_simulator->Trace();
    // The readings are taken by themselves.
    MeasDocument document;
    ASSERT_TRUE(WaitUntil(kPointMs + kStabSeconds * 1000, [&] { return ReadCompletedRun(document); }))
        << m_folder.Log();
    ASSERT_EQ(document.Points.size(), 1u);
    const MeasPoint& point = document.Points[0];
    EXPECT_GE(point.ActualStabTime, kStabSeconds);
    EXPECT_LE(point.ActualStabTime, kStabSeconds + 2 * kIntervalSeconds + kMarginSeconds);
    ASSERT_EQ(point.Values.size(), 4u);
    for (size_t i = 0; i < point.Values.size(); ++i) {
        SCOPED_TRACE(i);
        // The simulator's units read the humidity plus 0.1 % per unit number.
        EXPECT_NEAR(point.Values[i].CdtRH, point.NimboRH + 0.1 * static_cast<double>(i + 1), 0.5);
    }
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
}

} // namespace
