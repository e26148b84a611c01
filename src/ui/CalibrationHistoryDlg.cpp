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
// The grid's own least size: with it the dialog fits any screen.
const wxSize kGridLeast(300, 150);
// Columns shown first, by their titles in the record.
const char* const kFirstColumns[] = {"Ergebnis", "Zeit", "Aenderung", "Werte", "Status"};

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

    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(static_cast<int>(rows.size()), static_cast<int>(header.size()));
    m_grid->EnableEditing(false);
    m_grid->HideRowLabels();
    for (size_t col = 0; col < header.size(); ++col)
        m_grid->SetColLabelValue(static_cast<int>(col), header[col]);
    for (size_t row = 0; row < rows.size(); ++row) {
        // A line with more fields than the header keeps the known ones.
        const size_t count = std::min(rows[row].size(), header.size());
        for (size_t col = 0; col < count; ++col)
            m_grid->SetCellValue(static_cast<int>(row), static_cast<int>(col), rows[row][col]);
    }
    m_grid->AutoSizeColumns(false);
    // What came of each calibration comes first, the device's identity last.
    wxArrayInt order;
    for (const char* title : kFirstColumns) {
        const auto at = std::find(header.begin(), header.end(), title);
        if (at != header.end())
            order.push_back(static_cast<int>(at - header.begin()));
    }
    for (int col = 0; col < m_grid->GetNumberCols(); ++col) {
        if (order.Index(col) == wxNOT_FOUND)
            order.push_back(col);
    }
    m_grid->SetColumnsOrder(order);
    // The grid scrolls what the screen has no room for.
    const wxSize gridBest = m_grid->GetBestSize();
    m_grid->SetMinSize(kGridLeast);
    sizer->Add(m_grid, wxSizerFlags(1).Expand().Border());

    sizer->Add(CreateStdDialogButtonSizer(wxCLOSE), wxSizerFlags().Expand().Border());
    SetAffirmativeId(wxID_CLOSE);
    SetEscapeId(wxID_CLOSE);
    if (wxWindow* close = FindWindow(wxID_CLOSE)) {
        close->SetFocus();
        static_cast<wxButton*>(close)->SetDefault();
    }
    SetSizer(sizer);
    // Every column in view where the screen has room for it, never wider
    // or taller than the screen; the grid scrolls the rest.
    const wxSize around = GetBestSize() - kGridLeast;
    const wxRect screen = wxDisplay(this).GetClientArea();
    const int width = std::min(std::max(around.x + gridBest.x, kInitialSize.x), screen.width);
    const int height = std::min(std::max(around.y + gridBest.y, kInitialSize.y), screen.height);
    SetSize(width, height);
    Layout();
    CentreOnParent();
}
