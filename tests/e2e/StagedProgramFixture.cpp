/*
 * Drives one end-to-end run: it starts the simulator, writes the settings that point the program
 * at it, starts the program, sends it keys and checks how it ends. StartSimulator has to come
 * first, since the settings need the simulator's link and later waits read its trace. A failed
 * ASSERT leaves only the helper it is in, so tests wrap these calls in ASSERT_NO_FATAL_FAILURE.
 */
#include "StagedProgramFixture.h"

#include "StderrCapture.h"
#include "files/MeasDocumentFile.h"

#include <wx/dir.h>

namespace {

constexpr int kEndMs = 30000;
constexpr float kReleaseSetpoint = 121;
const std::string kShutdownLine = "Application shut down...";

} // namespace

void StagedProgramFixture::StartSimulator(const std::vector<std::string>& options)
{
    // The caller's options follow the defaults: {"--drift", "0.8"} gives --tau 0.3 --drift 0
    // --drift 0.8.
    std::vector<std::string> all{"--tau", "0.3", "--drift", "0"};
    all.insert(all.end(), options.begin(), options.end());
    m_simulator = std::make_unique<SimulatorProcess>(m_folder, all);
    ASSERT_TRUE(m_simulator->WaitUntilReady(kStartMs)) << ReadBytes(m_folder.File("sim.txt"));
    m_folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" +
                           m_simulator->Link().utf8_string() + "\n");
}

wxString StagedProgramFixture::WriteConfiguration(const MeasDocument& configuration) const
{
    const wxString path = m_folder.File("run.ncf");
    wxString reason;
    // ASSERT needs a void function, so a failed write is only recorded and the path is returned
    // all the same.
    EXPECT_TRUE(WriteMeasDocument(path, configuration, &reason)) << reason;
    return path;
}

std::unique_ptr<Process> StagedProgramFixture::StartProgram(const std::vector<std::string>& args,
                                                            const wxString& output) const
{
    return std::make_unique<Process>(m_folder.File("nimbocal"), args, m_folder.Home(), output);
}

size_t StagedProgramFixture::Releases() const
{
    return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kReleaseSetpoint));
}

// The trace spans program starts, so before a second start the test passes the count so far: with
// 1, only a second release ends the wait.
void StagedProgramFixture::WaitForDeviceRead(size_t releasesBefore) const
{
    // The window releases a set point left from an earlier run when it
    // takes the first device data, just before it learns about the unit.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return Releases() > releasesBefore; }))
        << m_folder.Log() << m_simulator->Trace();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return m_screen.Shown(kMainWindow); })) << m_screen.Output();
}

void StagedProgramFixture::ShowMeasurementPage() const
{
    // From the first page the next one; the page's first field takes the focus.
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"ctrl+Next"})) << m_screen.Output();
}

void StagedProgramFixture::PressUntilShown(const std::vector<std::string>& keys, const std::string& box) const
{
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        // The keys are sent again only while the box is absent; a failed send just leads to
        // another try.
        if (!m_screen.Shown(box))
            m_screen.Keys(kMainWindow, keys);
        return WaitUntil(kBoxMs, [&] { return m_screen.Shown(box); });
    })) << box << "\n" << m_screen.Output() << m_simulator->Control("state");
}

void StagedProgramFixture::Answer(const std::string& box, const std::string& key) const
{
    ASSERT_TRUE(m_screen.Keys(box, {key})) << box << "\n" << m_screen.Output();
    ASSERT_TRUE(WaitUntil(kEndMs, [&] { return !m_screen.Shown(box); })) << box;
}

void StagedProgramFixture::CloseProgram(Process& program, const wxString& output) const
{
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"ctrl+q"})) << m_screen.Output();
    // Starts at -1 so that a code never filled in can't pass for 0.
    int exitCode = -1;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << m_folder.Log();
    EXPECT_EQ(exitCode, 0);
    const std::string log = m_folder.Log();
    EXPECT_TRUE(log.ends_with(": " + kShutdownLine + "\n")) << log;
    EXPECT_EQ(ToolkitWarnings(ReadBytes(output)), std::vector<std::string>{});
}

std::vector<wxString> StagedProgramFixture::MeasurementFiles() const
{
    wxArrayString found;
    // Without the folder the list is empty. The order found is unspecified, so index 0 is
    // meaningful only for a single file.
    if (wxDir::Exists(m_folder.File("MeasData")))
        wxDir::GetAllFiles(m_folder.File("MeasData"), &found, "*.nmf");
    return {found.begin(), found.end()};
}
