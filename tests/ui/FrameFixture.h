#pragma once
#include "base/AppSettings.h"
#include "base/wxMyApp.h"
#include "calibrator/DeviceInfo.h"
#include "calibrator/NimboEvents.h"
#include "ui/MyFrame.h"
#include "ui/MyFrameHost.h"
#include "ui/calibration/CalibrationHost.h"

#include "RecordingJobs.h"
#include "TempDir.h"
#include "TestModalHook.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/toolbar.h>
#include <wx/toolbook.h>

#include <string>
#include <vector>

// Runs the code and fails the test when it shows any dialog.
template <class Code>
void ExpectNoDialog(Code code)
{
    // The hook has no expectations and is active only for this scope, so each dialog shown by the
    // code counts as unexpected.
    TestModalHook hook;
    code();
}

// The application side as the window and its calibration dialogs see it: a
// DeviceInfo, a worker that only records the jobs handed to it, and checks
// of the lock discipline.
class FakeFrameHost : public MyFrameHost, public CalibrationHost, public RecordingJobs
{
public:
    // The lock is a plain flag and does not nest: a second call before UnlockDeviceInfo fails the
    // test, though the caller still gets the data.
    DeviceInfo& LockDeviceInfo() override
    {
        EXPECT_FALSE(locked) << "DeviceInfo locked twice";
        locked = true;
        return info;
    }
    void UnlockDeviceInfo() override
    {
        EXPECT_TRUE(locked) << "DeviceInfo unlocked without a lock";
        locked = false;
    }
    bool IsDeviceReadPending() const override { return deviceReadPending; }
    bool HasWorker() const override { return worker; }
    // Subscribing is only noted. No event follows from it; tests send the device event themselves
    // with DeviceChanged.
    void Subscribe(wxEvtHandler* handler, wxEventType type) override { subscriptions.push_back({handler, type}); }
    void Unsubscribe(wxEvtHandler* handler, wxEventType type) override { unsubscriptions.push_back({handler, type}); }

    CalibratorJobs& GetJobs() override { return *this; }
    bool Request(const NimboJob& job) override
    {
        EXPECT_FALSE(locked) << "job handed over with DeviceInfo locked";
        return RecordingJobs::Request(job);
    }
    void ReleaseAutoNimbo(bool askFirst, bool restoreAir) override
    {
        calls.push_back(std::string("ReleaseAutoNimbo ") + (askFirst ? "1 " : "0 ") + (restoreAir ? "1" : "0"));
    }
    void ChooseComPort() override { calls.push_back("ChooseComPort"); }
    void Shutdown() override { calls.push_back("Shutdown"); }
    int GetFontSize() const override { return fontSize; }
    CalibrationHost& GetCalibrationHost() override { return *this; }

    const AppSettings& GetAppSettings() const override { return settings; }
    bool GetAutoPressureAdjust() const override { return autoPressureAdjust; }
    void EndProgram() override { calls.push_back("EndProgram"); }

    struct Subscription
    {
        // Kept for comparison only; the handler is not owned and is not called through this
        // pointer.
        wxEvtHandler* handler;
        wxEventType type;
    };

    DeviceInfo info;
    bool locked = false;
    bool deviceReadPending = false;
    int fontSize = 0;
    AppSettings settings;
    bool autoPressureAdjust = false;
    // Other calls into the application.
    std::vector<std::string> calls;
    std::vector<Subscription> subscriptions;
    std::vector<Subscription> unsubscriptions;
};

