// The application's own dialogs as the operator meets them: really shown,
// answered with real key presses, at the font sizes an operator may set.
#include "LayoutCheck.h"
#include "ScreenWait.h"
#include "ShellFixture.h"
#include "StderrCapture.h"
#include "TempDir.h"
#include "ui/AboutDlg.h"
#include "ui/CalibrationHistoryDlg.h"
#include "app/MyApp.h"
#include "app/SelComPortDlg.h"
#include "base/AppSettings.h"
#include "base/WindowIds.h"
#include "base/wxMySingleChoiceDialog.h"
#include "report/ReportDesignerDlg.h"
#include "report/ReportFileDlg.h"
#include "report/ReportJob.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportProgressBox.h"
#include "report/ReportProjectFile.h"
#include "ui/calibration/BaseCalDlg.h"
#include "ui/calibration/CalibrationLauncher.h"
#include "ui/calibration/FineCalDlg.h"
#include "ui/calibration/TempCalDlg.h"
#include "ui/calibration/WatchCalDlg.h"
#include "ui/wxMyGrid.h"

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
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

// The record does not exist yet: an empty grid with its note.
std::unique_ptr<wxDialog> MakeCalibrationHistory()
{
    static const TempDir dir;
    return std::make_unique<CalibrationHistoryDlg>(nullptr, dir.File("Calibrations.csv"));
}

std::unique_ptr<wxDialog> MakePrintOptions()
{
    return std::make_unique<ReportPrintOptionsDlg>(nullptr, "Drucken", ReportJob::kTargetPreview, "",
                                                   ReportPrinters{{"Labor", "Buero"}, "Labor"}, "");
}

// A forms folder with one project, chosen already: "&OK" is enabled.
std::unique_ptr<wxDialog> MakeReportFile()
{
    static const TempDir dir;
    const wxString path = dir.File("Protokoll.lst");
    EXPECT_TRUE(ReportProjectFile::Write(path, ReportDesignerDlg::NewProject()));
    auto dialog = std::make_unique<ReportFileDlg>(nullptr, "Projekt waehlen", dir.Path(), "Projekte (*.lst)|*.lst",
                                                  false);
    dialog->SetPath(path);
    return dialog;
}

std::unique_ptr<wxDialog> MakeDesigner()
{
    static const TempDir dir;
    wxArrayString variables;
    variables.Add("Company.Name");
    wxArrayString fields;
    fields.Add("Cfg.RH");
    return std::make_unique<ReportDesignerDlg>(nullptr, "Designer", dir.File("Protokoll.lst"),
                                               ReportDesignerDlg::NewProject(), variables, fields);
}

// The application as the calibration dialogs see it, without a calibrator,
// with the factory settings the application loads when it starts.
class FactoryHost : public CalibrationHost
{
public:
    FactoryHost() { LoadFactoryDefaults(m_settings); }

    DeviceInfo& LockDeviceInfo() override { return App().LockDeviceInfo(); }
    void UnlockDeviceInfo() override { App().UnlockDeviceInfo(); }
    void Subscribe(wxEvtHandler* handler, wxEventType type) override { App().Subscribe(handler, type); }
    void Unsubscribe(wxEvtHandler* handler, wxEventType type) override { App().Unsubscribe(handler, type); }
    const AppSettings& GetAppSettings() const override { return m_settings; }
    int GetFontSize() const override { return App().GetFontSize(); }
    bool GetAutoPressureAdjust() const override { return false; }
    void EndProgram() override { ADD_FAILURE() << "the program was ended"; }
    CalibratorJobs& GetJobs() override { return App().GetJobs(); }
    void ReleaseAutoNimbo(bool askFirst, bool restoreAir) override { App().ReleaseAutoNimbo(askFirst, restoreAir); }

private:
    static CalibrationHost& App() { return wxGetApp(); }

    AppSettings m_settings;
};

// A calibration dialog as the launcher builds it.
template <class Dialog, int id = CalibrationLauncher::ID_CAL_DLG>
std::unique_ptr<wxDialog> MakeCalibration()
{
    static FactoryHost host;
    auto dialog = std::make_unique<Dialog>(host);
    EXPECT_TRUE(dialog->Create(nullptr, id, wxString()));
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
    // The question Escape asks first, answered Yes; none when empty.
    const char* escapeQuestion = "";
    // Enter ends the dialog with OK; a calibration dialog's default button
    // begins a step instead.
    bool enterEnds = true;
    // What Enter ends the dialog with: a box with only a close button closes.
    int enterResult = wxID_OK;
};

