/*
 * Formats a cell's seconds through wxTimeSpan; the timespan editor uses the same static
 * FormatSeconds for its starting text.
 */
#include "ui/wxGridCellTimespanSecRenderer.h"

#include <wx/datetime.h>

wxGridCellTimespanSecRenderer::wxGridCellTimespanSecRenderer(const wxString& format)
    : m_format(format)
{
}

wxGridCellRenderer* wxGridCellTimespanSecRenderer::Clone() const
{
    return new wxGridCellTimespanSecRenderer(*this);
}

void wxGridCellTimespanSecRenderer::SetParameters(const wxString& params)
{
    m_format = params;
}

wxString wxGridCellTimespanSecRenderer::GetText(const wxString& cellText) const
{
    if (cellText.empty())
        return wxString();
    return FormatSeconds(wxAtol(cellText), m_format);
}

wxString wxGridCellTimespanSecRenderer::FormatSeconds(long seconds, const wxString& format)
{
    // The largest unit in the format takes the whole amount: with "%Hh %Mmin", 90000 s becomes
    // "25h 00min".
    return wxTimeSpan::Seconds(seconds).Format(format);
}
