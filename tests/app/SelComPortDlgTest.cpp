/*
 * Checks how a port number gets from the stored name into the dialog, through validation and back
 * to the settings and the worker. The hook classes stand in for the operator: they are called in
 * place of the modal loop, fill in the controls and return the button. Some tests go through
 * ChooseComPort of the application, others use the dialog directly.
 */
#include "app/SelComPortDlg.h"

#include "ShellFixture.h"
#include "TestModalHook.h"
#include "app/MyApp.h"

#include "WorkerSupport.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

// Goes down level by level and returns the first text control met. Where a level has none, it goes
// on into the last child that has children of its own; the result is null when no such child is
// left.
wxTextCtrl* NumberField(wxWindow* dialog)
{
    for (wxWindow* w = dialog; w;) {
        wxWindow* next = nullptr;
        for (wxWindow* child : w->GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                return text;
            if (!child->GetChildren().empty())
                next = child;
        }
        w = next;
    }
    return nullptr;
}

// Unlike NumberField this searches every branch, depth first, and gives null if there is no check
// box.
wxCheckBox* RememberBox(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
            return box;
        if (wxCheckBox* inner = RememberBox(child))
            return inner;
    }
    return nullptr;
}

// Plays the operator: the dialog shows the start number, the operator types
// a number, sets the check box and presses OK (which validates first).
class ComPortAnswer : public wxExpectModalBase<SelComPortDlg, ComPortAnswer>
{
public:
    ComPortAnswer(wxString expectShown, wxString typed, bool remember, int button)
        : m_expectShown(std::move(expectShown)), m_typed(std::move(typed)), m_remember(remember), m_button(button)
    {
    }

protected:
    int OnInvoked(SelComPortDlg* dlg) const override
    {
        // The hook runs before the dialog would be initialised for showing, so the number has to
        // be put into the field by hand.
        dlg->TransferDataToWindow();
        EXPECT_EQ(NumberField(dlg)->GetValue(), m_expectShown);
        if (m_button != wxID_OK)
            return m_button;
        NumberField(dlg)->ChangeValue(m_typed);
        RememberBox(dlg)->SetValue(m_remember);
        // A refused number ends as Cancel, so the expected success of ChooseComPort fails in the
        // calling test.
        if (!dlg->Validate() || !dlg->TransferDataFromWindow())
            return wxID_CANCEL;
        return wxID_OK;
    }

private:
    wxString m_expectShown;
    wxString m_typed;
    bool m_remember;
    int m_button;
};

// The refusal of a number: an error box, confirmed with OK.
class ErrorBox : public wxExpectModalBase<wxMessageDialog, ErrorBox>
{
protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetCaption(), "Fehler");
        EXPECT_EQ(dlg->GetMessage(), "Bitte eine gueltige COM Port Nummer eingeben!");
        EXPECT_NE(dlg->GetMessageDialogStyle() & wxICON_ERROR, 0);
        return wxID_OK;
    }
};

class SelComPortDlgTest : public TwoPortsFixture
{
};

