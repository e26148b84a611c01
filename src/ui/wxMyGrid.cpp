/*
 * Adds clipboard editing, sizing to contents and narrow repaints to the library's grid. Keys and
 * menu commands both end in Copy, Cut and Paste, which act in the open cell editor if there is one
 * and otherwise on the cell under the cursor. Changes made to that cell go through ChangeCell,
 * whose events can veto them, whereas UpdateCellValue writes to the table without events.
 * AutoSizeLabels first lets AutoSizeCells fit columns and rows, then fits the label areas.
 * DoGetBestSize sums the current column and row sizes under the optional limits.
 */
#include "ui/wxMyGrid.h"

#include "ui/wxGridCellTimespanSecEditor.h"
#include "ui/wxGridCellTimespanSecRenderer.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/textentry.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

enum class KeyAction { Copy, Cut, Paste, Clear };

struct KeyBinding {
    int keyCode;
    int modifier;      // wxMOD_CONTROL or wxMOD_SHIFT
    bool modifierDown; // whether the modifier must be held or must not be
    KeyAction action;
};

// Examined in this order, before the grid's own key handling.
constexpr KeyBinding kKeyBindings[] = {
    {'C', wxMOD_CONTROL, true, KeyAction::Copy},
    {WXK_INSERT, wxMOD_CONTROL, true, KeyAction::Copy},
    {'X', wxMOD_CONTROL, true, KeyAction::Cut},
    {WXK_DELETE, wxMOD_SHIFT, true, KeyAction::Cut},
    {'V', wxMOD_CONTROL, true, KeyAction::Paste},
    {WXK_INSERT, wxMOD_SHIFT, true, KeyAction::Paste},
    {WXK_DELETE, wxMOD_SHIFT, false, KeyAction::Clear},
};

// The keypad's Insert and Delete are the same keys to the operator.
int NormalisedKeyCode(const wxKeyEvent& event)
{
    switch (const int code = event.GetKeyCode()) {
    case WXK_NUMPAD_INSERT: return WXK_INSERT;
    case WXK_NUMPAD_DELETE: return WXK_DELETE;
    default: return code;
    }
}

// Only the binding's own modifier is tested; other held modifiers do not matter. Ctrl+Shift+Insert
// therefore finds the Copy entry before the Paste one, and Ctrl+Delete counts as Clear because
// Shift is up. Null means that the key is not bound.
const KeyBinding* FindBinding(const wxKeyEvent& event)
{
    const int keyCode = NormalisedKeyCode(event);
    for (const KeyBinding& binding : kKeyBindings) {
        const bool held = (event.GetModifiers() & binding.modifier) != 0;
        if (binding.keyCode == keyCode && held == binding.modifierDown)
            return &binding;
    }
    return nullptr;
}

// Rounds up to a whole multiple: 47 pixels in units of 15 give (47 + 14) / 15 = 4 units, so 60. A
// unit of 0 or less returns the pixels as they are, which avoids a division by zero.
int RoundUpToUnit(int pixels, int unit)
{
    return unit > 0 ? (pixels + unit - 1) / unit * unit : pixels;
}

} // namespace

wxMyGrid::wxMyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name)
    : wxGrid(parent, id, pos, size, style, name)
{
    // Bound handlers run before the grid's own key handling.
    Bind(wxEVT_KEY_DOWN, &wxMyGrid::OnKeyDown, this);
    // OnClipboardCommand does not skip these events, so they end here and do not travel on to the
    // parent windows.
    Bind(wxEVT_MENU, &wxMyGrid::OnClipboardCommand, this, wxID_COPY);
    Bind(wxEVT_MENU, &wxMyGrid::OnClipboardCommand, this, wxID_CUT);
    Bind(wxEVT_MENU, &wxMyGrid::OnClipboardCommand, this, wxID_PASTE);
}

bool wxMyGrid::RegisterTimespanType(const wxString& format, const wxString& typeName)
{
    // The grid's type registry takes over both new objects, so nothing is deleted here.
    RegisterDataType(typeName, new wxGridCellTimespanSecRenderer(format),
                     new wxGridCellTimespanSecEditor(format));
    return true;
}

