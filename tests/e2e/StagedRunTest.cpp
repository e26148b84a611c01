// A measurement run of the staged nimbocal, operated from the keyboard
// against the simulator: two points, then a run that a critical code ends
// after its first point.
#include "StagedProgramFixture.h"
#include "files/MeasDocumentFile.h"
#include "run/MeasLog.h"
#include "run/MeasRun.h"

#include <wx/strconv.h>

#include <cfloat>

namespace {

class StagedRunTest : public StagedProgramFixture
{
};

// The points and the operator's value of the manual candidate, typed with
// the decimal separator of the program's language and with the other one.
const struct {
    float setRH;
    const char* typed;
    double manual;
} kPoints[] = {
    {30, "30,4", 30.4},
    {60, "59.5", 59.5},
};

// One analogue candidate on unit 1, one typed in; a stabilisation of 1 s;
// the interval log every second.
MeasDocument RunConfiguration()
{
    MeasDocument configuration;
    Candidate analog;
    analog.OutputKind = Candidate::KIND_ANALOG;
    analog.RangeCode = 300;
    analog.UnitPort = "1";
    analog.Name = "Analog";
    Candidate manual;
    manual.Name = "Manuell";
    configuration.Candidates = {analog, manual};
    for (const auto& p : kPoints) {
        MeasPoint point;
        point.RH = p.setRH;
        point.StabTime = 1;
        configuration.Points.push_back(point);
    }
    configuration.LogEnabled = true;
    configuration.LogIntervalSecs = 1;
    return configuration;
}

// xdotool's key names of a number as it is typed.
std::vector<std::string> KeysOf(const std::string& text)
{
    std::vector<std::string> keys;
    for (char c : text)
        keys.push_back(c == ',' ? "comma" : c == '.' ? "period" : std::string(1, c));
    return keys;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(StagedRunTest, TwoPointRunIsSavedAndACriticalCodeEndsTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program =
        StartProgram({WriteConfiguration(RunConfiguration()).utf8_string()}, output);
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead());
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    // Shift+Tab goes from the page's first field to the "Info" text and on,
    // past the disabled "Set&zen", to the points grid, where the readings
    // are typed.
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"shift+Tab", "shift+Tab", "alt+s"})) << m_screen.Output();

    const auto completed = [&](size_t point) {
        if (point + 1 < std::size(kPoints))
            return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kPoints[point + 1].setRH)) != 0;
        MeasDocument document;
        const std::vector<wxString> files = MeasurementFiles();
        return files.size() == 1 && ReadMeasDocument(files[0], document) && document.DateTimeEnd.IsValid();
    };
    for (size_t p = 0; p < std::size(kPoints); ++p) {
        SCOPED_TRACE(p);
        // The unit is set to the point.
        ASSERT_TRUE(WaitUntil(kPointMs, [&] {
            return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kPoints[p].setRH)) == 1;
        })) << m_simulator->Trace();
        // "Set&zen" is enabled once the stabilisation time has elapsed; as the
        // manual reading is still missing, the program asks whether the point
        // is to be completed anyway, and Enter gives its default "Nein".
        ASSERT_NO_FATAL_FAILURE(PressUntilShown({"alt+z"}, kQuestionBox));
        ASSERT_NO_FATAL_FAILURE(Answer(kQuestionBox, "Return"));
        EXPECT_FALSE(completed(p));
        // The grid's cursor is on the reading of the manual candidate; Enter ends the typing.
        std::vector<std::string> keys = KeysOf(kPoints[p].typed);
        keys.push_back("Return");
        ASSERT_TRUE(m_screen.Keys(kMainWindow, keys)) << m_screen.Output();
        // Should the analogue reading still be missing on a slow machine,
        // the question comes again; "Nein", and "Set&zen" once more.
        ASSERT_TRUE(WaitUntil(kPointMs, [&] {
            const bool asked = m_screen.Shown(kQuestionBox);
            m_screen.Keys(asked ? kQuestionBox : kMainWindow, {asked ? "Return" : "alt+z"});
            return WaitUntil(kBoxMs, [&] { return completed(p); });
        })) << m_simulator->Trace();
    }

    const std::vector<wxString> files = MeasurementFiles();
    ASSERT_EQ(files.size(), 1u);
    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(files[0], document));
    EXPECT_TRUE(files[0].EndsWith("/MeasData/" + MeasRun::FileNameFor(document.DateTimeStart))) << files[0];
    EXPECT_EQ(document.Candidates.size(), 2u);
    ASSERT_EQ(document.Points.size(), std::size(kPoints));
    for (size_t p = 0; p < std::size(kPoints); ++p) {
        const MeasPoint& point = document.Points[p];
        SCOPED_TRACE(p);
        EXPECT_DOUBLE_EQ(point.RH, kPoints[p].setRH);
        EXPECT_NEAR(point.NimboRH, point.RH, 1.0);
        EXPECT_GT(point.NimboTemp, 0);
        ASSERT_TRUE(point.DateTimeStart.IsValid());
        ASSERT_TRUE(point.DateTimeEnd.IsValid());
        EXPECT_LE(point.DateTimeStart, point.DateTimeEnd);
        EXPECT_LE(document.DateTimeStart, point.DateTimeStart);
        EXPECT_GE(point.ActualStabTime, 1);
        ASSERT_EQ(point.Values.size(), 2u);
        // The simulator's unit 1 reads the humidity plus its input offset.
        EXPECT_NEAR(point.Values[0].CdtRH, point.NimboRH + 0.1, 0.5);
        EXPECT_NEAR(point.Values[0].DeviationRH, point.Values[0].CdtRH - point.NimboRH, 0.051);
        EXPECT_DOUBLE_EQ(point.Values[1].CdtRH, kPoints[p].manual);
        EXPECT_NEAR(point.Values[1].DeviationRH, kPoints[p].manual - point.NimboRH, 0.051);
    }
    EXPECT_LE(document.Points[0].DateTimeEnd, document.Points[1].DateTimeStart);
    ASSERT_TRUE(document.DateTimeEnd.IsValid());
    EXPECT_LE(document.Points[1].DateTimeEnd, document.DateTimeEnd);
    EXPECT_EQ(document.Calibrator.devType, "NimboCal");
    EXPECT_EQ(document.Calibrator.devSerNr, "NC-24017");
    EXPECT_EQ(document.Calibrator.devFW, "2.10");
    EXPECT_EQ(document.Calibrator.autoDevSerNr, "AN-24005");
    EXPECT_TRUE(document.Calibrator.tempUnitC);

    // The second run: its first point is completed without the typed reading
    // ("Ja" to the question), then a critical code (0x10) ends the run with
    // the error box and its set point is released. The run's file keeps the
    // completed point, the missing reading as an empty field, and says why
    // the run ended.
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"alt+s"})) << m_screen.Output();
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kPoints[0].setRH)) == 2;
    })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(PressUntilShown({"alt+z"}, kQuestionBox));
    ASSERT_NO_FATAL_FAILURE(Answer(kQuestionBox, "alt+j"));
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kPoints[1].setRH)) == 2;
    })) << m_simulator->Trace();
    const size_t releasesInRun = Releases();
    ASSERT_EQ(m_simulator->Control("messages 10"), "OK");
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return m_screen.Shown(kErrorBox); })) << m_folder.Log();
    EXPECT_NE(m_folder.Log().find(": Warn/Err 0x10: "), std::string::npos) << m_folder.Log();
    EXPECT_TRUE(WaitUntil(kPointMs, [&] {
        return Releases() > releasesInRun && m_simulator->Control("state").find(" running=0 ") != std::string::npos;
    })) << m_simulator->Control("state");
    ASSERT_NO_FATAL_FAILURE(Answer(kErrorBox, "Return"));
    std::vector<wxString> both = MeasurementFiles();
    ASSERT_EQ(both.size(), 2u);
    std::erase(both, files[0]);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_NE(m_folder.Log().find("Run ended (critical); its completed points are kept in " + both[0].utf8_string()),
              std::string::npos)
        << m_folder.Log();
    MeasDocument ended;
    ASSERT_TRUE(ReadMeasDocument(both[0], ended));
    EXPECT_EQ(ended.EndReason, "critical");
    EXPECT_FALSE(ended.DateTimeEnd.IsValid());
    ASSERT_EQ(ended.Points.size(), std::size(kPoints));
    EXPECT_TRUE(ended.Points[0].DateTimeEnd.IsValid());
    EXPECT_FALSE(ended.Points[1].DateTimeEnd.IsValid());
    ASSERT_EQ(ended.Points[0].Values.size(), 2u);
    EXPECT_EQ(ended.Points[0].Values[1].CdtRH, DBL_MAX) << "the reading nobody typed is missing, not 0";
    EXPECT_EQ(ended.Points[0].Values[1].DeviationRH, DBL_MAX);
    EXPECT_NE(ReadBytes(both[0]).find("[MeasPt01-Cdt02]\nRH=\nDevRH=\n"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));

    // The interval log: a header per run, data lines with a field per column.
    const std::string bytes = ReadBytes(m_folder.File(MeasLog::kFileName));
    const std::vector<std::string> lines =
        Lines(wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size()).utf8_string());
    ASSERT_GE(lines.size(), 3u) << bytes;
    const std::string header = MeasLog::HeaderLine(2, true).utf8_string();
    EXPECT_EQ(lines.front(), header);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), header), 2) << bytes;
    EXPECT_GE(lines.size() - 2, std::size(kPoints)) << bytes;
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ';'); };
    for (const std::string& line : lines)
        EXPECT_EQ(fields(line), fields(header)) << line;
}

} // namespace
