/*
 * Shows itself and disables the other windows on construction, and enables them again on
 * destruction. In between the working loop calls ShowProgress, which updates the box and lets
 * pending events run. Abort and close only set a flag, which that call returns; stopping is up to
 * the caller.
 */
#include "report/ReportProgressBox.h"

#include "base/wxMyApp.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kGaugeRange = 100;
constexpr int kTextWidthChars = 40;

} // namespace

ReportProgressBox::ReportProgressBox(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION, kName)
{
    if (const wxMyApp* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The two line breaks reserve the height of three lines before the box is fitted.
    m_label = new wxStaticText(this, wxID_ANY, "\n\n");
    m_label->SetMinSize(wxSize(GetCharWidth() * kTextWidthChars, -1));
    sizer->Add(m_label, 0, wxEXPAND | wxALL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* abort = new wxButton(this, wxID_CANCEL, _("&Abbrechen"));
    abort->SetDefault();
    sizer->Add(abort, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_BUTTON, &ReportProgressBox::OnAbort, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &ReportProgressBox::OnClose, this);
    Show();
    abort->SetFocus();
    // Created last, with this box exempt, so that the abort button still takes input.
    m_disabler = new wxWindowDisabler(this);
}

ReportProgressBox::~ReportProgressBox()
{
    delete m_disabler;
}

bool ReportProgressBox::ShowProgress(const wxString& text, int percent)
{
    // Values outside the gauge are limited: 120 shows as 100, -5 as 0.
    m_percent = std::clamp(percent, 0, kGaugeRange);
    if (text != m_text) {
        m_text = text;
        m_label->SetLabel(text);
    }
    m_gauge->SetValue(m_percent);
    // Everything is handled meanwhile, the other windows take no input; a
    // report printed before the main loop runs gets a loop for it.
    wxEventLoopGuarantor loop;
    // A press on the abort button is handled inside this call, so the flag is read after it. With
    // true, a call made during another yield is simply ignored.
    wxTheApp->SafeYield(this, true);
    return !m_aborted;
}

void ReportProgressBox::OnAbort(wxCommandEvent&)
{
    m_aborted = true;
}

// Closing counts as an abort; the box stays until its owner destroys it.
void ReportProgressBox::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto())
        event.Veto();
    m_aborted = true;
}
