// The calibration procedures of the staged nimbocal against the simulator:
// the automatic pressure adjustment (switch -p) opens once, and the program
// ends cleanly after it or on SIGTERM, whatever dialogs and boxes are open;
// the six-point sequence writes a table the calibrator can hold only in
// part, over a line that loses answers.
#include "StagedProgramFixture.h"
#include "StderrCapture.h"

#include <csignal>

namespace {

constexpr int kEndMs = 30000;
constexpr char kAdjustDialog[] = "^Drucktransmitter-Abgleich$";
constexpr char kFineDialog[] = "^Feuchte-Kalibration$";
constexpr char kShutdownLine[] = ": Application shut down...\n";

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class StagedCalibrationTest : public StagedProgramFixture
{
protected:
    // The program ended by itself, with code 0 and its last log line.
    void ExpectCleanEnd(Process& program, const wxString& output) const
    {
        int exitCode = -1;
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << m_folder.Log();
        EXPECT_EQ(exitCode, 0) << ReadBytes(output);
        const std::string log = m_folder.Log();
        EXPECT_TRUE(log.ends_with(kShutdownLine)) << log;
        EXPECT_EQ(Count(log, kShutdownLine), 1u);
        EXPECT_EQ(ToolkitWarnings(ReadBytes(output)), std::vector<std::string>{});
    }
};

TEST_F(StagedCalibrationTest, AdjustmentOpensOnceAcrossAReconnectAndEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--no-auto"}));
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram({"-p"}, output);
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kAdjustDialog); })) << m_folder.Log();

    // The adapter is pulled and put back; the device is read again.
    ASSERT_EQ(m_simulator->Control("unplug 500"), "OK");
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_simulator->TraceCount("RX 70 ") >= 2; })) << m_simulator->Trace();
    // "&Speichern" is the default button once the pressure is read.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        m_screen.Keys(kAdjustDialog, {"Return"});
        return WaitUntil(kBoxMs, [&] { return !program->IsRunning(); });
    })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(*program, output));
    EXPECT_EQ(Count(m_folder.Log(), "Drucktransmitter-Abgleich (autom.)"), 1u) << m_folder.Log();
}

TEST_F(StagedCalibrationTest, SigtermUnderTheAdjustmentAndTheClockQuestionEndsBothAndRestoresTheAir)
{
    // The unit's clock is behind: its question opens, the adjustment over it.
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    ASSERT_EQ(m_simulator->Control("skew -600"), "OK");
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram({"-p"}, output);
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kAdjustDialog) && m_screen.Shown(kQuestionBox); }))
        << m_folder.Log();
    // The adjustment took the compressed air off.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        return m_simulator->Control("state").find(" air=off ") != std::string::npos;
    })) << m_simulator->Trace();

    program->Signal(SIGTERM);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(*program, output));
    const std::string state = m_simulator->Control("state");
    EXPECT_NE(state.find(" air=on "), std::string::npos) << state;
    EXPECT_NE(state.find(" running=0 "), std::string::npos) << state;
    EXPECT_EQ(m_simulator->TraceCount("RX 97 "), 0u) << "the clock question was not answered Yes";
}

TEST_F(StagedCalibrationTest, SuccessfulAdjustmentOverTheClockQuestionEndsTheQuestionFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    ASSERT_EQ(m_simulator->Control("skew -600"), "OK");
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram({"-p"}, output);
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kAdjustDialog) && m_screen.Shown(kQuestionBox); }))
        << m_folder.Log();
    // "&Speichern" once the pressure is read; after the adjustment the
    // water-inlet question opens over the clock question, and OK to it
    // switches the air back on.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        m_screen.Keys(kAdjustDialog, {"Return"});
        return WaitUntil(kBoxMs, [&] { return m_simulator->TraceCount("RX 79 ") > 0; });
    })) << m_simulator->Trace();
    // The pressures read after the adjustment come last.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        const std::string trace = m_simulator->Trace();
        return trace.find("RX 4B ", trace.find("RX 79 ")) != std::string::npos;
    }));
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        m_screen.KeysToFocus({"Return"});
        return WaitUntil(kBoxMs, [&] { return !program->IsRunning(); });
    })) << m_screen.Output();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd(*program, output));
    EXPECT_EQ(Count(m_folder.Log(), "Drucktransmitter-Abgleich (autom.)"), 1u) << m_folder.Log();
    EXPECT_NE(m_simulator->Control("state").find(" air=on "), std::string::npos);
    EXPECT_EQ(m_simulator->TraceCount("RX 97 "), 0u) << "the clock question was not answered Yes";
}

