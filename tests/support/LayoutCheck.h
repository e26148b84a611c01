#pragma once
// Checks a shown window's layout as the operator sees it: every control gets
// at least the size it asks for, and none reaches out of its parent.
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LayoutCheck {

inline std::string Describe(wxWindow* window)
{
    wxString label = window->GetLabel();
    if (label.empty() && window->GetId() >= 0)
        label = wxString::Format("id %d", window->GetId());
    return wxString::Format("%s \"%s\"", window->GetClassInfo()->GetClassName(), label).utf8_string();
}

// A multi-line text scrolls its content; it asks for the size of that content.
inline bool Scrolls(wxWindow* window)
{
    const auto* text = dynamic_cast<wxTextCtrl*>(window);
    return text && text->IsMultiLine();
}

// A grid draws its labels and cells into sizes of its own: each text must
// fit its label or row.
inline void CollectGrid(wxGrid& grid, std::vector<std::string>& problems)
{
    wxClientDC dc(&grid);
    dc.SetFont(grid.GetLabelFont());
    const std::string name = Describe(&grid);
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
        const wxSize text = dc.GetMultiLineTextExtent(grid.GetColLabelValue(col));
        if (grid.GetColSize(col) < text.x || grid.GetColLabelSize() < text.y) {
            problems.push_back(name + wxString::Format(" column %d is %dx%d, its label needs %dx%d", col,
                                                       grid.GetColSize(col), grid.GetColLabelSize(), text.x, text.y)
                                          .utf8_string());
        }
    }
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
        const wxSize text = dc.GetTextExtent(grid.GetRowLabelValue(row));
        const int cellHeight = grid.GetCharHeight();
        if (grid.GetRowLabelSize() < text.x || grid.GetRowSize(row) < std::max(text.y, cellHeight)) {
            problems.push_back(name + wxString::Format(" row %d is %dx%d, its label needs %dx%d", row,
                                                       grid.GetRowLabelSize(), grid.GetRowSize(row), text.x,
                                                       std::max(text.y, cellHeight))
                                          .utf8_string());
        }
    }
}

inline void Collect(wxWindow* parent, std::vector<std::string>& problems)
{
    const wxSize room = parent->GetClientSize();
    const auto* frame = dynamic_cast<wxFrame*>(parent);
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        // A frame's status bar lies below its client area.
        if (frame && child == frame->GetStatusBar())
            continue;
        // Measured now, not as cached before the toolkit styled the control;
        // the window keeps what it had cached.
        const wxSize cached = child->GetBestSize();
        child->InvalidateBestSize();
        wxSize best = child->GetBestSize();
        child->CacheBestSize(cached);
        // The toolkit reports a text field's height from the height it was
        // last given; its text line must fit.
        if (dynamic_cast<wxTextEntry*>(child))
            best.y = child->GetCharHeight();
        const wxRect rect = child->GetRect();
        if (!Scrolls(child) && (rect.width < best.x || rect.height < best.y)) {
            problems.push_back(Describe(child) + wxString::Format(" is %dx%d, needs %dx%d", rect.width, rect.height,
                                                                  best.x, best.y)
                                                     .utf8_string());
        }
        if (rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y) {
            problems.push_back(Describe(child) + wxString::Format(" at %d,%d %dx%d is cut by its parent's %dx%d",
                                                                  rect.x, rect.y, rect.width, rect.height, room.x,
                                                                  room.y)
                                                     .utf8_string());
        }
        if (auto* grid = dynamic_cast<wxGrid*>(child))
            CollectGrid(*grid, problems);
        Collect(child, problems);
    }
}

// The problems of every shown control below the window, one text each.
inline std::vector<std::string> Problems(wxWindow& window)
{
    std::vector<std::string> problems;
    Collect(&window, problems);
    return problems;
}

} // namespace LayoutCheck
