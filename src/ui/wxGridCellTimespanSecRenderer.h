#pragma once
#include "ui/wxGridCellTextRenderer.h"

// Shows a cell holding whole seconds as a duration, e.g. "%Hh %Mmin" turns
// 5400 into "01h 30min". The cell text itself stays the number of seconds.
class wxGridCellTimespanSecRenderer : public wxGridCellTextRenderer
{
public:
    explicit wxGridCellTimespanSecRenderer(const wxString& format);

    wxGridCellRenderer* Clone() const override;

    // The parameter is a new format.
    void SetParameters(const wxString& params) override;

    // What the cell shows for its text; an empty cell shows nothing.
    wxString GetText(const wxString& cellText) const override;

    static wxString FormatSeconds(long seconds, const wxString& format);

private:
    wxString m_format;
};