void wxMyGrid::SetColType(int col, const wxString& typeName)
{
    wxGridTableBase* table = GetTable();
    if (!table)
        return;
    // The column's existing attribute is changed rather than replaced, so its other settings, such
    // as alignment, stay. GetAttr hands out a counted reference and SetColAttr takes it over,
    // which is why there is no DecRef.
    wxGridCellAttr* attr = table->GetAttr(-1, col, wxGridCellAttr::Col);
    if (!attr)
        attr = new wxGridCellAttr;
    attr->SetRenderer(GetDefaultRendererForType(typeName));
    attr->SetEditor(GetDefaultEditorForType(typeName));
    SetColAttr(col, attr);
}

void wxMyGrid::SetMaxBestWidth(int pixels)
{
    m_maxBestWidth = pixels;
    // The cached best size was worked out under the old limit; without this the next layout would
    // go on using it.
    InvalidateBestSize();
}

void wxMyGrid::SetMaxBestHeight(int pixels)
{
    m_maxBestHeight = pixels;
    InvalidateBestSize();
}

// Works inside a batch, so the many size changes lead to one repaint at the end. The minimum sizes
// of columns and rows change too, because AutoSizeCells is called with true.
void wxMyGrid::AutoSizeLabels()
{
    BeginBatch();
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());

    AutoSizeCells(true);
    if (GetNumberCols() > 0) {
        // Vertical labels are turned by 90 degrees, so the width of the longest line becomes the
        // height needed. For horizontal ones it is lines times line height: "Set\npoint" with 15
        // pixel lines needs 2 * 15 = 30, and 36 with the margin below.
        const bool vertical = GetColLabelTextOrientation() == wxVERTICAL;
        int labelHeight = 0;
        for (int col = 0; col < GetNumberCols(); ++col) {
            const wxString label = GetColLabelValue(col);
            int lineHeight = 0;
            int width = 0;
            // The escape character '\0' switches escaping off, so a backslash in a label is
            // measured like other text.
            for (const wxString& line : wxSplit(label, '\n', '\0')) {
                const wxSize extent = dc.GetTextExtent(line);
                lineHeight = std::max(lineHeight, extent.y);
                width = std::max(width, extent.x);
            }
            int height = vertical ? width : static_cast<int>(1 + label.Freq('\n')) * lineHeight;
            if (height == 0)
                height = GetDefaultColLabelSize();
            labelHeight = std::max(labelHeight, height);
        }
        SetColLabelSize(labelHeight + 6);
    }

    if (GetNumberRows() > 0) {
        // The label after the last row is as wide as any numbered one.
        int width = dc.GetTextExtent(GetRowLabelValue(GetNumberRows())).x;
        if (width == 0)
            width = GetDefaultRowLabelSize();
        SetRowLabelSize(width + 10);
    }
    EndBatch();
}

