#pragma once
#include "ui/wxGridCellTextRenderer.h"

#include <wx/dynarray.h>

// Shows the label of the integer code held by a cell; labels and codes are
// parallel lists. A code outside the list is shown as it stands.
class wxGridCellArrStr2IntRenderer : public wxGridCellTextRenderer
{
public:
    wxGridCellArrStr2IntRenderer(const wxArrayString& labels, const wxArrayInt& codes);

    wxGridCellRenderer* Clone() const override;

    // What the cell shows for its text.
    wxString GetText(const wxString& cellText) const override;

private:
    wxArrayString m_labels;
    wxArrayInt m_codes;
};
