#pragma once
#include <wx/grid.h>

class wxTextEntry;

// The program's grid: clipboard keys and commands on the current cell, Delete
// to empty an editable cell, label sizes that fit multi-line labels, an
// optional limit of the best size and the time-span cell type.
class wxMyGrid : public wxGrid
{
public:
    wxMyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
             const wxString& name = wxASCII_STR(wxGridNameStr));

    // Registers a data type whose cells hold seconds shown in the format.
    bool RegisterTimespanType(const wxString& format, const wxString& typeName);
    // Gives the column the renderer and editor of a registered data type.
    void SetColType(int col, const wxString& typeName);

    // Limits of the cell area in the best size, in pixels; 0 is no limit.
    void SetMaxBestWidth(int pixels);
    void SetMaxBestHeight(int pixels);

    virtual void AutoSizeLabels();

    // Sizes every column and row to its cells and labels as the library's
    // AutoSizeColumns and AutoSizeRows do, without asking every cell for its
    // attributes and measuring it: a text is measured once per column among
    // the cells that take the column's attributes (no attribute of their own,
    // none of their row). That holds for renderers whose best size follows
    // from the attributes and the text, as every renderer of the program's.
    void AutoSizeCells(bool setAsMin);

    // SetCellValue for a text that stays inside its cell, as a measured value
    // in its column does: an unchanged text is left alone and only the cell is
    // drawn again, where the library draws the row's whole width for a text
    // that might run over into empty neighbours. An empty text, a cell being
    // edited or a batch of changes goes the library's way.
    void UpdateCellValue(int row, int col, const wxString& text);
    // The same for a cell whose value the table already holds: as the
    // program's tables over their records tell of a changed value.
    void RefreshCell(int row, int col);

    // Clipboard commands. With an open cell editor they act in the editor;
    // otherwise on the current cell, where cut and paste leave read-only cells
    // alone. Return whether anything was done.
    bool Copy();
    bool Cut();
    bool Paste();

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnClipboardCommand(wxCommandEvent& event);

    bool HasCurrentCell() const;
    bool IsCurrentCellEditable() const;
    wxTextEntry* ShownEditorText() const;
    bool ChangeCell(int row, int col, const wxString& text);

    int m_maxBestWidth = 0;
    int m_maxBestHeight = 0;
};