void wxMyGrid::AutoSizeCells(bool setAsMin)
{
    // An open editor may hold text the table has not got yet. It is closed and its value stored
    // first, so that the new text is what gets measured.
    if (IsCellEditControlShown()) {
        HideCellEditControl();
        SaveEditControlValue();
    }
    const int rows = GetNumberRows();
    const int cols = GetNumberCols();
    BeginBatch();
    wxClientDC dc(GetGridWindow());
    wxGridCellAttrProvider* provider = GetTable() ? GetTable()->GetAttrProvider() : nullptr;
    // GetAttr returns a counted reference; the temporary smart pointer releases it once it has
    // been tested for null.
    const auto hasOwnAttr = [provider](int row, int col, wxGridCellAttr::wxAttrKind kind) {
        return provider && wxGridCellAttrPtr(provider->GetAttr(row, col, kind));
    };
    std::vector<bool> rowAttr(rows);
    for (int row = 0; row < rows; ++row)
        rowAttr[row] = hasOwnAttr(row, -1, wxGridCellAttr::Row);

    std::vector<int> rowHeights(rows, 0);
    for (int col = 0; col < cols; ++col) {
        // The best sizes of the texts in cells with the column's attributes.
        std::unordered_map<wxString, wxSize> measured;
        int width = 0;
        for (int row = 0; row < rows; ++row) {
            // The text alone identifies the size only if neither the row nor the cell brings its
            // own attributes, for instance another font. Other cells are measured one by one and
            // stay out of the cache.
            const bool shared = !rowAttr[row] && !hasOwnAttr(row, col, wxGridCellAttr::Cell);
            const wxString text = shared ? GetCellValue(row, col) : wxString();
            auto known = shared ? measured.find(text) : measured.end();
            wxSize best;
            if (known != measured.end()) {
                best = known->second;
            } else {
                const wxGridCellAttrPtr attr = GetCellAttrPtr(row, col);
                const wxGridCellRendererPtr renderer = attr->GetRendererPtr(this, row, col);
                if (renderer)
                    best = renderer->GetBestSize(*this, *attr, dc, row, col);
                if (shared)
                    measured.emplace(text, best);
            }
            width = std::max(width, best.x);
            // Row heights are gathered during the column pass, so the row loop further down has
            // only labels left to measure.
            rowHeights[row] = std::max(rowHeights[row], best.y);
        }
        // Renderers may leave their cell's font selected in the device context, so the label font
        // is set again after the cells of each column.
        dc.SetFont(GetLabelFont());
        const wxSize label = dc.GetMultiLineTextExtent(GetColLabelValue(col));
        width = std::max(width, GetColLabelTextOrientation() == wxVERTICAL ? label.y : label.x);
        // As the library sizes them: a margin around a text; a column
        // without any gets the default size or its minimum, and keeps the
        // minimum it had.
        if (width == 0) {
            SetColSize(col, setAsMin ? GetDefaultColSize() : GetColMinimalWidth(col));
            continue;
        }
        // With a widest cell of 95 and a label of 80 pixels the column gets 105. If setAsMin is
        // true that also becomes its minimum; otherwise an existing minimum of, say, 120 wins.
        width += 10;
        if (!setAsMin)
            width = std::max(width, GetColMinimalWidth(col));
        SetColSize(col, width);
        if (setAsMin)
            SetColMinimalWidth(col, width);
    }

    dc.SetFont(GetLabelFont());
    for (int row = 0; row < rows; ++row) {
        int height = std::max(rowHeights[row], dc.GetMultiLineTextExtent(GetRowLabelValue(row)).y);
        if (height == 0) {
            SetRowSize(row, setAsMin ? GetDefaultRowSize() : GetRowMinimalHeight(row));
            continue;
        }
        height += 6;
        if (!setAsMin)
            height = std::max(height, GetRowMinimalHeight(row));
        SetRowSize(row, height);
        if (setAsMin)
            SetRowMinimalHeight(row, height);
    }
    EndBatch();
}

// The limits cap only the cell area; labels and border come on top. Capping happens before
// rounding, so the area can pass the limit by less than one scroll unit: columns of 412 pixels
// with a limit of 310 and a unit of 15 give 315. If one limit is set, the other direction uses its
// full sum.
wxSize wxMyGrid::DoGetBestSize() const
{
    if (m_maxBestWidth <= 0 && m_maxBestHeight <= 0)
        return wxGrid::DoGetBestSize();

    int width = m_extraWidth;
    for (int col = 0; col < GetNumberCols(); ++col)
        width += GetColWidth(col);
    if (m_maxBestWidth > 0)
        width = std::min(width, m_maxBestWidth);

    int height = m_extraHeight;
    for (int row = 0; row < GetNumberRows(); ++row)
        height += GetRowHeight(row);
    if (m_maxBestHeight > 0)
        height = std::min(height, m_maxBestHeight);

    return wxSize(RoundUpToUnit(width, GetScrollLineX()) + GetRowLabelSize(),
                  RoundUpToUnit(height, GetScrollLineY()) + GetColLabelSize())
           + GetWindowBorderSize();
}

// A bound clipboard key is used up even when the command could do nothing, because the results of
// Copy, Cut and Paste are ignored. Unbound keys are skipped on to the grid's own handling.
void wxMyGrid::OnKeyDown(wxKeyEvent& event)
{
    const KeyBinding* binding = FindBinding(event);
    if (!binding) {
        event.Skip();
        return;
    }
    switch (binding->action) {
    case KeyAction::Copy: Copy(); break;
    case KeyAction::Cut: Cut(); break;
    case KeyAction::Paste: Paste(); break;
    case KeyAction::Clear:
        // With an open editor Delete belongs to the text being edited, and a read-only cell must
        // not be emptied, so the key is passed on.
        if (IsCellEditControlShown() || !IsCurrentCellEditable()) {
            event.Skip();
            return;
        }
        ChangeCell(GetGridCursorRow(), GetGridCursorCol(), wxString());
        break;
    }
}

void wxMyGrid::OnClipboardCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_COPY: Copy(); break;
    case wxID_CUT: Cut(); break;
    case wxID_PASTE: Paste(); break;
    }
}

