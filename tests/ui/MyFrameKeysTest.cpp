// The main window's keyboard as the operator uses it: real key presses on
// the shown window.
#include "FrameFixture.h"
#include "LayoutCheck.h"

#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/toolbook.h>
#include <wx/uiaction.h>

namespace {

using Jobs = std::vector<std::string>;

class MyFrameKeysTest : public FrameFixture
{
protected:
    MyFrame& ShowFrame()
    {
        MyFrame& frame = CreateFrame();
        frame.Show();
        frame.Raise();
        LayoutCheck::Settle();
        return frame;
    }

    // A key as the keyboard sends it to the focused control; then waits
    // until a job was handed over (a button pressed by the keyboard clicks
    // only after its pressed look has been shown).
    void PressForJob(int key)
    {
        const size_t before = m_host.jobs.size();
        wxUIActionSimulator keyboard;
        keyboard.Char(key);
        for (int i = 0; i < 200 && m_host.jobs.size() == before; ++i)
            LayoutCheck::Settle();
    }
};

TEST_F(MyFrameKeysTest, FocusStartsOnTheReadButton)
{
    MyFrame& frame = ShowFrame();
    EXPECT_EQ(wxWindow::FindFocus(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
    PressForJob(WXK_RETURN);
    EXPECT_EQ(m_host.jobs, Jobs{"DeviceData 0"});
}

TEST_F(MyFrameKeysTest, EnterInTheSetpointFieldPressesStart)
{
    MyFrame& frame = ShowFrame();
    m_host.info.autoPresent = true;
    DeviceChanged(0);
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_FIXED_SETPOINT);
    LayoutCheck::Settle();
    auto* setpoint = dynamic_cast<wxSpinCtrl*>(frame.FindWindow(MyFrame::ID_SETPOINT));
    ASSERT_NE(setpoint, nullptr);
    setpoint->SetFocus();
    setpoint->SetValue(65);
    LayoutCheck::Settle();
    ASSERT_EQ(wxWindow::FindFocus(), setpoint);

    PressForJob(WXK_RETURN);
    EXPECT_EQ(m_host.jobs, Jobs{"HumiditySetpoint 65"});
    EXPECT_EQ(frame.GetDefaultItem(), frame.FindWindow(MyFrame::ID_SETPOINT_START));

    // Back on the first page, Enter reads the device again.
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_CONFIG);
    LayoutCheck::Settle();
    EXPECT_EQ(frame.GetDefaultItem(), frame.FindWindow(MyFrame::ID_READ_DEVICE));
}

} // namespace
