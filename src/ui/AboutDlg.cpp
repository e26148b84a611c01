/*
 * Builds an about box from texts the caller may set beforehand and fills the rest from the
 * application object. Create first replaces each text that still holds the Default marker, then
 * makes the window and stacks icon, text lines, logo and button in sizers. Empty texts and
 * pictures that can't be loaded add no control, so the box shrinks to what is available. Texts
 * must be set before Create, because the controls take them over once while it runs.
 */
#include "ui/AboutDlg.h"

#include "base/wxMyApp.h"
#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "base/wxMyFitToContents.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// Starts with a slash because it is appended directly to the install folder.
constexpr char kAppIcon[] = "/images/wxApp32x32.xpm";

bool IsDefault(const wxString& text)
{
    return text == AboutDlg::Default;
}

// A picture from a file in any supported format; none when the file is missing.
wxStaticBitmap* LoadPicture(wxWindow* parent, const wxString& path)
{
    // The check comes first because wxImage logs an error of its own when it can't open a file.
    // Callers must test for nullptr before adding the result to a sizer.
    if (path.empty() || !TextFiles::FileExists(path))
        return nullptr;
    wxImage image;
    if (!image.LoadFile(path))
        return nullptr;
    return new wxStaticBitmap(parent, wxID_ANY, wxBitmap(image));
}

} // namespace

void AboutDlg::AddExtraLine(const wxString& text)
{
    wxString line(text);
    // A static text takes a single ampersand as a mnemonic mark, so "A & B" is stored as "A && B"
    // to show as typed.
    line.Replace("&", "&&");
    if (!m_extraLines.empty())
        m_extraLines += "\n";
    m_extraLines += line;
}

void AboutDlg::SetCompany(const wxString& name, const wxString& webSite, const wxString& textBefore,
                          const wxString& textAfter)
{
    m_companyName = name;
    m_companyWebSite = webSite;
    m_textBeforeCompany = textBefore;
    m_textAfterCompany = textAfter;
}

void AboutDlg::ResolveDefaults()
{
    // There may be no application object; the texts taken from it then become empty and AddLine
    // leaves them out.
    const auto* app = wxMyApp::Current();
    if (IsDefault(m_titleLine))
        m_titleLine = app ? app->GetTitleText(true, true, true, false) : wxString();
    if (IsDefault(m_copyrightLine))
        m_copyrightLine = app ? app->GetCopyrightText() : wxString();
    if (IsDefault(m_companyName))
        m_companyName = app ? app->GetCompanyName() : wxString();
    if (IsDefault(m_companyWebSite))
        m_companyWebSite = app ? app->GetCompanyWebSite() : wxString();
    // The copyright line is split only when the name will show as a link;
    // otherwise it would vanish with the cleared line.
    if (m_textBeforeCompany.empty() && m_textAfterCompany.empty() && HasCompanyLink()) {
        const size_t at = m_copyrightLine.find(m_companyName);
        if (at != wxString::npos) {
            m_textBeforeCompany = m_copyrightLine.Left(at).Trim(true);
            m_textAfterCompany = m_copyrightLine.Mid(at + m_companyName.length()).Trim(false);
            m_copyrightLine.clear();
        }
    }
    if (IsDefault(m_languageLine))
        m_languageLine = wxString::Format(_("Language: %s"), app ? app->GetLocale().GetLocale() : wxString());
    if (IsDefault(m_systemLine))
        m_systemLine = wxGetOsDescription();
    if (IsDefault(m_logoPath))
        m_logoPath = app ? app->GetAboutLogoPath() : wxString();
}

void AboutDlg::AddLine(wxWindow* parent, wxSizer* sizer, const wxString& text)
{
    if (text.empty())
        return;
    sizer->Add(new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
               wxSizerFlags().Centre().Border(wxTOP | wxBOTTOM, 2));
}

bool AboutDlg::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size)
{
    // Has to precede the layout, which reads the resolved texts.
    ResolveDefaults();
    if (const auto* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    // Nothing has been allocated yet, so a failure can simply return.
    if (!wxDialog::Create(parent, id, title, pos, size))
        return false;

    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    // wxWidgets expects the controls inside a static box sizer to be children of the box, not of
    // the dialog; the logo and button lie outside and use the dialog.
    wxWindow* box = group->GetStaticBox();
    if (wxStaticBitmap* icon = LoadPicture(box, ProgramPaths::GetInstallDir() + kAppIcon))
        group->Add(icon, wxSizerFlags().Top().Border());

    auto* texts = new wxBoxSizer(wxVERTICAL);
    AddLine(box, texts, m_titleLine);
    AddLine(box, texts, m_copyrightLine);
    if (HasCompanyLink()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (!m_textBeforeCompany.empty())
            row->Add(new wxStaticText(box, wxID_ANY, m_textBeforeCompany), wxSizerFlags().CentreVertical().Border(wxRIGHT, 4));
        // The 4 pixel borders beside the link stand in for the spaces trimmed off in the split.
        row->Add(new wxHyperlinkCtrl(box, wxID_ANY, m_companyName, m_companyWebSite), wxSizerFlags().CentreVertical());
        if (!m_textAfterCompany.empty())
            row->Add(new wxStaticText(box, wxID_ANY, m_textAfterCompany), wxSizerFlags().CentreVertical().Border(wxLEFT, 4));
        texts->Add(row, wxSizerFlags().Centre().Border(wxTOP | wxBOTTOM, 2));
    }
    AddLine(box, texts, m_extraLines);
    AddLine(box, texts, m_languageLine);
    AddLine(box, texts, m_systemLine);
    group->Add(texts, wxSizerFlags(1).Expand().Border());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, wxSizerFlags().Expand().Border());
    if (wxStaticBitmap* logo = LoadPicture(this, m_logoPath))
        top->Add(logo, wxSizerFlags().Centre().Border());
    // With the id wxID_OK the dialog's standard handling closes it, so no event handler is bound
    // here.
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    // Enter closes the box; the link is one Tab away.
    ok->SetFocus();
    top->Add(ok, wxSizerFlags().Centre().Border());
    // The sizer must be set before the fitting below, which depends on the contents.
    SetSizer(top);
    // The requested size is the least; longer texts widen the box.
    wxMyFitToContents::Install(*this, size);
    // Centring uses the window's current size, so it follows the sizing.
    Centre();
    return true;
}
