/*
 * Checks how the application settles its language: which folders below "lang" are offered, which
 * entry is preselected and what becomes of the user's answer. The tests lay out folders and
 * settings in a temporary program folder, then call ListLanguages or ChooseLanguage. A modal hook
 * answers the dialog through LanguageAnswer, or fails the test if a dialog opens where none
 * should. Results are read from the returned language number and from the settings file on disk.
 * The last tests follow the language and the font size into real windows.
 */
#include "base/wxMySingleChoiceDialog.h"

#include "base/ProgramPaths.h"
#include "ShellFixture.h"
#include "TestModalHook.h"
#include "ui/AboutDlg.h"
#include "app/MyApp.h"
#include "app/SelComPortDlg.h"
#include "ui/MyFrame.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/toolbook.h>

namespace {

// Missing parents are created too, so the first name also brings "lang" itself into being. With an
// empty list nothing is created, not even "lang".
void MakeFolders(const TempDir& dir, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxString("lang/") + name), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
}

// Lets the tests compare language numbers without spelling them out. A name wxWidgets does not
// know gives wxLANGUAGE_UNKNOWN, which is a different value from the wxLANGUAGE_DEFAULT expected
// when the system language is used.
int LanguageOf(const char* name)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
    return info ? info->Language : wxLANGUAGE_UNKNOWN;
}

// Answers the language dialog: checks what it offers, selects an entry and
// sets the check box.
class LanguageAnswer : public wxExpectModalBase<wxMySingleChoiceDialog, LanguageAnswer>
{
public:
    LanguageAnswer(int select, bool remember, int button) : m_select(select), m_remember(remember), m_button(button) {}

protected:
    // Runs in place of the modal loop, and the returned button is what ShowModal gives to the
    // caller. The checks are EXPECTs because a gtest ASSERT cannot be used in a function that
    // returns a value.
    int OnInvoked(wxMySingleChoiceDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Language");
        EXPECT_NE(dlg->GetCheckBox(), nullptr);
        // The EXPECT above does not stop the function, so the pointer is tested again before use.
        if (dlg->GetCheckBox()) {
            EXPECT_EQ(dlg->GetCheckBox()->GetLabel(), "Remember for next time");
            EXPECT_TRUE(dlg->GetCheckBox()->GetValue());
            dlg->GetCheckBox()->SetValue(m_remember);
        }
        // The entry is selected whatever the button is, so a cancelled dialog also carries a
        // selection that has to be ignored.
        dlg->SetSelection(m_select);
        return m_button;
    }

private:
    int m_select;
    bool m_remember;
    int m_button;
};

// An error box: its caption, confirmed with OK.
class ErrorCaption : public wxExpectModalBase<wxMessageDialog, ErrorCaption>
{
public:
    ErrorCaption(const wxString& message, const wxString& caption) : m_message(message), m_caption(caption) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), m_message);
        EXPECT_EQ(dlg->GetCaption(), m_caption);
        // The style combines several flags, so only the icon bit is looked at.
        EXPECT_NE(dlg->GetMessageDialogStyle() & wxICON_ERROR, 0);
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_caption;
};

class LanguageChoiceTest : public ShellFixture
{
};

TEST_F(LanguageChoiceTest, PreselectionFollowsTheSystemLanguage)
{
    MakeFolders(m_dir, {"de", "de_AT", "en", "fr_CA", "nothing-known", "zz"});
    // "it" is a known language name, but as a plain file it must not be listed; the size check
    // below would see it as a fifth entry.
    ASSERT_TRUE(WriteBytes(m_dir.File("lang/it"), "a file, not a folder"));
    const struct {
        const char* reference;
        int preselection;
    } cases[] = {
        {"de_AT", 1}, // exact match
        {"de_DE", 0}, // first entry with the same two letters
        {"en_US", 2},
        {"fr_FR", 3},
        {"ja_JP", 0}, // no match: the first entry
    };
    for (const auto& c : cases) {
        const wxMyApp::LanguageList list = wxMyApp::ListLanguages(m_dir.File("lang"), c.reference);
        // Fatal, because the lines below index into the list. Its order is de 0, de_AT 1, en 2,
        // fr_CA 3, so fr_FR, which has no exact match, lands on 3 through "fr".
        ASSERT_EQ(list.languages.size(), 4u) << "de, de_AT, en, fr_CA are known";
        EXPECT_EQ(list.languages[0], LanguageOf("de"));
        EXPECT_EQ(list.languages[2], LanguageOf("en"));
        EXPECT_EQ(list.descriptions[0], wxLocale::GetLanguageInfo(LanguageOf("de"))->Description);
        EXPECT_EQ(list.preselection, c.preselection) << c.reference;
    }
}

TEST_F(LanguageChoiceTest, LaterExactMatchWinsOverEarlierPrefixMatch)
{
    MakeFolders(m_dir, {"de_AT", "de_CH", "de_DE"});
    // de_AT at 0 already shares "de", yet the search must go on to the exact de_DE at 2. de_LU has
    // no exact match and stays at 0.
    EXPECT_EQ(wxMyApp::ListLanguages(m_dir.File("lang"), "de_DE").preselection, 2);
    EXPECT_EQ(wxMyApp::ListLanguages(m_dir.File("lang"), "de_LU").preselection, 0);
}

