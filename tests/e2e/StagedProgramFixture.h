#pragma once
#include "ProgramFolder.h"
#include "ScreenInput.h"
#include "SimulatorProcess.h"
#include "files/MeasDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The staged nimbocal in its own process under the test's display, against
// the staged simulator with its automatic unit; the operator's part goes
// to the program's windows as input events.
class StagedProgramFixture : public testing::Test
{
protected:
    static constexpr int kStartMs = 60000; // a loaded 2-core machine
    static constexpr int kPointMs = 120000;
    // A box shows, or the window reacts, after a key.
    static constexpr int kBoxMs = 5000;

    // The program's window titles, in the language of the settings ("de").
    static constexpr char kMainWindow[] = "^NimboCal Software";
    static constexpr char kQuestionBox[] = "^Bestätigung nötig$";
    static constexpr char kErrorBox[] = "^Fehler$";
    static constexpr char kNoteBox[] = "^Hinweis$";

    StagedProgramFixture() : m_screen(m_folder) {}

    // The chamber follows a set point within a few seconds and does not
    // wander; more options for the simulator may follow.
    void StartSimulator(const std::vector<std::string>& options = {});
    // The configuration as a .ncf file in the test directory; its path.
    wxString WriteConfiguration(const MeasDocument& configuration) const;
    std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args, const wxString& output) const;
    // The window has handled the first device read: the automatic unit is known.
    void WaitForDeviceRead(size_t releasesBefore = 0) const;
    // The tool bar of the pages takes no keyboard focus, so the operator
    // clicks the tool "Messung".
    void ShowMeasurementPage() const;
    // Presses the keys in the main window until the box with this title is shown.
    void PressUntilShown(const std::vector<std::string>& keys, const std::string& box) const;
    // Answers the box with the key and waits until it is gone.
    void Answer(const std::string& box, const std::string& key) const;
    // Ctrl+Q ("&Beenden"); the program ends by itself, cleanly.
    void CloseProgram(Process& program, const wxString& output) const;

    // The measurement files in the program folder's MeasData.
    std::vector<wxString> MeasurementFiles() const;
    size_t Releases() const;

    ProgramFolder m_folder;
    std::unique_ptr<SimulatorProcess> m_simulator;
    ScreenInput m_screen;
};
