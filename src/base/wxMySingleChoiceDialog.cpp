/*
 * Extends the toolkit's single-choice dialog with an optional check box and a taller list, and
 * wraps its use in one blocking call. GetIndex builds the dialog on the stack, runs it and reads
 * back the selection and the box before the dialog goes away.
 */
#include "base/wxMySingleChoiceDialog.h"

#include "base/wxMyApp.h"
#include "base/wxMyFitToContents.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

// The least size of the dialog.
const wxSize kLeastSize(200, 150);
// The list shows at least this many rows; fewer would leave its scroll bar
// less room than the toolkit draws it in.
constexpr int kVisibleRows = 5;

} // namespace

wxMySingleChoiceDialog::wxMySingleChoiceDialog(wxWindow* parent, const wxString& message,
                                               const wxString& caption, const wxArrayString& choices,
                                               const wxString& checkBoxLabel, bool checked)
{
    // Comes before Create so that the controls made there start out with the dialog's font.
    if (const auto* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    Create(parent, message, caption, choices);
    m_listbox->SetMinSize(wxSize(wxDefaultCoord, kVisibleRows * m_listbox->GetCharHeight()));
    if (!checkBoxLabel.empty()) {
        m_checkBox = new wxCheckBox(this, wxID_ANY, checkBoxLabel);
        m_checkBox->SetValue(checked);
        // Below the list, above the buttons.
        wxSizer* sizer = GetSizer();
        // The buttons are the sizer's last item: with three items the box goes in at index 2 and
        // pushes them to 3.
        sizer->Insert(sizer->GetItemCount() - 1, m_checkBox, wxSizerFlags().TripleBorder(wxLEFT | wxRIGHT));
    }
    wxMyFitToContents::Install(*this, kLeastSize);
}

bool wxMySingleChoiceDialog::IsChecked() const
{
    return m_checkBox && m_checkBox->GetValue();
}

int wxMySingleChoiceDialog::GetIndex(const wxString& message, const wxString& caption,
                                     const wxArrayString& choices, int initial,
                                     const wxString& checkBoxLabel, bool& checked, wxWindow* parent)
{
    wxMySingleChoiceDialog dialog(parent, message, caption, choices, checkBoxLabel, checked);
    dialog.SetSelection(initial);
    dialog.Centre();
    const int index = dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    // The box is read back after a cancel too, so the caller's flag can change although the result
    // is -1.
    if (dialog.GetCheckBox())
        checked = dialog.IsChecked();
    return index;
}