TEST_F(LanguageChoiceTest, ConfirmedChoiceIsRememberedWhenTicked)
{
    MakeFolders(m_dir, {"de", "en"});
    int chosen = wxLANGUAGE_UNKNOWN;
    wxTEST_DIALOG(chosen = wxGetApp().ChooseLanguage(), LanguageAnswer(1, true, wxID_OK));
    EXPECT_EQ(chosen, LanguageOf("en"));
    // The closing line break makes this a match of the whole value, not just of its beginning.
    const std::string stored = "Language=" + wxLocale::GetLanguageCanonicalName(LanguageOf("en")).utf8_string() + "\n";
    EXPECT_NE(SettingsOnDisk().find(stored), std::string::npos) << SettingsOnDisk();

    // The next start asks nothing.
    WriteSettings(SettingsOnDisk());
    // WriteSettings has just rebuilt the settings object from the file, so the answer comes from
    // the stored text.
    NIMBO_TEST_NO_DIALOG(chosen = wxGetApp().ChooseLanguage());
    EXPECT_EQ(chosen, LanguageOf("en"));
}

TEST_F(LanguageChoiceTest, UntickedChoiceHoldsForThisRunOnly)
{
    MakeFolders(m_dir, {"de", "en"});
    int chosen = wxLANGUAGE_UNKNOWN;
    wxTEST_DIALOG(chosen = wxGetApp().ChooseLanguage(), LanguageAnswer(0, false, wxID_OK));
    EXPECT_EQ(chosen, LanguageOf("de"));
    EXPECT_EQ(SettingsOnDisk().find("Language="), std::string::npos) << SettingsOnDisk();
}

TEST_F(LanguageChoiceTest, CancelUsesTheSystemLanguageAndStoresNothing)
{
    MakeFolders(m_dir, {"de", "en"});
    int chosen = wxLANGUAGE_UNKNOWN;
    // Entry 1 and the tick are both set, so only the Cancel button can account for the result.
    wxTEST_DIALOG(chosen = wxGetApp().ChooseLanguage(), LanguageAnswer(1, true, wxID_CANCEL));
    EXPECT_EQ(chosen, wxLANGUAGE_DEFAULT);
    EXPECT_EQ(SettingsOnDisk().find("Language="), std::string::npos) << SettingsOnDisk();
}

TEST_F(LanguageChoiceTest, NothingToChooseAsksNothing)
{
    const struct {
        const char* ini;
        std::initializer_list<const char*> folders;
        int expected;
    } cases[] = {
        {"", {}, wxLANGUAGE_DEFAULT},              // no lang folder
        {"", {"zz", "unknown"}, wxLANGUAGE_DEFAULT}, // no known language below it
        {"[General]\nLanguage=de\n", {"de", "en"}, LanguageOf("de")},
        {"[General]\nLanguage=Klingon\n", {"de", "en"}, wxLANGUAGE_DEFAULT},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the languages of one case out of the next. Only the
        // program folder moves; WriteSettings still writes to the fixture's own folder.
        TempDir dir;
        ProgramPaths::SetProgramDir(dir.Path());
        MakeFolders(dir, c.folders);
        WriteSettings(c.ini);
        int chosen = wxLANGUAGE_UNKNOWN;
        // The last case has two languages to offer, but a stored name that is not recognised leads
        // to the system language without a question.
        NIMBO_TEST_NO_DIALOG(chosen = wxGetApp().ChooseLanguage());
        EXPECT_EQ(chosen, c.expected) << c.ini;
    }
}

// German has one word for the warnings page and for the error boxes'
// caption; English has two.
TEST_F(LanguageChoiceTest, InEnglishThePageIsErrorsAndAnErrorBoxSaysError)
{
    AddCatalogue("en");
    WriteSettings("[General]\nLanguage=en\n");
    NIMBO_TEST_NO_DIALOG(StartFramework());
    auto* frame = new MyFrame(wxGetApp(), nullptr, wxID_ANY, "main");
    EXPECT_EQ(frame->GetPageBook()->GetPageText(MyFrame::PAGE_WARNINGS), "Errors");
    frame->ShowMessage("it broke", true);
    // ShowMessage only queues the box. It opens while the pending events are processed, so that
    // call is the one wrapped by the hook.
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), ErrorCaption("it broke", "Error"));
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(LanguageChoiceTest, FontSizeEnlargesEveryDialog)
{
    WriteSettings("[General]\nFontSize=3\nLanguage=de\n");
    wxGetApp().ChooseLanguage();
    EXPECT_EQ(wxGetApp().GetFontSize(), 3);

    wxDialog plain(nullptr, wxID_ANY, "plain");
    // A plain wxDialog keeps the toolkit's size and serves as the baseline: if it is 10 points,
    // the program's dialogs must have 13.
    const int normal = plain.GetFont().GetPointSize();
    wxMySingleChoiceDialog dialog(nullptr, "Please choose language:", "Language", wxArrayString(1, "German"),
                                  "Remember for next time", true);
    EXPECT_EQ(dialog.GetFont().GetPointSize(), normal + 3);
    EXPECT_EQ(dialog.GetCheckBox()->GetFont().GetPointSize(), normal + 3);

    SelComPortDlg port(nullptr, 1);
    EXPECT_EQ(port.GetFont().GetPointSize(), normal + 3);
    for (wxWindow* child : port.GetChildren())
        EXPECT_EQ(child->GetFont().GetPointSize(), normal + 3) << child->GetClassInfo()->GetClassName();

    AboutDlg about;
    ASSERT_TRUE(about.Create(nullptr, wxID_ANY, "Info"));
    EXPECT_EQ(about.GetFont().GetPointSize(), normal + 3);
}

} // namespace
