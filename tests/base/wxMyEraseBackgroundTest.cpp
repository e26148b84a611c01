/*
 * Checks that DrawThemeForUnhandled gives the system background style to windows whose erase event
 * nobody handles, and leaves the others as they are. The first test compares the styles in a tree
 * of windows that is never shown. The second shows a coloured panel and reads a pixel back from
 * the screen, so it needs a display. Windows belong to their parents; Destroy only marks the frame
 * for deletion, and ProcessIdle then carries it out before the next test.
 */
#include "base/wxMyEraseBackground.h"

#include "ScreenWait.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// A skipped handler leaves the event to the library, so its window counts
// as one nobody erases; another top-level window is left to its own show.
TEST(wxMyEraseBackgroundTest, OnlyWindowsWhoseEraseNoHandlerTakesDrawTheTheme)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "erase");
    auto* plain = new wxPanel(frame);
    auto* inner = new wxPanel(plain);
    auto* erased = new wxPanel(frame);
    int erases = 0;
    // Not calling Skip means the event is taken, so this panel erases itself and must keep its
    // style. The counter shows how often it was asked.
    erased->Bind(wxEVT_ERASE_BACKGROUND, [&](wxEraseEvent&) { ++erases; });
    auto* skipping = new wxPanel(frame);
    skipping->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent& event) { event.Skip(); });
    auto* painted = new wxWindow(frame, wxID_ANY);
    // This style says that the paint handler draws the whole background, so there is no erase
    // event to look after.
    painted->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Although a child of the frame, a dialog is a top-level window. The walk stops here, which
    // also leaves the panel inside it alone.
    auto* dialog = new wxDialog(frame, wxID_ANY, "child");
    auto* dialogPanel = new wxPanel(dialog);

    wxMyEraseBackground::DrawThemeForUnhandled(*frame);

    const struct {
        const char* name;
        wxWindow* window;
        wxBackgroundStyle style;
    } cases[] = {
        {"frame", frame, wxBG_STYLE_SYSTEM},         {"plain", plain, wxBG_STYLE_SYSTEM},
        {"inner", inner, wxBG_STYLE_SYSTEM},         {"erased", erased, wxBG_STYLE_ERASE},
        {"skipping", skipping, wxBG_STYLE_SYSTEM},   {"painted", painted, wxBG_STYLE_PAINT},
        {"dialog", dialog, wxBG_STYLE_ERASE},        {"dialog panel", dialogPanel, wxBG_STYLE_ERASE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.window->GetBackgroundStyle(), c.style) << c.name;
    // The frame was never shown, so this one event comes from the call finding out whether a
    // handler takes it.
    EXPECT_EQ(erases, 1) << "asked once";
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// The theme's background honours a colour given to the window.
TEST(wxMyEraseBackgroundTest, AColouredWindowKeepsItsColour)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "erase");
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxColour(200, 30, 30));
    frame->SetClientSize(120, 80);
    wxMyEraseBackground::DrawThemeForUnhandled(*frame);
    ASSERT_EQ(panel->GetBackgroundStyle(), wxBG_STYLE_SYSTEM);
    frame->Show();
    // A window may appear on screen some time after Show, so this waits in steps, though for no
    // more than 20 rounds.
    for (int i = 0; i < 20 && !panel->IsShownOnScreen(); ++i)
        ScreenWait::Settle();
    panel->Refresh();
    ScreenWait::Settle();

    wxClientDC screen(panel);
    wxBitmap shot(panel->GetClientSize());
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, 0, 0);
    // Takes the bitmap out of the device context before it is converted, since a bitmap should not
    // be read while it is still selected for drawing.
    memory.SelectObject(wxNullBitmap);
    const wxImage image = shot.ConvertToImage();
    // The middle of the panel is clear of borders and neighbouring windows.
    const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
    EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour(200, 30, 30));
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
