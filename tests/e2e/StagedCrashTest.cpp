// The staged nimbocal killed during a run: the file written after the first
// point keeps it, and the next start names the file and says so.
#include "StagedProgramFixture.h"
#include "files/MeasDocumentFile.h"

#include <csignal>

namespace {

class StagedCrashTest : public StagedProgramFixture
{
};

// Two analogue candidates, on units 1 and 2; the second point's
// stabilisation lasts an hour, so the run is surely in it when killed.
MeasDocument CrashConfiguration()
{
    MeasDocument configuration;
    for (const char* unit : {"1", "2"}) {
        Candidate analog;
        analog.OutputKind = Candidate::KIND_ANALOG;
        analog.RangeCode = 300;
        analog.UnitPort = unit;
        analog.Name = wxString("Analog ") + unit;
        configuration.Candidates.push_back(analog);
    }
    for (const double stabSeconds : {1, 3600}) {
        MeasPoint point;
        point.RH = configuration.Points.empty() ? 30 : 60;
        point.StabTime = stabSeconds;
        configuration.Points.push_back(point);
    }
    // Granted by the first device data, although loaded before them.
    configuration.AutoTake = true;
    return configuration;
}

TEST_F(StagedCrashTest, KilledInTheSecondPointTheFileKeepsTheFirstAndTheNextStartNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const wxString firstOutput = m_folder.File("output.txt");
    const std::unique_ptr<Process> first =
        StartProgram({WriteConfiguration(CrashConfiguration()).utf8_string()}, firstOutput);
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead());
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"alt+s"})) << m_screen.Output();

    // The first point completes by itself; its file has no end time yet.
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return MeasurementFiles().size() == 1; }))
        << m_folder.Log() << m_simulator->Trace();
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(60)) == 1;
    })) << m_simulator->Trace();
    const wxString path = MeasurementFiles()[0];
    const std::string written = ReadBytes(path);
    first->Signal(SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(first->WaitForExit(kStartMs, exitCode));
    EXPECT_EQ(exitCode, 128 + SIGKILL);
    EXPECT_EQ(ReadBytes(path), written);

    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(path, document));
    EXPECT_TRUE(document.DateTimeStart.IsValid());
    EXPECT_FALSE(document.DateTimeEnd.IsValid()) << written;
    EXPECT_NE(written.find("\nEndTS=\n"), std::string::npos) << written;
    ASSERT_EQ(document.Points.size(), 2u);
    const MeasPoint& point = document.Points[0];
    EXPECT_NEAR(point.NimboRH, 30, 1.0);
    EXPECT_TRUE(point.DateTimeStart.IsValid());
    EXPECT_TRUE(point.DateTimeEnd.IsValid());
    ASSERT_EQ(point.Values.size(), 2u);
    // Units 1 and 2 read the humidity plus their input offsets.
    for (size_t i = 0; i < point.Values.size(); ++i) {
        SCOPED_TRACE(i);
        const double offset = 0.1 * static_cast<double>(i + 1);
        EXPECT_NEAR(point.Values[i].CdtRH, point.NimboRH + offset, 0.5);
        EXPECT_NEAR(point.Values[i].DeviationRH, point.Values[i].CdtRH - point.NimboRH, 0.051);
    }
    EXPECT_FALSE(document.Points[1].DateTimeEnd.IsValid());

    const size_t releasesBefore = Releases();
    const wxString secondOutput = m_folder.File("second.txt");
    const std::unique_ptr<Process> second = StartProgram({}, secondOutput);
    const std::string named = "Unfinished run: " + path.utf8_string() + "\n";
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_folder.Log().find(named) != std::string::npos; }))
        << m_folder.Log();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kNoteBox); })) << m_screen.Output();
    ASSERT_NO_FATAL_FAILURE(Answer(kNoteBox, "Escape"));
    // And on as ever: the device is read, and the window closes cleanly.
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead(releasesBefore));
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*second, secondOutput));
    EXPECT_EQ(ReadBytes(path), written);
}

} // namespace
