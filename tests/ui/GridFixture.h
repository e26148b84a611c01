/*
 * Puts a wxMyGrid into a shown frame and drives it as a user would, by cursor, cell editor, keys
 * and clipboard. SetUp makes only the bare grid, so a test calls CreateGrid before the other grid
 * helpers, with its own table if the values are to be kept as numbers. The editor helpers work on
 * the cell under the cursor.
 */
#pragma once
#include "ui/wxMyGrid.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>


#include <vector>

// A table that keeps whole numbers, as the table of a numeric column does;
// the cell editors store through SetValueAsLong there.
class LongTable : public wxGridTableBase
{
public:
    // The cells lie row after row in one vector and start at 0. With 3 columns, row 2 and column 1
    // are found at 2 * 3 + 1 = 7.
    LongTable(int rows, int cols) : m_rows(rows), m_cols(cols), m_values(rows * cols, 0) {}

    int GetNumberRows() override { return m_rows; }
    int GetNumberCols() override { return m_cols; }
    wxString GetValue(int row, int col) override
    {
        return wxString::Format("%ld", m_values[row * m_cols + col]);
    }
    void SetValue(int row, int col, const wxString& value) override
    {
        // Text without a leading number is stored as 0. This path leaves m_longWrites alone.
        m_values[row * m_cols + col] = wxAtol(value);
    }
    bool CanGetValueAs(int, int, const wxString& typeName) override
    {
        // Offering the number type lets a numeric editor use the long accessors instead of going
        // through text.
        return typeName == wxGRID_VALUE_NUMBER || typeName == wxGRID_VALUE_STRING;
    }
    bool CanSetValueAs(int row, int col, const wxString& typeName) override
    {
        return CanGetValueAs(row, col, typeName);
    }
    long GetValueAsLong(int row, int col) override { return m_values[row * m_cols + col]; }
    void SetValueAsLong(int row, int col, long value) override
    {
        m_values[row * m_cols + col] = value;
        ++m_longWrites;
    }

    // Counts writes through SetValueAsLong only, so a test can tell whether an editor stored a
    // number or a text.
    int m_longWrites = 0;

private:
    int m_rows;
    int m_cols;
    std::vector<long> m_values;
};

// A shown frame with one grid of 4 x 3 cells, so that the cursor and the cell
// editors behave as on screen.
class GridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(800, 600));
        m_grid = new wxMyGrid(m_frame, wxID_ANY);
    }

    void TearDown() override
    {
        // Deletes the child grid as well, along with a table the grid has taken over.
        delete m_frame;
    }

    // Builds the cells with a string table, or with the given table.
    void CreateGrid(wxGridTableBase* table = nullptr)
    {
        // The grid takes ownership, so the table must come from new and must not be deleted by the
        // test. It brings its own size; the 4 x 3 cells apply only without one.
        if (table)
            m_grid->SetTable(table, true);
        else
            m_grid->CreateGrid(4, 3);
        m_frame->Show();
        m_frame->Layout();
        // Lets the toolkit handle the events of showing and laying out before the cursor is
        // placed.
        for (int i = 0; i < 5; ++i)
            wxYield();
        m_grid->SetGridCursor(0, 0);
    }

    void OpenEditor(int row, int col)
    {
        m_grid->SetGridCursor(row, col);
        m_grid->EnableCellEditControl();
        // A failure here leaves only this helper; the calling test goes on unless it checks for
        // fatal failures.
        ASSERT_TRUE(m_grid->IsCellEditControlShown());
    }

    wxControl* EditorControl() const
    {
        // GetCellEditor hands out a counted reference, which DecRef gives back below. The control
        // belongs to the editor and exists only once that has been opened, so call OpenEditor
        // first.
        wxGridCellEditor* editor =
            m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol());
        wxControl* control = editor->GetControl();
        editor->DecRef();
        return control;
    }

    bool SendKey(int keyCode, bool ctrl = false, bool shift = false)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = keyCode;
        key.SetControlDown(ctrl);
        key.SetShiftDown(shift);
        key.SetEventObject(m_grid);
        // Goes straight to the grid's handlers without a native key press, so no character event
        // follows. The result tells whether a handler consumed the key.
        return m_grid->GetEventHandler()->ProcessEvent(key);
    }

    static void SetClipboardText(const wxString& text)
    {
        wxClipboardLocker clipboard;
        ASSERT_TRUE(!!clipboard);
        // The clipboard takes ownership of the data object. The locker keeps the clipboard open
        // until the end of the scope.
        ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(text)));
    }

    static wxString ClipboardText()
    {
        wxClipboardLocker clipboard;
        wxTextDataObject data;
        // The marker separates a clipboard that cannot be opened or holds no text from one holding
        // an empty text.
        if (!clipboard || !wxTheClipboard->GetData(data))
            return "<no text>";
        return data.GetText();
    }

    wxFrame* m_frame = nullptr;
    wxMyGrid* m_grid = nullptr;

private:
};
