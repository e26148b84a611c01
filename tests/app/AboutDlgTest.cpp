#include "ui/AboutDlg.h"

#include "ShellFixture.h"
#include "app/MyApp.h"

#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <vector>

namespace {

struct Shown
{
    std::vector<wxString> labels; // shown texts as the user reads them
    // Filled together with labels, so the same index means the same control; here the ampersands
    // stay as they were set.
    std::vector<wxString> rawLabels;
    std::vector<wxHyperlinkCtrl*> links;
    int pictures = 0;
};

// Depth first, in the order of the child lists, so labels come out in a fixed order that
// whole-vector comparisons can rely on.
void Collect(wxWindow* window, Shown& shown)
{
    for (wxWindow* child : window->GetChildren()) {
        // A hidden child is skipped with everything below it, so texts inside a hidden panel do
        // not count as shown.
        if (!child->IsShown())
            continue;
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child)) {
            shown.links.push_back(link);
            // A link is kept apart from the labels; its own children, if it has any, are not
            // searched.
            continue;
        }
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            // GetLabelText drops mnemonic marks and turns "&&" into "&"; GetLabel below returns
            // the label unchanged.
            shown.labels.push_back(text->GetLabelText());
            shown.rawLabels.push_back(text->GetLabel());
        }
        if (dynamic_cast<wxStaticBitmap*>(child))
            ++shown.pictures;
        Collect(child, shown);
    }
}

bool Contains(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The About box as the main window fills it.
void FillAsMainWindow(AboutDlg& dlg)
{
    dlg.SetTitleLine(AboutDlg::Default);
    dlg.SetCopyrightLine(AboutDlg::Default);
    dlg.AddExtraLine("Report engine & designer 1.0");
    dlg.SetCompany(AboutDlg::Default, AboutDlg::Default, "", "");
    dlg.SetLanguageLine(AboutDlg::Default);
    dlg.SetSystemLine(AboutDlg::Default);
    dlg.SetLogoPath(AboutDlg::Default);
}

class AboutDlgTest : public ShellFixture
{
};

TEST_F(AboutDlgTest, DefaultsShowTheApplicationsTexts)
{
    AboutDlg dlg;
    FillAsMainWindow(dlg);
    ASSERT_TRUE(dlg.Create(nullptr, 10006, "Info ueber NimboCal Software", wxDefaultPosition, wxSize(400, 300)));
    Shown shown;
    Collect(&dlg, shown);

    EXPECT_TRUE(Contains(shown.labels, wxGetApp().GetTitleText(true, true, true, false)));
    // The copyright line is split around the company name, shown as a link.
    EXPECT_TRUE(Contains(shown.labels, "Copyright (c) 2026"));
    // The unsplit line must not appear as well, or the company name would show twice.
    EXPECT_FALSE(Contains(shown.labels, wxGetApp().GetCopyrightText()));
    // Fatal on purpose, because the next lines index the first link.
    ASSERT_EQ(shown.links.size(), 1u);
    EXPECT_EQ(shown.links[0]->GetLabel(), "Wolkenbruch Messtechnik GmbH");
    EXPECT_EQ(shown.links[0]->GetURL(), wxGetApp().GetCompanyWebSite());
    // "&" in an extra line shows once.
    EXPECT_TRUE(Contains(shown.labels, "Report engine & designer 1.0"));
    // The label holds "&&" because a single "&" would be taken as a mnemonic mark and vanish from
    // the text.
    EXPECT_TRUE(Contains(shown.rawLabels, "Report engine && designer 1.0"));
    EXPECT_TRUE(Contains(shown.labels, wxString::Format("Language: %s", wxGetApp().GetLocale().GetLocale())));
    EXPECT_TRUE(Contains(shown.labels, wxGetOsDescription()));
    // No images folder in this program folder: neither icon nor logo.
    EXPECT_EQ(shown.pictures, 0);
}

TEST_F(AboutDlgTest, LogoAndIconShowWhenTheirFilesExist)
{
    // The defaults look below the program folder, so the pictures have to be in place before
    // Create.
    ASSERT_TRUE(wxFileName::Mkdir(m_dir.File("images"), wxS_DIR_DEFAULT));
    for (const char* name : {"logo_about.bmp", "wxApp32x32.xpm"})
        ASSERT_TRUE(wxCopyFile(wxString(NIMBO_SOURCE_DIR "/images/") + name, m_dir.File(wxString("images/") + name)));
    AboutDlg dlg;
    FillAsMainWindow(dlg);
    ASSERT_TRUE(dlg.Create(nullptr, 10006, "Info"));
    Shown shown;
    Collect(&dlg, shown);
    // One for the logo and one for the icon.
    EXPECT_EQ(shown.pictures, 2);
}

TEST_F(AboutDlgTest, EmptyTextsAreHiddenAndNoLinkWithoutWebAddress)
{
    AboutDlg dlg;
    dlg.SetTitleLine("Title");
    dlg.SetCopyrightLine("(c) Someone Else");
    dlg.SetCompany("Someone Else", "", "", "");
    dlg.SetLanguageLine("");
    dlg.SetSystemLine("");
    // This file is never created, so the logo is left out and Create still succeeds.
    dlg.SetLogoPath(m_dir.File("missing.bmp"));
    ASSERT_TRUE(dlg.Create(nullptr, wxID_ANY, "Info"));
    Shown shown;
    Collect(&dlg, shown);
    EXPECT_TRUE(shown.links.empty());
    // Without the link the copyright line stays whole.
    EXPECT_EQ(shown.labels, (std::vector<wxString>{"Title", "(c) Someone Else"}));
    EXPECT_EQ(shown.pictures, 0);
}

TEST_F(AboutDlgTest, TextsAroundTheCompanyName)
{
    AboutDlg dlg;
    dlg.SetTitleLine("");
    dlg.SetCopyrightLine("(c) 2026 Example Works, all rights reserved");
    dlg.SetCompany("Example Works", "https://works.example", "", "");
    dlg.SetLanguageLine("");
    dlg.SetSystemLine("");
    ASSERT_TRUE(dlg.Create(nullptr, wxID_ANY, "Info"));
    Shown shown;
    Collect(&dlg, shown);
    // The blank before the name is trimmed from the first part, while the second part begins
    // directly with its comma.
    EXPECT_EQ(shown.labels, (std::vector<wxString>{"(c) 2026", ", all rights reserved"}));
    ASSERT_EQ(shown.links.size(), 1u);
    EXPECT_EQ(shown.links[0]->GetLabel(), "Example Works");
}

} // namespace
