// The application's own dialogs as the operator meets them: really shown,
// answered with real key presses, at the font sizes an operator may set.
#include "LayoutCheck.h"
#include "ScreenWait.h"
#include "ShellFixture.h"
#include "StderrCapture.h"
#include "ui/AboutDlg.h"
#include "app/MyApp.h"
#include "app/SelComPortDlg.h"
#include "base/WindowIds.h"
#include "base/wxMySingleChoiceDialog.h"

#include <wx/hyperlink.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<wxDialog> MakeAbout()
{
    auto dialog = std::make_unique<AboutDlg>();
    dialog->SetTitleLine(AboutDlg::Default);
    dialog->SetCopyrightLine(AboutDlg::Default);
    dialog->AddExtraLine("Report engine & designer 1.0");
    dialog->SetCompany(AboutDlg::Default, AboutDlg::Default, "", "");
    dialog->SetLanguageLine(AboutDlg::Default);
    dialog->SetSystemLine(AboutDlg::Default);
    dialog->SetLogoPath(AboutDlg::Default);
    dialog->Create(nullptr, ID_ABOUT_DLG, "Info ueber NimboCal", wxDefaultPosition, wxSize(400, 300));
    return dialog;
}

std::unique_ptr<wxDialog> MakeComPort()
{
    return std::make_unique<SelComPortDlg>(nullptr, 3);
}

std::unique_ptr<wxDialog> MakeLanguage()
{
    wxArrayString languages;
    languages.Add("German");
    languages.Add("English");
    auto dialog = std::make_unique<wxMySingleChoiceDialog>(nullptr, "Please choose language:", "Language", languages,
                                                           "Remember for next time", true);
    dialog->SetSelection(1);
    return dialog;
}

struct DialogCase
{
    const char* name;
    std::function<std::unique_ptr<wxDialog>()> make;
    // The least size the dialog is specified with.
    wxSize least;
    // What Escape ends the dialog with: cancel, or close for a box that
    // only informs.
    int escapeResult;
};

const DialogCase kDialogs[] = {
    {"About", &MakeAbout, wxSize(400, 300), wxID_OK},
    {"ComPort", &MakeComPort, wxSize(400, 300), wxID_CANCEL},
    {"Language", &MakeLanguage, wxSize(200, 150), wxID_CANCEL},
};

constexpr int kFontSizes[] = {0, 4, 8};
// Ends a dialog that the keys left open, so that the test fails instead of
// hanging.
constexpr int kGiveUpMs = 5000;

class DialogsTest : public ShellFixture
{
protected:
    void UseFontSize(int points)
    {
        WriteSettings(wxString::Format("[General]\nFontSize=%d\nLanguage=de\n", points).utf8_string());
        wxGetApp().ChooseLanguage();
        ASSERT_EQ(wxGetApp().GetFontSize(), points);
    }

    // Shows the dialog modally, runs whileShown once it is on screen and
    // returns how the dialog ended.
    static int RunModal(wxDialog& dialog, const std::function<void()>& whileShown)
    {
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog did not end";
            dialog.EndModal(wxID_NONE);
        });
        dialog.CallAfter([&] {
            ScreenWait::Settle();
            whileShown();
            giveUp.StartOnce(kGiveUpMs);
        });
        return dialog.ShowModal();
    }

    static void Press(int key)
    {
        wxUIActionSimulator keyboard;
        keyboard.Char(key);
    }
};

TEST_F(DialogsTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    const struct {
        int key;
        const char* name;
    } keys[] = {{WXK_RETURN, "Enter"}, {WXK_ESCAPE, "Escape"}};
    for (const DialogCase& c : kDialogs) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(c.name) + ", " + key.name);
            std::unique_ptr<wxDialog> dialog = c.make();
            // A link that has the focus would open the web site instead.
            int linksOpened = 0;
            dialog->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent&) { ++linksOpened; });
            wxWindow* focused = nullptr;
            const int result = RunModal(*dialog, [&] {
                EXPECT_TRUE(ScreenWait::Activate(*dialog));
                focused = wxWindow::FindFocus();
                Press(key.key);
            });
            EXPECT_EQ(result, key.key == WXK_RETURN ? wxID_OK : c.escapeResult);
            EXPECT_EQ(linksOpened, 0);
            if (key.key == WXK_RETURN && c.escapeResult == wxID_OK) {
                EXPECT_EQ(focused, dialog->FindWindow(wxID_OK)) << "only OK: it has the focus";
            }
        }
    }
}

TEST_F(DialogsTest, EveryControlGetsTheSizeItNeedsAtEveryFontSize)
{
    for (const int points : kFontSizes) {
        UseFontSize(points);
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(std::string(c.name) + wxString::Format(", FontSize %d", points).utf8_string());
            std::unique_ptr<wxDialog> dialog = c.make();
            RunModal(*dialog, [&] {
                EXPECT_EQ(LayoutCheck::Problems(*dialog), std::vector<std::string>{});
                const wxSize size = dialog->GetSize();
                EXPECT_GE(size.x, c.least.x);
                EXPECT_GE(size.y, c.least.y);
                dialog->EndModal(wxID_CANCEL);
            });
        }
    }
}

TEST_F(DialogsTest, OpeningThemMakesTheToolkitWarnNothing)
{
    for (const int points : kFontSizes) {
        UseFontSize(points);
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(std::string(c.name) + wxString::Format(", FontSize %d", points).utf8_string());
            StderrCapture capture;
            std::unique_ptr<wxDialog> dialog = c.make();
            RunModal(*dialog, [&] { dialog->EndModal(wxID_CANCEL); });
            dialog.reset();
            ScreenWait::Settle();
            EXPECT_EQ(ToolkitWarnings(capture.Text()), std::vector<std::string>{});
        }
    }
}

} // namespace