bool wxMyGrid::Copy()
{
    if (IsCellEditControlShown()) {
        wxTextEntry* text = ShownEditorText();
        if (text)
            text->Copy();
        return text != nullptr;
    }
    if (!HasCurrentCell())
        return false;
    wxClipboardLocker clipboard;
    if (!clipboard)
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(
        new wxTextDataObject(GetCellValue(GetGridCursorRow(), GetGridCursorCol())));
}

bool wxMyGrid::Cut()
{
    if (IsCellEditControlShown()) {
        wxTextEntry* text = ShownEditorText();
        if (text)
            text->Cut();
        return text != nullptr;
    }
    if (!IsCurrentCellEditable())
        return false;
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    {
        // The inner block closes the clipboard before ChangeCell sends its events, whose handlers
        // may want to open it themselves. If the text could not be stored, the cell keeps it.
        // After a veto the text is on the clipboard and still in the cell.
        wxClipboardLocker clipboard;
        if (!clipboard || !wxTheClipboard->SetData(new wxTextDataObject(GetCellValue(row, col))))
            return false;
    }
    return ChangeCell(row, col, wxString());
}

bool wxMyGrid::Paste()
{
    if (IsCellEditControlShown()) {
        wxTextEntry* text = ShownEditorText();
        if (text)
            text->Paste();
        return text != nullptr;
    }
    if (!IsCurrentCellEditable())
        return false;
    wxTextDataObject data;
    {
        wxClipboardLocker clipboard;
        if (!clipboard || !wxTheClipboard->IsSupported(wxDF_TEXT) || !wxTheClipboard->GetData(data))
            return false;
    }
    // The whole clipboard text goes into the one current cell; tabs and line breaks are not spread
    // over neighbours.
    return ChangeCell(GetGridCursorRow(), GetGridCursorCol(), data.GetText());
}

bool wxMyGrid::HasCurrentCell() const
{
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    return row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols();
}

// A grid with editing switched off is read-only as a whole.
bool wxMyGrid::IsCurrentCellEditable() const
{
    // The order matters: IsReadOnly is asked only once HasCurrentCell has shown that the cursor's
    // coordinates lie inside the grid.
    return IsEditable() && HasCurrentCell() && !IsReadOnly(GetGridCursorRow(), GetGridCursorCol());
}

// Call only while the cell editor is shown. Gives null when the editor's control is not a text
// entry, a check box for example. GetCellEditor adds a reference, which is dropped here; the
// control belongs to the editor, so the caller must not delete it.
wxTextEntry* wxMyGrid::ShownEditorText() const
{
    wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol());
    wxTextEntry* text = dynamic_cast<wxTextEntry*>(editor->GetControl());
    editor->DecRef();
    return text;
}

void wxMyGrid::UpdateCellValue(int row, int col, const wxString& text)
{
    if (GetCellValue(row, col) == text)
        return;
    // Writing straight to the table avoids SetCellValue's wider repaint; RefreshCell then decides
    // how much to draw.
    GetTable()->SetValue(row, col, text);
    RefreshCell(row, col);
}

void wxMyGrid::RefreshCell(int row, int col)
{
    if (IsCellEditControlShown() && GetGridCursorRow() == row && GetGridCursorCol() == col) {
        // The editor reads the table's value again.
        HideCellEditControl();
        ShowCellEditControl();
    }
    // The end of the batch repaints the grid anyway.
    if (GetBatchCount() > 0)
        return;
    // An empty cell may let its neighbour's text run over into it.
    if (GetCellValue(row, col).empty())
        RefreshBlock(row, 0, row, GetNumberCols() - 1);
    else
        RefreshBlock(row, col, row, col);
}

// Changes by the clipboard keys are the operator's edits: like a cell editor
// they may be vetoed and they tell the window, which keeps dependent cells
// (deviations, column set-ups) in step with them.
bool wxMyGrid::ChangeCell(int row, int col, const wxString& text)
{
    // This event carries the new text while the cell still holds the old one; the later CHANGED
    // event carries the old text while the cell holds the new one. After Event_CellDeleted the
    // coordinates may no longer exist, so the cell is not touched.
    const EventResult changing = SendEvent(wxEVT_GRID_CELL_CHANGING, row, col, text);
    if (changing == Event_Vetoed || changing == Event_CellDeleted)
        return false;
    const wxString old = GetCellValue(row, col);
    SetCellValue(row, col, text);
    if (SendEvent(wxEVT_GRID_CELL_CHANGED, row, col, old) == Event_Vetoed) {
        SetCellValue(row, col, old);
        return false;
    }
    return true;
}