const DialogCase kDialogs[] = {
    {"About", &MakeAbout, wxSize(400, 300), wxID_OK},
    {"ComPort", &MakeComPort, wxSize(400, 300), wxID_CANCEL},
    {"Language", &MakeLanguage, wxSize(200, 150), wxID_CANCEL},
    {"BaseCal", &MakeCalibration<BaseCalDlg>, wxSize(400, 300), wxID_CANCEL, "", false},
    {"FineCal", &MakeCalibration<FineCalDlg, CalibrationLauncher::ID_FINE_CAL_DLG>, wxSize(400, 300), wxID_CANCEL,
     "Wirklich abbrechen und evt. Aenderungen verwerfen?", false},
    {"TempCal", &MakeCalibration<TempCalDlg>, wxSize(400, 300), wxID_CANCEL, "", false},
    {"WatchCal", &MakeCalibration<WatchCalDlg>, wxSize(400, 300), wxID_CANCEL, "", false},
    {"CalibrationHistory", &MakeCalibrationHistory, wxSize(900, 420), wxID_CLOSE, "", true, wxID_CLOSE},
    {"PrintOptions", &MakePrintOptions, wxSize(), wxID_CANCEL},
    {"ReportFile", &MakeReportFile, wxSize(), wxID_CANCEL},
    {"Designer", &MakeDesigner, wxSize(), wxID_CANCEL},
};

// Answers the message boxes a dialog under test opens, so that no check
// hangs on one: the expected question with Yes, any other one with Cancel
// and a failure.
class MessageBoxes : public wxModalDialogHook
{
public:
    explicit MessageBoxes(wxString expected = wxString()) : m_expected(std::move(expected)) { Register(); }
    ~MessageBoxes() override { Unregister(); }

    const wxArrayString& Asked() const { return m_asked; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        m_asked.Add(box->GetMessage());
        if (!m_expected.empty() && box->GetMessage() == m_expected)
            return wxID_YES;
        ADD_FAILURE() << "unexpected message box \"" << box->GetMessage().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_expected;
    wxArrayString m_asked;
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
            if (key.key == WXK_RETURN && !c.enterEnds)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + key.name);
            std::unique_ptr<wxDialog> dialog = c.make();
            // A link that has the focus would open the web site instead.
            int linksOpened = 0;
            dialog->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent&) { ++linksOpened; });
            MessageBoxes boxes(key.key == WXK_ESCAPE ? c.escapeQuestion : "");
            wxWindow* focused = nullptr;
            const int result = RunModal(*dialog, [&] {
                EXPECT_TRUE(ScreenWait::Activate(*dialog));
                focused = wxWindow::FindFocus();
                Press(key.key);
            });
            EXPECT_EQ(result, key.key == WXK_RETURN ? c.enterResult : c.escapeResult);
            EXPECT_EQ(linksOpened, 0);
            if (key.key == WXK_ESCAPE && *c.escapeQuestion) {
                EXPECT_EQ(boxes.Asked().size(), 1u);
            }
            if (key.key == WXK_RETURN && c.escapeResult == c.enterResult) {
                EXPECT_EQ(focused, dialog->FindWindow(c.enterResult)) << "only one button: it has the focus";
            }
        }
    }
}

// "St&art" and "&Abbrechen" share their mnemonic; Enter reaches "St&art",
// the default button until the procedure runs, from the first focus.
TEST_F(DialogsTest, EnterStartsTheFineCalibration)
{
    UseFontSize(0);
    std::unique_ptr<wxDialog> dialog = MakeCalibration<FineCalDlg, CalibrationLauncher::ID_FINE_CAL_DLG>();
    auto& fine = static_cast<FineCalDlg&>(*dialog);
    MessageBoxes boxes;
    RunModal(*dialog, [&] {
        EXPECT_TRUE(ScreenWait::Activate(*dialog));
        Press(WXK_RETURN);
        ScreenWait::Settle();
        EXPECT_TRUE(fine.IsRunning());
        dialog->EndModal(wxID_CANCEL);
    });
}

// The "Info" box of every calibration dialog shows its whole instruction.
TEST_F(DialogsTest, InfoBoxShowsEveryLineOfTheInstructionAtEveryFontSize)
{
    const std::pair<const char*, std::function<std::unique_ptr<wxDialog>()>> dialogs[] = {
        {"BaseCal", &MakeCalibration<BaseCalDlg>},
        {"FineCal", &MakeCalibration<FineCalDlg, CalibrationLauncher::ID_FINE_CAL_DLG>},
        {"TempCal", &MakeCalibration<TempCalDlg>},
        {"WatchCal", &MakeCalibration<WatchCalDlg>},
    };
    for (const int points : kFontSizes) {
        UseFontSize(points);
        for (const auto& [name, make] : dialogs) {
            SCOPED_TRACE(std::string(name) + wxString::Format(", FontSize %d", points).utf8_string());
            MessageBoxes boxes;
            std::unique_ptr<wxDialog> dialog = make();
            RunModal(*dialog, [&] {
                wxTextCtrl* info = static_cast<CalibrationDialogBase&>(*dialog).GetInfoControl();
                ASSERT_NE(info, nullptr);
                ScreenWait::Settle();
                const wxPoint last = info->PositionToCoords(info->GetLastPosition());
                EXPECT_NE(last, wxDefaultPosition) << "the end of the text is in view";
                EXPECT_LE(last.y + info->GetCharHeight(), info->GetClientSize().y)
                    << info->GetValue().utf8_string();
                dialog->EndModal(wxID_CANCEL);
            });
        }
    }
}

