// The main window as the operator uses it: real key presses and mouse moves
// on the shown window.
#include "FrameFixture.h"
#include "ScreenWait.h"
#include "ui/MeasPage.h"

#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/toolbook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace {

using Jobs = std::vector<std::string>;

class MyFrameInputTest : public FrameFixture
{
protected:
    MyFrame& ShowFrame()
    {
        MyFrame& frame = CreateFrame();
        frame.Show();
        ScreenWait::Settle();
        EXPECT_TRUE(ScreenWait::Activate(frame));
        return frame;
    }

    // A key as the keyboard sends it to the focused control; then waits
    // until a job was handed over (a button pressed by the keyboard clicks
    // only after its pressed look has been shown).
    void PressForJob(int key)
    {
        const size_t before = m_host.jobs.size();
        EXPECT_TRUE(ScreenWait::Activate(*m_frame));
        wxUIActionSimulator keyboard;
        keyboard.Char(key);
        for (int i = 0; i < 200 && m_host.jobs.size() == before; ++i)
            ScreenWait::Settle();
    }
};

TEST_F(MyFrameInputTest, FocusStartsOnTheReadButton)
{
    MyFrame& frame = ShowFrame();
    EXPECT_EQ(wxWindow::FindFocus(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
    PressForJob(WXK_RETURN);
    EXPECT_EQ(m_host.jobs, Jobs{"DeviceData"});
}

TEST_F(MyFrameInputTest, EnterInTheSetpointFieldPressesStart)
{
    MyFrame& frame = ShowFrame();
    m_host.info.autoPresent = true;
    DeviceChanged(0);
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_FIXED_SETPOINT);
    ScreenWait::Settle();
    auto* setpoint = dynamic_cast<wxSpinCtrl*>(frame.FindWindow(MyFrame::ID_SETPOINT));
    ASSERT_NE(setpoint, nullptr);
    setpoint->SetFocus();
    setpoint->SetValue(65);
    ScreenWait::Settle();
    ASSERT_EQ(wxWindow::FindFocus(), setpoint);

    PressForJob(WXK_RETURN);
    EXPECT_EQ(m_host.jobs, Jobs{"HumiditySetpoint 65"});
    EXPECT_EQ(frame.GetDefaultItem(), frame.FindWindow(MyFrame::ID_SETPOINT_START));

    // Back on the first page, Enter reads the device again.
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_CONFIG);
    ScreenWait::Settle();
    EXPECT_EQ(frame.GetDefaultItem(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
}

// The tool bar takes no focus: Ctrl+PageDown and Ctrl+PageUp go through the
// pages, round the end, past the disabled ones, from any control.
TEST_F(MyFrameInputTest, CtrlPageKeysGoThroughTheEnabledPages)
{
    MyFrame& frame = ShowFrame();
    wxToolbook& book = *frame.GetPageBook();
    const auto press = [&](int key) {
        EXPECT_TRUE(ScreenWait::Activate(frame));
        wxUIActionSimulator keyboard;
        keyboard.Char(key, wxMOD_CONTROL);
        ScreenWait::Settle();
        return book.GetSelection();
    };
    // Without the automatic unit and without messages only two pages are enabled.
    EXPECT_EQ(press(WXK_PAGEDOWN), MyFrame::PAGE_MEASUREMENT);
    EXPECT_EQ(press(WXK_PAGEDOWN), MyFrame::PAGE_CONFIG);
    EXPECT_EQ(press(WXK_PAGEUP), MyFrame::PAGE_MEASUREMENT);

    m_host.info.autoPresent = true;
    DeviceChanged(0);
    ScreenWait::Settle();
    // In the points grid, which has page keys of its own.
    frame.FindWindow(MeasPage::ID_POINTS_GRID)->SetFocus();
    EXPECT_EQ(press(WXK_PAGEDOWN), MyFrame::PAGE_FIXED_SETPOINT);
    EXPECT_EQ(press(WXK_PAGEUP), MyFrame::PAGE_MEASUREMENT);
    EXPECT_EQ(press(WXK_PAGEUP), MyFrame::PAGE_CONFIG);
}

// A relayout (after loading a file, say) shows the pages in turn; the
// keyboard stays on its control.
TEST_F(MyFrameInputTest, ARelayoutKeepsTheFocus)
{
    MyFrame& frame = ShowFrame();
    ASSERT_EQ(wxWindow::FindFocus(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
    frame.RequestRelayout();
    ScreenWait::Settle();
    EXPECT_EQ(wxWindow::FindFocus(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
    PressForJob(WXK_RETURN);
    EXPECT_EQ(m_host.jobs, Jobs{"DeviceData"});
}

TEST_F(MyFrameInputTest, PageButtonsUnderTheMouseLeaveTheStatusText)
{
    MyFrame& frame = ShowFrame();
    const std::string failure = "FEHLER beim Lesen der Geraetedaten!";
    frame.SetStatusText(failure);
    wxToolBarBase* pageButtons = frame.GetPageBook()->GetToolBar();
    wxUIActionSimulator mouse;
    for (int page = 0; page < MyFrame::PAGE_COUNT; ++page) {
        const wxSize button = pageButtons->GetToolSize();
        EXPECT_TRUE(ScreenWait::Activate(frame));
        mouse.MouseMove(pageButtons->ClientToScreen(wxPoint(page * button.x + button.x / 2, button.y / 2)));
        ScreenWait::Settle();
        EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).utf8_string(), failure) << "page " << page;
    }
    mouse.MouseMove(frame.FindWindow(MyFrame::ID_LOG_WINDOW)->GetScreenRect().GetBottomRight());
    ScreenWait::Settle();
    EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).utf8_string(), failure);
}

} // namespace
