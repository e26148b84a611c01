/*
 * Connects calibration dialogs to the worker and the simulated calibrator, and plays the operator
 * and the clock for them. Clicks, timer ticks and cell changes are delivered directly as events
 * and handled before the helper returns, while answers from the worker arrive only when events are
 * pumped. Settle ties the two together: it sends a job through the worker and pumps until its
 * answer is recorded, so Connect and ReadHumidity can separate earlier traffic from what follows.
 * FloatsOf turns recorded frames back into numbers, and ExpectMessage checks a message box before
 * answering it.
 */
#include "CalDlgFixture.h"

#include "base/wxMyApp.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboThread.h"

#include <wx/app.h>
#include <wx/button.h>

#include <algorithm>
#include <bit>
#include <cstdint>

void CalDlgFixture::SetUp()
{
    WorkerFixture::SetUp();
    // Done before the test body runs, so a test can still change single settings before it opens
    // its dialog.
    LoadFactoryDefaults(appSettings);
}

void CalDlgFixture::TearDown()
{
    WorkerFixture::TearDown();
}

void CalDlgFixture::Connect(std::vector<std::string> simOptions)
{
    simOptions.insert(simOptions.end(), {"--tau", "0", "--drift", "0"});
    Start(simOptions);
    ASSERT_TRUE(WaitForDeviceRead());
    // Jobs left over from connecting have to run before the frames are cleared; otherwise their
    // frames would count towards the test.
    Settle();
    sim->ClearFrames();
}

// Sends the event straight to the button, which then propagates to the dialog. This bypasses the
// enabled state: a disabled button still reaches its handler, so tests check IsEnabled separately.
void CalDlgFixture::Click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_TRUE(button) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

bool CalDlgFixture::IsEnabled(wxWindow& dialog, int id)
{
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxWindow* window = dialog.FindWindow(id);
    EXPECT_TRUE(window) << id;
    return window && window->IsEnabled();
}

void CalDlgFixture::Tick(wxWindow& dialog, int timerId)
{
    // The timer is never started; it only lends its id to the event, so the dialog's handler runs
    // at once and no test waits for real time.
    wxTimer timer(&dialog, timerId);
    wxTimerEvent event(timer);
    dialog.ProcessWindowEvent(event);
}

void CalDlgFixture::Type(wxGrid& grid, int row, int col, const wxString& text)
{
    EXPECT_FALSE(grid.IsReadOnly(row, col)) << row << "," << col;
    grid.SetCellValue(row, col, text);
    // SetCellValue changes the cell without sending an event, so the dialog would not notice the
    // new text without this one.
    wxGridEvent event(grid.GetId(), wxEVT_GRID_CELL_CHANGED, &grid, row, col);
    grid.ProcessWindowEvent(event);
}

void CalDlgFixture::Settle()
{
    const auto count = [&] {
        return std::count_if(recorder.entries.begin(), recorder.entries.end(),
                             [](const auto& entry) { return entry.type == wxEVT_NIMBO_REF_TEMPERATURE; });
    };
    // Counted before the request, so the answer to an earlier Settle cannot end this wait.
    const auto before = count();
    ASSERT_TRUE(nimbo.Request(Job::RefTemperature()));
    ASSERT_TRUE(Pump([&] { return count() > before; }));
}

bool CalDlgFixture::WaitForFrames(int command, int count)
{
    return Pump([&] { return sim->Count(command) >= count; });
}

void CalDlgFixture::SetHumidity(double percent)
{
    // Only the first two characters of the reply are compared, so further text after OK does no
    // harm.
    ASSERT_EQ(sim->Control(wxString::Format("humidity %g", percent).utf8_string()).substr(0, 2), "OK");
    ReadHumidity();
}

void CalDlgFixture::ReadHumidity()
{
    // Readings already under way come first.
    Settle();
    const size_t before = recorder.entries.size();
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    ASSERT_TRUE(Pump([&] {
        for (size_t i = before; i < recorder.entries.size(); ++i) {
            if (recorder.entries[i].type == wxEVT_NIMBO_HUMIDITY)
                return true;
        }
        return false;
    }));
}

std::vector<std::vector<double>> CalDlgFixture::FloatsOf(int command, size_t firstByte)
{
    std::vector<std::vector<double>> values;
    for (const std::string& frame : sim->Frames(command)) {
        // Command, length, data, checksum.
        std::vector<unsigned char> bytes;
        for (size_t at = 0; at + 1 < frame.size(); at += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoi(frame.substr(at, 2), nullptr, 16)));
        std::vector<double> floats;
        // Skips command and length, then firstByte data bytes. The strict bound keeps the checksum
        // out: with firstByte 0 a frame of 7 bytes gives one float at 2 (6 < 7) and stops at 6 (10
        // > 7).
        for (size_t at = 2 + firstByte; at + 4 < bytes.size(); at += 4) {
            std::uint32_t bits = 0;
            // Lowest byte first: 00 00 70 41 becomes 0x41700000, which is 15.0.
            for (int i = 0; i < 4; ++i)
                bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
            floats.push_back(std::bit_cast<float>(bits));
        }
        values.push_back(floats);
    }
    return values;
}

ExpectMessage ExpectMessage::WaterInlet(int answer)
{
    return ExpectMessage("Nimbo-Wassereinlassoeffnung schliessen!\nDruckluft wird nach Klick auf OK wieder "
                         "durchgeschaltet.",
                         "Bestaetigung noetig", wxOK | wxCANCEL | wxICON_WARNING, answer);
}

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const
{
    // Compares only these bits, so other style flags of the box are ignored. wxICON_WARNING is the
    // same bit as wxICON_EXCLAMATION and so is covered.
    constexpr long kChecked = wxOK | wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION | wxICON_ERROR |
                              wxICON_INFORMATION | wxICON_QUESTION;
    EXPECT_EQ(dialog->GetMessage().utf8_string(), m_message.utf8_string());
    EXPECT_EQ(dialog->GetCaption(), m_caption);
    EXPECT_EQ(dialog->GetMessageDialogStyle() & kChecked, m_style) << m_message;
    return m_answer;
}