TEST_F(DialogsTest, FineCalibrationTableLabelsGrowWithTheFont)
{
    for (const int points : kFontSizes) {
        UseFontSize(points);
        SCOPED_TRACE(points);
        std::unique_ptr<wxDialog> dialog = MakeCalibration<FineCalDlg, CalibrationLauncher::ID_FINE_CAL_DLG>();
        wxGrid* table = static_cast<FineCalDlg&>(*dialog).GetTable();
        EXPECT_EQ(table->GetLabelFont().GetPointSize(), dialog->GetFont().GetPointSize());
        EXPECT_EQ(table->GetDefaultCellFont().GetPointSize(), dialog->GetFont().GetPointSize());
        wxClientDC dc(table);
        dc.SetFont(table->GetLabelFont());
        EXPECT_GE(table->GetColLabelSize(), dc.GetTextExtent(table->GetColLabelValue(0)).y);
        EXPECT_GE(table->GetColSize(2), dc.GetTextExtent(table->GetColLabelValue(2)).x);
    }
}

TEST_F(DialogsTest, EveryControlGetsTheSizeItNeedsAtEveryFontSize)
{
    for (const int points : kFontSizes) {
        UseFontSize(points);
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(std::string(c.name) + wxString::Format(", FontSize %d", points).utf8_string());
            MessageBoxes boxes;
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
            MessageBoxes boxes;
            std::unique_ptr<wxDialog> dialog = c.make();
            RunModal(*dialog, [&] { dialog->EndModal(wxID_CANCEL); });
            dialog.reset();
            ScreenWait::Settle();
            EXPECT_EQ(ToolkitWarnings(capture.Text()), std::vector<std::string>{});
        }
    }
}

// The designer's tree keeps a font of its own: its rows must grow with the
// font size as every other control does.
TEST_F(DialogsTest, TheDesignersTreeRowsFollowTheFontSize)
{
    UseFontSize(8);
    std::unique_ptr<wxDialog> dialog = MakeDesigner();
    wxTreeCtrl* tree = static_cast<ReportDesignerDlg&>(*dialog).GetTree();
    wxTreeItemIdValue cookie;
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(tree->GetFirstChild(tree->GetRootItem(), cookie), row, true));
    EXPECT_GE(row.height, tree->GetCharHeight());
}

// The progress box is shown while the report is laid out, with no modal
// loop of its own; "&Abbrechen" is its default button, so Enter and Escape
// both abort.
TEST_F(DialogsTest, TheProgressBoxAbortsWithEnterAndWithEscape)
{
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key == WXK_RETURN ? "Enter" : "Escape");
        MessageBoxes boxes;
        auto box = std::make_unique<ReportProgressBox>(nullptr, "Drucken...");
        EXPECT_TRUE(box->ShowProgress("Seite 1", 10));
        EXPECT_TRUE(ScreenWait::Activate(*box));
        Press(key);
        for (int i = 0; i < 50 && !box->WasAborted(); ++i)
            ScreenWait::Settle();
        EXPECT_TRUE(box->WasAborted());
        EXPECT_FALSE(box->ShowProgress("Seite 2", 20));
    }
}

// Enter presses "St&art", the default button; the table then has the focus
// and Escape must still reach "&Abbrechen", which asks its one question.
TEST_F(DialogsTest, FineCalibrationCancelsWithEscapeFromTheTable)
{
    std::unique_ptr<wxDialog> dialog = MakeCalibration<FineCalDlg, CalibrationLauncher::ID_FINE_CAL_DLG>();
    auto& fineCal = static_cast<FineCalDlg&>(*dialog);
    MessageBoxes boxes("Wirklich abbrechen und evt. Aenderungen verwerfen?");
    bool startedFromTable = false;
    const int result = RunModal(*dialog, [&] {
        EXPECT_TRUE(ScreenWait::Activate(*dialog));
        Press(WXK_RETURN);
        for (int i = 0; i < 50 && !fineCal.IsRunning(); ++i)
            ScreenWait::Settle();
        startedFromTable = fineCal.IsRunning() && fineCal.GetTable()->IsDescendant(wxWindow::FindFocus());
        Press(WXK_ESCAPE);
    });
    EXPECT_TRUE(startedFromTable);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(boxes.Asked(), wxArrayString(1, "Wirklich abbrechen und evt. Aenderungen verwerfen?"));
}

} // namespace