// A message box with this text, caption and style, answered with `answer`
// (wxID_YES, wxID_NO, wxID_CANCEL, wxID_OK); the DeviceInfo must be unlocked
// while it is shown.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox>
{
public:
    // Keeps the host's address, as the lock state matters at the moment the box opens and not when
    // the expectation is built. The host must outlive the expectation.
    ExpectBox(const FakeFrameHost& host, const wxString& message, const wxString& caption, long style, int answer)
        : m_host(&host), m_message(message), m_caption(caption), m_style(style), m_answer(answer)
    {
    }

    // The caption and buttons of the window's confirmation boxes.
    static ExpectBox Confirmation(const FakeFrameHost& host, const wxString& message, int answer)
    {
        return ExpectBox(host, message, "Bestaetigung noetig", wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION,
                         answer);
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // The style is compared within this mask only, so an extra flag such as wxCENTRE does no
        // harm. An expected style must stay within the mask too, or it could never match.
        constexpr long kChecked = wxOK | wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION | wxICON_ERROR |
                                  wxICON_INFORMATION | wxICON_QUESTION;
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & kChecked, m_style) << m_message;
        EXPECT_FALSE(m_host->locked) << "DeviceInfo locked across a message box";
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + m_message + "\""; }

private:
    const FakeFrameHost* m_host;
    wxString m_message;
    wxString m_caption;
    long m_style;
    int m_answer;
};

// A main window on a fake application, in a fresh program folder.
class FrameFixture : public testing::Test
{
protected:
    // Runs before the test body, so a window created there starts with the fresh folder already
    // set.
    void SetUp() override { wxMyApp::SetProgramDir(m_programDir.Path()); }

    void TearDown() override
    {
        // The window goes first, while the program folder is still set; the folder itself is
        // deleted later, with the fixture's members.
        DestroyFrame();
        wxMyApp::SetProgramDir(wxString());
    }

    // Holds one window at a time: a second call needs DestroyFrame before it, or the first window
    // is no longer reachable for the cleanup.
    MyFrame& CreateFrame()
    {
        m_frame = new MyFrame(m_host, nullptr, 10000, "NimboCal", wxDefaultPosition, wxSize(400, 300));
        return *m_frame;
    }

    void DestroyFrame()
    {
        // A test may destroy the window itself; the call from TearDown then finds nothing to do.
        if (!m_frame)
            return;
        m_frame->Destroy();
        m_frame = nullptr;
        // Destroy only marks a top-level window for deletion, which happens in idle processing.
        // Forcing that here deletes the window while m_host, which it refers to, still exists.
        wxTheApp->ProcessIdle();
    }

    // Runs the window's command as a menu click does.
    void Command(int id)
    {
        // Handled synchronously: when Command returns, the handler has finished and its jobs,
        // calls and dialogs can be checked.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // Sends the click to the button itself, from where a command event travels up to its parents.
    // The id must belong to an existing child of the window.
    void Click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_frame->FindWindow(id));
        m_frame->FindWindow(id)->ProcessWindowEvent(event);
    }

    // The application's device-data-changed event; flag 1 after a message
    // read; readOk false after a device read that failed.
    void DeviceChanged(int flag = 0, bool readOk = true)
    {
        wxNotifyEvent event(wxEVT_NIMBO_DEVICE_CHANGED, 0);
        event.SetInt(flag);
        event.SetExtraLong(readOk ? 1 : 0);
        m_frame->ProcessWindowEvent(event);
    }

    // A result of the worker as the application posts it to the window.
    void Deliver(wxEventType type, const NimboResult& result = NimboResult())
    {
        NimboResultEvent event(type, result);
        m_frame->ProcessWindowEvent(event);
    }

    static NimboResult Reading(double value)
    {
        NimboResult result;
        result.ok = true;
        result.value = value;
        return result;
    }

    // Events posted to the window are handled.
    static void ProcessPending()
    {
        // Handlers may post further events, and the repeated rounds pick those up.
        for (int i = 0; i < 3; ++i)
            wxTheApp->ProcessPendingEvents();
    }

    bool IsPageEntryEnabled(MyFrame::Page page) const
    {
        // The page number serves as the tool's position, so the order of MyFrame::Page must match
        // the order of the toolbar.
        return m_frame->GetPageBook()->GetToolBar()->GetToolByPos(page)->IsEnabled();
    }

    // Declared before the host and so destroyed after it. The window is a plain pointer because
    // wxWidgets deletes it.
    TempDir m_programDir;
    FakeFrameHost m_host;
    MyFrame* m_frame = nullptr;
};
