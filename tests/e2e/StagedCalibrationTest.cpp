// The automatic pressure adjustment of the staged nimbocal (switch -p)
// against the simulator: it opens once, and the program ends cleanly after
// it or on SIGTERM, whatever dialogs and boxes are open.
#include "StagedProgramFixture.h"
#include "StderrCapture.h"

#include <csignal>

namespace {

constexpr int kEndMs = 30000;
constexpr char kAdjustDialog[] = "^Drucktransmitter-Abgleich$";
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

} // namespace