TEST(SelComPortDlgNumberTest, StartNumberComesFromThePortName)
{
    // Digits after an upper-case COM are read up to the first other character, so "COM3x" gives 3.
    // Without digits, without the prefix or with 0 the result is 1, the lowest valid number.
    const struct {
        const char* port;
        int number;
    } cases[] = {
        {"COM12", 12}, {"COM7", 7}, {"COM0", 1}, {"COMX", 1}, {"", 1}, {"com3", 1}, {"COM3x", 3}, {"/dev/ttyS0", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelComPortDlg::PortNumberOf(c.port), c.number) << c.port;
}

TEST_F(SelComPortDlgTest, ConfirmedPortWithoutRememberChangesThisRunOnly)
{
    WriteSettings("[General]\nCOMPort=COM12\n");
    MyApp& app = wxGetApp();
    app.LoadSettings();
    wxTEST_DIALOG(EXPECT_TRUE(app.ChooseComPort(false)), ComPortAnswer("12", "4", false, wxID_OK));
    EXPECT_EQ(app.GetComPort(), "COM4");
    // The file must be unchanged to the byte: this run uses COM4, while COM12 stays stored for the
    // next start.
    EXPECT_EQ(SettingsOnDisk(), "[General]\nCOMPort=COM12\n");
}

TEST_F(SelComPortDlgTest, RememberedPortIsStored)
{
    WriteSettings("[General]\nCOMPort=COM2\n");
    MyApp& app = wxGetApp();
    app.LoadSettings();
    wxTEST_DIALOG(EXPECT_TRUE(app.ChooseComPort(false)), ComPortAnswer("2", "9", true, wxID_OK));
    EXPECT_EQ(app.GetComPort(), "COM9");
    EXPECT_NE(SettingsOnDisk().find("COMPort=COM9\n"), std::string::npos) << SettingsOnDisk();
}

TEST_F(SelComPortDlgTest, CancelChangesNothing)
{
    WriteSettings("[General]\nCOMPort=COM2\n");
    MyApp& app = wxGetApp();
    app.LoadSettings();
    wxTEST_DIALOG(EXPECT_FALSE(app.ChooseComPort(false)), ComPortAnswer("2", "", false, wxID_CANCEL));
    EXPECT_EQ(app.GetComPort(), "COM2");
}

TEST_F(SelComPortDlgTest, StoredPortIsKeptWhenConfirmed)
{
    for (const char* number : {"1", "256", "300", "1000"}) {
        WriteSettings(std::string("[General]\nCOMPort=COM") + number + "\n");
        MyApp& app = wxGetApp();
        app.LoadSettings();
        wxTEST_DIALOG(EXPECT_TRUE(app.ChooseComPort(false)), ComPortAnswer(number, number, false, wxID_OK));
        EXPECT_EQ(app.GetComPort(), wxString("COM") + number);
    }
}

TEST_F(SelComPortDlgTest, NumbersWithoutAPortAreRefusedWithAMessage)
{
    // 2147483648 is one above the largest 32-bit int and is refused, while 2147483647 is accepted
    // below. The dialog starts with 1, so GetPortNumber shows whether a refused text changed it.
    for (const char* typed : {"0", "-3", "abc", "", "2147483648"}) {
        SelComPortDlg dialog(nullptr, 1);
        dialog.TransferDataToWindow();
        NumberField(&dialog)->ChangeValue(typed);
        // What OK does: the dialog stays open.
        wxTEST_DIALOG(EXPECT_FALSE(dialog.Validate() && dialog.TransferDataFromWindow()) << typed, ErrorBox());
        EXPECT_EQ(dialog.GetPortNumber(), 1) << typed;
    }
    // Every number from 1 names a device (/dev/ttyS<n-1> or a mapped one).
    for (const char* typed : {"1", "256", "257", "300", "2147483647"}) {
        SelComPortDlg dialog(nullptr, 1);
        dialog.TransferDataToWindow();
        NumberField(&dialog)->ChangeValue(typed);
        NIMBO_TEST_NO_DIALOG(EXPECT_TRUE(dialog.Validate() && dialog.TransferDataFromWindow()) << typed);
        EXPECT_EQ(dialog.GetPortNumber(), wxAtoi(typed));
    }
}

TEST_F(SelComPortDlgTest, ConfirmedPortIsHandedToTheRunningWorker)
{
    ASSERT_NO_FATAL_FAILURE(StartWorkerOnFirstPort());
    MyApp& app = wxGetApp();

    wxTEST_DIALOG(EXPECT_TRUE(app.ChooseComPort(true)), ComPortAnswer("1", "2", false, wxID_OK));
    EXPECT_TRUE(PumpUntil([&] { return m_simSecond->Control("count 80") == "OK 1"; }));
    // The wait above lets the second port get its device read first; another Hello to the old port
    // would raise this count to 2.
    EXPECT_EQ(m_simFirst->Control("count 70"), "OK 1") << "one Hello on the first port only";
    EXPECT_EQ(m_simSecond->Control("count 70"), "OK 1");
    app.Shutdown();
    EXPECT_EQ(app.GetWorker(), nullptr);
}

} // namespace
