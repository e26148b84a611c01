/*
 * Builds the dialog that asks for a COM port number and whether to remember it. Validators tie
 * both fields to members: they fill the fields when the dialog opens and write the members back
 * when OK is accepted. PortNumberOf turns a stored port text into the number to start with.
 */
#include "app/SelComPortDlg.h"

#include "app/ComPortNumberValidator.h"
#include "base/WindowIds.h"
#include "base/wxMyApp.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <algorithm>

SelComPortDlg::SelComPortDlg(wxWindow* parent, int portNumber)
    : m_portNumber(std::clamp(portNumber, MinPort, MaxPort))
{
    if (const auto* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    Create(parent, ID_SEL_COM_PORT_DLG, _("COM Port waehlen"), wxDefaultPosition, wxSize(400, 300));
    // The fields are children of the static box, not of the dialog itself; this flag makes
    // validation and data transfer go down to them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("COM Port waehlen"));
    wxWindow* box = group->GetStaticBox();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, _("COM Port &Nummer:")), wxSizerFlags().CentreVertical().Border(wxRIGHT));
    row->Add(new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                            ComPortNumberValidator(m_portNumber, MinPort, MaxPort)),
             wxSizerFlags(1).CentreVertical());
    group->Add(row, wxSizerFlags().Expand().Border());
    group->Add(new wxStaticLine(box), wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT));
    group->Add(new wxCheckBox(box, wxID_ANY, _("&Merken fuer's naechste Mal"), wxDefaultPosition,
                              wxDefaultSize, 0, wxGenericValidator(&m_remember)),
               wxSizerFlags().Border());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT));
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, wxSizerFlags().Expand().Border());
    top->AddStretchSpacer();
    top->Add(buttons, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizer(top);
    Layout();
    Centre();
}

int SelComPortDlg::PortNumberOf(const wxString& comPort)
{
    if (!comPort.StartsWith("COM"))
        return MinPort;
    // "COM12" gives 12. For "COM" alone wxAtoi gives 0, which is raised to MinPort. A number above
    // MaxPort passes here and is cut by the clamp in the constructor.
    return std::max(MinPort, wxAtoi(comPort.Mid(3)));
}