TEST_F(StagedCalibrationTest, SixPointTableTooLongForTheCalibratorIsReportedAndRecordedAsTaken)
{
    // Room for six points; the first two answers to an append are lost.
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--no-auto", "--table-size", "6", "--fault", "drop cmd=62 times=2"}));
    m_folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\nEnable6PtHumidityAdjustment=1\n"
                           "[SerialDevices]\nCOM1=" + m_simulator->Link().utf8_string() + "\n");
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program = StartProgram({}, output);
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_simulator->TraceCount("RX 80 ") >= 1; })) << m_simulator->Trace();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kMainWindow); }));

    // "6 Pkt. &Feuchte-Justage" shares its mnemonic; Enter takes it.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        m_screen.Keys(kMainWindow, {"alt+k", "f", "Return"});
        return WaitUntil(kBoxMs, [&] { return m_screen.Shown(kAdjustDialog); });
    })) << m_screen.Output();
    // "&Speichern" once the pressure is read; the adjustment ends the dialog.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        m_screen.Keys(kAdjustDialog, {"Return"});
        return WaitUntil(kBoxMs, [&] { return m_screen.Shown(kQuestionBox); });
    })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(Answer(kQuestionBox, "alt+j"));
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kFineDialog); }));

    // Table mode: a stabilisation time of 0, "St&art", then the table from its first cell.
    ASSERT_TRUE(m_screen.Keys(kFineDialog, {"alt+t", "ctrl+a", "0", "Tab", "space"})) << m_screen.Output();
    // Row by row: the calibrator's reading, Tab, the reference, Enter (down), Left.
    std::vector<std::string> keys;
    for (const char* point : {"15", "35", "55", "75", "85"}) {
        const std::string a(1, point[0]), b(1, point[1]);
        keys.insert(keys.end(), {a, b, "Tab", a, b, "Return", "Left"});
    }
    keys.push_back("alt+s");
    ASSERT_TRUE(m_screen.Keys(kFineDialog, keys)) << m_screen.Output();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kErrorBox); })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(Answer(kErrorBox, "Return"));
    EXPECT_TRUE(m_screen.Shown(kFineDialog)) << "the table stays";

    // Each point once, the 100 % terminator refused, and the record says so.
    const std::string state = m_simulator->Control("state") + " ";
    EXPECT_NE(state.find(" customer.table=0.000,0.000,0.000;15.000,15.000,15.000;35.000,35.000,35.000;"
                         "55.000,55.000,55.000;75.000,75.000,75.000;85.000,85.000,85.000 "),
              std::string::npos)
        << state;
    EXPECT_GE(m_simulator->TraceCount("RX 75 "), 3u) << "read back after each lost answer and at the end";
    const std::string record = ReadBytes(m_folder.File("MeasData/Calibrations.csv"));
    EXPECT_NE(record.find(";Feinkalibriertabelle zurueckgesetzt;;"), std::string::npos) << record;
    EXPECT_NE(record.find(";Listenueberlauf (6 von 7 Punkten uebernommen);238\n"), std::string::npos) << record;

    ASSERT_TRUE(m_screen.Keys(kFineDialog, {"Escape"}));
    ASSERT_TRUE(WaitUntil(kBoxMs, [&] { return m_screen.Shown(kQuestionBox); }));
    ASSERT_NO_FATAL_FAILURE(Answer(kQuestionBox, "alt+j"));
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
}

} // namespace
