/*
 * Reads the calibration record once, while the dialog is constructed, and copies it into a grid
 * that cannot be edited. The header row fixes the number of columns and the rows read fix the
 * number of lines. A record that cannot be read and one without entries each get their own note
 * above the grid.
 */
#include "ui/CalibrationHistoryDlg.h"

#include "base/wxMyApp.h"
#include "files/CalibrationRecord.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

const wxSize kInitialSize(900, 420);

} // namespace

CalibrationHistoryDlg::CalibrationHistoryDlg(wxWindow* parent, const wxString& recordPath)
{
    if (const wxMyApp* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    Create(parent, wxID_ANY, _("Kalibrierhistorie"), wxDefaultPosition, kInitialSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    std::vector<CalibrationRecord::Row> rows;
    const bool read = CalibrationRecord::ReadNewestFirst(recordPath, rows);
    const CalibrationRecord::Row header = CalibrationRecord::Header();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (!read)
        sizer->Add(new wxStaticText(this, wxID_ANY, wxString::Format(_("Kalibrierhistorie nicht lesbar: %s"), recordPath)),
                   wxSizerFlags().Border());
    else if (rows.empty())
        sizer->Add(new wxStaticText(this, wxID_ANY, _("Noch keine Kalibrierung aufgezeichnet.")), wxSizerFlags().Border());

    // Made even after a failed read, then with the header's columns and no rows, so GetGrid has a
    // grid to return in each case.
    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(static_cast<int>(rows.size()), static_cast<int>(header.size()));
    m_grid->EnableEditing(false);
    m_grid->HideRowLabels();
    for (size_t col = 0; col < header.size(); ++col)
        m_grid->SetColLabelValue(static_cast<int>(col), header[col]);
    // A line with fewer fields than the header leaves its last cells empty.
    for (size_t row = 0; row < rows.size(); ++row) {
        // A line with more fields than the header keeps the known ones.
        const size_t count = std::min(rows[row].size(), header.size());
        for (size_t col = 0; col < count; ++col)
            m_grid->SetCellValue(static_cast<int>(row), static_cast<int>(col), rows[row][col]);
    }
    // With false the fitted widths do not become minimum widths, so the user can still narrow a
    // column.
    m_grid->AutoSizeColumns(false);
    sizer->Add(m_grid, wxSizerFlags(1).Expand().Border());

    sizer->Add(CreateStdDialogButtonSizer(wxCLOSE), wxSizerFlags().Expand().Border());
    // Both identifiers point to the one button there is, so Escape closes the dialog too.
    SetAffirmativeId(wxID_CLOSE);
    SetEscapeId(wxID_CLOSE);
    if (wxWindow* close = FindWindow(wxID_CLOSE)) {
        close->SetFocus();
        static_cast<wxButton*>(close)->SetDefault();
    }
    SetSizer(sizer);
    // Every column in view where the screen has room for it; the rows scroll.
    const int width = std::min(GetBestSize().x, wxDisplay(this).GetClientArea().width);
    // Widens the dialog but does not shrink it: a best width of 1200 on a 1024 wide client area
    // gives 1024, while one of 700 keeps the present width.
    if (GetSize().x < width)
        SetSize(width, GetSize().y);
    Layout();
    CentreOnParent();
}
