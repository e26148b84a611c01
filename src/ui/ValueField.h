#pragma once
#include <wx/arrstr.h>
#include <wx/textctrl.h>

// A read-only value of the main window's first page, grey with black text.
// It is as wide as the widest of the texts it is made to show, whatever it
// shows now, so that its column keeps its width when the values change.
class ValueField : public wxTextCtrl
{
public:
    // The value moves in and out through a text validator on `value`.
    ValueField(wxWindow* parent, wxWindowID id, wxString* value, const wxArrayString& samples);

protected:
    wxSize DoGetBestSize() const override;

private:
    wxArrayString m_samples;
};
