#pragma once
#include <wx/choicdlg.h>

class wxCheckBox;

// The framework's single-choice dialog with an optional check box below the
// list, shown when a label is given. The dialog's font is enlarged by the
// application's FontSize.
class wxMySingleChoiceDialog : public wxSingleChoiceDialog
{
public:
    wxMySingleChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                           const wxArrayString& choices, const wxString& checkBoxLabel, bool checked);

    // The check box state; false without a check box.
    bool IsChecked() const;
    // Null without a check box.
    wxCheckBox* GetCheckBox() const { return m_checkBox; }

    // Shows the dialog centred and modal; returns the selected index, or -1
    // when cancelled. `checked` goes in as the box's initial state and comes
    // back as its final state.
    static int GetIndex(const wxString& message, const wxString& caption, const wxArrayString& choices,
                        int initial, const wxString& checkBoxLabel, bool& checked, wxWindow* parent = nullptr);

private:
    wxCheckBox* m_checkBox = nullptr;
};
