/*
 * Turns a cell's integer code into its label by a linear search; the base class calls GetText both
 * to draw and to measure the cell.
 */
#include "ui/wxGridCellArrStr2IntRenderer.h"

wxGridCellArrStr2IntRenderer::wxGridCellArrStr2IntRenderer(const wxArrayString& labels,
                                                           const wxArrayInt& codes)
    : m_labels(labels), m_codes(codes)
{
}

wxGridCellRenderer* wxGridCellArrStr2IntRenderer::Clone() const
{
    return new wxGridCellArrStr2IntRenderer(*this);
}

wxString wxGridCellArrStr2IntRenderer::GetText(const wxString& cellText) const
{
    const long code = wxAtol(cellText);
    // The shorter list bounds the search, and the first match wins if a code occurs twice.
    for (size_t i = 0; i < m_codes.size() && i < m_labels.size(); ++i) {
        if (m_codes[i] == code)
            return m_labels[i];
    }
    return cellText;
}
