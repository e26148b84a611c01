/*
 * Drives a wxMyGrid through keys, menu commands and direct calls and checks what becomes of the
 * cells, the clipboard, the sizes and the redrawn areas. The tests share the frame, grid and
 * helpers of GridFixture; the derived classes add key cases, fixed sizes or a recorder of paint
 * events. Clipboard tests put a known text on the clipboard first, so that a command which wrongly
 * did nothing, or wrongly did something, shows up. Size tests compare with measured text,
 * hand-computed sums or the library's own grid. Where events come through the system, the tests
 * pump the event loop before they look.
 */
#include "ui/wxGridCellTimespanSecEditor.h"
#include "ui/wxGridCellTimespanSecRenderer.h"

#include "GridFixture.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

namespace {

// One key on the current cell, which holds "abc" while the clipboard holds "xyz".
struct KeyCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    int keyCode;
    bool ctrl;
    bool shift;
    bool readOnly;
    // Text expected in the cell after the key.
    const char* cell;
    // Text expected on the clipboard after the key; "xyz" means that the key left it alone or
    // pasted from it.
    const char* clipboard;
};

// googletest finds this overload through the record's namespace and prints the case name in its
// messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// GridFixture already brings the test base class, so just the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class GridKeyTest : public GridFixture, public testing::WithParamInterface<KeyCase> {};

TEST_P(GridKeyTest, ActsOnCurrentCell)
{
    const KeyCase& c = GetParam();
    CreateGrid();
    m_grid->SetCellValue(1, 1, "abc");
    // Read-only stops the operator's edits but not copying: ReadOnlyCtrlC still expects "abc" on
    // the clipboard, while ReadOnlyCtrlX expects both texts unchanged.
    m_grid->SetReadOnly(1, 1, c.readOnly);
    m_grid->SetGridCursor(1, 1);
    // Cell and clipboard start with different texts, so the pair of results tells the actions
    // apart: cut gives "" and "abc", delete gives "" and "xyz", paste gives "xyz" twice.
    SetClipboardText("xyz");
    SendKey(c.keyCode, c.ctrl, c.shift);
    EXPECT_EQ(m_grid->GetCellValue(1, 1), c.cell);
    EXPECT_EQ(ClipboardText(), c.clipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyTest,
    testing::Values(
        KeyCase{"CtrlC", 'C', true, false, false, "abc", "abc"},
        KeyCase{"CtrlInsert", WXK_INSERT, true, false, false, "abc", "abc"},
        KeyCase{"CtrlX", 'X', true, false, false, "", "abc"},
        KeyCase{"ShiftDelete", WXK_DELETE, false, true, false, "", "abc"},
        KeyCase{"CtrlV", 'V', true, false, false, "xyz", "xyz"},
        KeyCase{"ShiftInsert", WXK_INSERT, false, true, false, "xyz", "xyz"},
        KeyCase{"Delete", WXK_DELETE, false, false, false, "", "xyz"},
        KeyCase{"KeypadDelete", WXK_NUMPAD_DELETE, false, false, false, "", "xyz"},
        KeyCase{"PlainC", 'C', false, false, false, "abc", "xyz"},
        KeyCase{"ReadOnlyCtrlC", 'C', true, false, true, "abc", "abc"},
        KeyCase{"ReadOnlyCtrlX", 'X', true, false, true, "abc", "xyz"},
        KeyCase{"ReadOnlyShiftDelete", WXK_DELETE, false, true, true, "abc", "xyz"},
        KeyCase{"ReadOnlyCtrlV", 'V', true, false, true, "abc", "xyz"},
        KeyCase{"ReadOnlyDelete", WXK_DELETE, false, false, true, "abc", "xyz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridFixture, CutAndPasteMoveTextBetweenCells)
{
    CreateGrid();
    m_grid->SetCellValue(0, 0, "12.5");
    // This text would turn up in cell (3, 2) if the cut failed to fill the clipboard.
    SetClipboardText("other");

    // The command goes in as a menu event. The cursor has not been moved yet, so the cut is
    // expected to act on cell (0, 0).
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    m_grid->GetEventHandler()->ProcessEvent(cut);
    m_grid->SetGridCursor(3, 2);
    wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
    m_grid->GetEventHandler()->ProcessEvent(paste);

    EXPECT_EQ(m_grid->GetCellValue(0, 0), "");
    EXPECT_EQ(m_grid->GetCellValue(3, 2), "12.5");
}

TEST_F(GridFixture, PasteGoesIntoOpenEditor)
{
    CreateGrid();
    m_grid->SetCellValue(0, 0, "12");
    SetClipboardText("77");
    OpenEditor(0, 0);
    wxTextCtrl* editor = dynamic_cast<wxTextCtrl*>(EditorControl());
    ASSERT_NE(editor, nullptr);
    // With the caret at the end and nothing selected, the paste inserts behind "12"; a selection
    // would be replaced instead.
    editor->SetInsertionPointEnd();

    EXPECT_TRUE(m_grid->Paste());
    EXPECT_EQ(editor->GetValue(), "1277");
    // The cell keeps its old value as long as the editor is open; the paste changed the text
    // control alone.
    EXPECT_EQ(m_grid->GetCellValue(0, 0), "12");
}

TEST_F(GridFixture, CopyInOpenEditorTakesItsSelection)
{
    CreateGrid();
    m_grid->SetCellValue(0, 0, "4711");
    SetClipboardText("xyz");
    OpenEditor(0, 0);
    wxTextCtrl* editor = dynamic_cast<wxTextCtrl*>(EditorControl());
    ASSERT_NE(editor, nullptr);
    // The end position is exclusive: 1 to 3 covers the second and third character of "4711", which
    // is "71". Copying the whole cell would give "4711".
    editor->SetSelection(1, 3);

    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    m_grid->GetEventHandler()->ProcessEvent(copy);
    EXPECT_EQ(ClipboardText(), "71");
}

// Clipboard edits are the operator's: they may be vetoed and are reported.
TEST_F(GridFixture, ClipboardEditsSendCellEvents)
{
    CreateGrid();
    m_grid->SetCellValue(0, 0, "keep");
    m_grid->SetCellValue(1, 0, "drop");
    wxString changed;
    // The changing event comes before the value is stored, so a veto for row 0 has to leave "keep"
    // in place.
    m_grid->Bind(wxEVT_GRID_CELL_CHANGING, [](wxGridEvent& event) {
        if (event.GetRow() == 0)
            event.Veto();
    });
    // The changed event carries the old value in its string, hence "1:drop" for the emptied cell.
    // The vetoed edit in row 0 must add nothing here.
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [&](wxGridEvent& event) {
        changed << event.GetRow() << ":" << event.GetString();
    });

    SendKey(WXK_DELETE);
    m_grid->SetGridCursor(1, 0);
    SendKey(WXK_DELETE);

    EXPECT_EQ(m_grid->GetCellValue(0, 0), "keep");
    EXPECT_EQ(m_grid->GetCellValue(1, 0), "");
    EXPECT_EQ(changed, "1:drop");
}

TEST_F(GridFixture, GridWithEditingOffKeepsItsCells)
{
    CreateGrid();
    m_grid->SetCellValue(0, 0, "abc");
    // This switches off editing for the whole grid without marking any cell read-only, so the
    // commands have to ask for both.
    m_grid->EnableEditing(false);
    SetClipboardText("xyz");
    SendKey(WXK_DELETE);
    SendKey('V', true);
    SendKey('X', true);
    EXPECT_EQ(m_grid->GetCellValue(0, 0), "abc");
    // Copying changes no cell and still has to work.
    SendKey('C', true);
    EXPECT_EQ(ClipboardText(), "abc");
}

TEST_F(GridFixture, CommandsWithoutCellsDoNothing)
{
    // A grid without rows and columns has no current cell; the three commands must notice that and
    // return false instead of reaching for a cell.
    m_grid->CreateGrid(0, 0);
    EXPECT_FALSE(m_grid->Copy());
    EXPECT_FALSE(m_grid->Cut());
    EXPECT_FALSE(m_grid->Paste());
}

TEST_F(GridFixture, RealKeysReachTheGrid)
{
    CreateGrid();
    m_grid->SetCellValue(2, 1, "abc");
    m_grid->SetGridCursor(2, 1);
    SetClipboardText("xyz");
    // Simulated input goes to whichever window has the focus, so the frame is raised, the grid
    // focused and the event loop pumped before the first key.
    m_frame->Raise();
    m_grid->SetFocus();
    for (int i = 0; i < 10; ++i)
        wxYield();

    wxUIActionSimulator sim;
    sim.Char('c', wxMOD_CONTROL);
    // The key arrives through the window system some time later. The loop ends as soon as the
    // result is there and gives up after ten rounds.
    for (int i = 0; i < 10 && ClipboardText() != "abc"; ++i)
        wxYield();
    EXPECT_EQ(ClipboardText(), "abc");

    sim.Char(WXK_DELETE);
    for (int i = 0; i < 10 && !m_grid->GetCellValue(2, 1).empty(); ++i)
        wxYield();
    EXPECT_EQ(m_grid->GetCellValue(2, 1), "");
    // Delete must act as a command and not as a key that starts editing the cell.
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
}

// Height of one text line in the label font, measured as the grid would draw it; the size tests
// build their expected heights on it.
int LabelLineHeight(wxMyGrid* grid)
{
    wxClientDC dc(grid);
    dc.SetFont(grid->GetLabelFont());
    return dc.GetTextExtent("Soll RH").y;
}

TEST_F(GridFixture, TwoLineLabelsGetTwoLinesOfHeight)
{
    CreateGrid();
    m_grid->SetColLabelValue(0, "Soll RH");
    m_grid->SetColLabelValue(1, "Sollzeit\n[min]");
    m_grid->SetColLabelValue(2, "Ref. RH");
    m_grid->AutoSizeLabels();
    // The tallest label decides: the second has two lines, so the row gets two line heights plus 6
    // pixels. With lines of 17 pixels that is 40.
    EXPECT_EQ(m_grid->GetColLabelSize(), 2 * LabelLineHeight(m_grid) + 6);
}

TEST_F(GridFixture, RowLabelsFitTheNextNumber)
{
    m_grid->CreateGrid(9, 2);
    m_grid->AutoSizeLabels();
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetLabelFont());
    // Nine rows are labelled 1 to 9, yet the width is that of "10" plus 10 pixels, so adding the
    // next row does not call for wider labels.
    EXPECT_EQ(m_grid->GetRowLabelSize(), dc.GetTextExtent("10").x + 10);
}

TEST_F(GridFixture, EmptyLabelsGetDefaultHeight)
{
    m_grid->CreateGrid(1, 2);
    m_grid->SetColLabelValue(0, "");
    m_grid->SetColLabelValue(1, "");
    m_grid->AutoSizeLabels();
    // With no label text to measure, the library's default height stands in for the text height,
    // and the same 6 pixels are added.
    EXPECT_EQ(m_grid->GetColLabelSize(), m_grid->GetDefaultColLabelSize() + 6);
}

TEST_F(GridFixture, AutoSizedColumnsFitTheirText)
{
    m_grid->CreateGrid(1, 1);
    // Far too narrow for the text, so the check can pass only if AutoSizeLabels sizes the columns
    // as well as the labels.
    m_grid->SetColSize(0, 10);
    m_grid->SetCellValue(0, 0, "a rather long cell text");
    m_grid->AutoSizeLabels();
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetDefaultCellFont());
    EXPECT_GE(m_grid->GetColSize(0), dc.GetTextExtent("a rather long cell text").x);
}

// The sizes the library's own auto-sizing gives, cell by cell, on two grids
// built alike: texts repeated down a column, empty cells and columns, a cell
// and a row with attributes of their own (a larger font, another renderer),
// a column renderer and a two-line label.
TEST_F(GridFixture, AutoSizedCellsAreSizedAsByTheLibrary)
{
    // Fills both grids by the same steps, so a difference in size can come only from the way they
    // are sized.
    const auto build = [this](wxMyGrid& grid) {
        grid.CreateGrid(6, 5);
        grid.SetColLabelValue(1, "two\nlines");
        grid.SetColLabelValue(4, "");
        for (int row = 0; row < 6; ++row) {
            grid.SetCellValue(row, 0, row % 2 == 0 ? "12.5" : "a longer text");
            grid.SetCellValue(row, 2, "3.14159");
        }
        grid.SetCellValue(3, 3, "x");
        grid.SetCellValue(5, 1, "wide text in a cell of its own");
        auto* bold = new wxGridCellAttr;
        // Enlarged by 1.8, this text should govern both the width of column 1 and the height of
        // row 5; measuring it in the default font would come out too small.
        bold->SetFont(grid.GetDefaultCellFont().Bold().Scaled(1.8f));
        // The grid takes over the reference to the attribute, so there is no DecRef here, and each
        // grid needs objects of its own.
        grid.SetAttr(5, 1, bold);
        auto* rowAttr = new wxGridCellAttr;
        // Three decimals: "12.5" in row 4 is drawn as "12.500", so the width must come from the
        // renderer's text and not from the stored one.
        rowAttr->SetRenderer(new wxGridCellFloatRenderer(-1, 3));
        grid.SetRowAttr(4, rowAttr);
        auto* colAttr = new wxGridCellAttr;
        // One decimal: column 2 holds "3.14159" but shows "3.1" where no other renderer applies.
        colAttr->SetRenderer(new wxGridCellFloatRenderer(-1, 1));
        grid.SetColAttr(2, colAttr);
    };
    for (const bool setAsMin : {true, false}) {
        SCOPED_TRACE(setAsMin ? "set as minimum" : "not as minimum");
        auto* library = new wxMyGrid(m_frame, wxID_ANY);
        auto* own = new wxMyGrid(m_frame, wxID_ANY);
        build(*library);
        build(*own);
        // Sized again without the texts, the columns and rows keep what was
        // set as their minimum.
        for (const bool emptied : {false, true}) {
            SCOPED_TRACE(emptied ? "emptied" : "filled");
            if (emptied) {
                library->ClearGrid();
                own->ClearGrid();
            }
            // Minimums are recorded in the filled pass only. The emptied pass then shows whether
            // they hold, or, in the round without them, whether columns and rows shrink.
            library->AutoSizeColumns(setAsMin && !emptied);
            library->AutoSizeRows(setAsMin && !emptied);
            // One call does the work of the two library calls above, columns and rows together.
            own->AutoSizeCells(setAsMin && !emptied);
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(own->GetColSize(col), library->GetColSize(col)) << "column " << col;
            for (int row = 0; row < 6; ++row)
                EXPECT_EQ(own->GetRowSize(row), library->GetRowSize(row)) << "row " << row;
        }
        // New grids in the next round start without the minimums recorded in this one.
        library->Destroy();
        own->Destroy();
    }
}

// Fixes the sizes that go into GetBestSize so that results can be worked out by hand: the cells
// with margin take 5 * 100 + 10 = 510 by 6 * 25 + 10 = 160 pixels.
class GridBestSizeTest : public GridFixture
{
protected:
    // 5 columns of 100 and 6 rows of 25 pixels, labels 50 wide and 30 high,
    // a margin of 10 pixels and 15-pixel scroll units.
    void SetUp() override
    {
        GridFixture::SetUp();
        m_grid->CreateGrid(6, 5);
        // The second argument also resizes the columns that already exist; without it the new
        // default would apply to later ones.
        m_grid->SetDefaultColSize(100, true);
        m_grid->SetDefaultRowSize(25, true);
        m_grid->SetRowLabelSize(50);
        m_grid->SetColLabelSize(30);
        m_grid->SetMargins(10, 10);
        m_grid->SetScrollLineX(15);
        m_grid->SetScrollLineY(15);
    }

    // The best size includes the window border, whose width depends on the platform, so it is
    // asked for and not written as a number.
    wxSize Border() const { return m_grid->GetWindowBorderSize(); }
};

TEST_F(GridBestSizeTest, WidthLimitRoundsUpToScrollUnits)
{
    // The limit applies to the cells without the labels. 200 is rounded up to 14 units of 15
    // pixels, 210; the unlimited height of 160 becomes 11 units, 165.
    m_grid->SetMaxBestWidth(200);
    EXPECT_EQ(m_grid->GetBestSize(), wxSize(210 + 50, 165 + 30) + Border());
}

TEST_F(GridBestSizeTest, HeightLimitLeavesWidthWhole)
{
    // 100 becomes 7 units, 105. The width of 510 is exactly 34 units and stays as it is.
    m_grid->SetMaxBestHeight(100);
    EXPECT_EQ(m_grid->GetBestSize(), wxSize(510 + 50, 105 + 30) + Border());
}

TEST_F(GridBestSizeTest, WithoutLimitsAsTheFramework)
{
    // A plain wxGrid with the same sizes supplies the expected value, so a wxMyGrid without limits
    // has to follow the library.
    wxGrid plain(m_frame, wxID_ANY);
    plain.CreateGrid(6, 5);
    plain.SetDefaultColSize(100, true);
    plain.SetDefaultRowSize(25, true);
    plain.SetRowLabelSize(50);
    plain.SetColLabelSize(30);
    plain.SetMargins(10, 10);
    EXPECT_EQ(m_grid->GetBestSize(), plain.GetBestSize());
}

TEST_F(GridFixture, ColumnTypeUsesRegisteredTimespanCells)
{
    CreateGrid();
    // The type name has to be registered before SetColType can find the renderer and editor that
    // belong to it.
    EXPECT_TRUE(m_grid->RegisterTimespanType("%Hh %Mmin", "myTimeSpanSec"));
    wxGridCellAttr* attr = new wxGridCellAttr;
    attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // The attribute is set before the type, which must be added to it: were the attribute
    // replaced, the alignment checked at the end would be lost.
    m_grid->SetColAttr(1, attr);
    m_grid->SetColType(1, "myTimeSpanSec");

    wxGridCellRenderer* renderer = m_grid->GetCellRenderer(0, 1);
    auto* timespanRenderer = dynamic_cast<wxGridCellTimespanSecRenderer*>(renderer);
    ASSERT_NE(timespanRenderer, nullptr);
    // 5400 seconds are one hour (3600) and 1800 seconds, which make 30 minutes.
    EXPECT_EQ(timespanRenderer->GetText("5400"), "01h 30min");
    // GetCellRenderer and GetCellEditor hand out counted references, which the caller has to
    // release.
    renderer->DecRef();
    wxGridCellEditor* editor = m_grid->GetCellEditor(0, 1);
    EXPECT_NE(dynamic_cast<wxGridCellTimespanSecEditor*>(editor), nullptr);
    editor->DecRef();

    int hAlign = 0;
    int vAlign = 0;
    m_grid->GetCellAlignment(0, 1, &hAlign, &vAlign);
    EXPECT_EQ(hAlign, wxALIGN_CENTRE);
}

} // namespace

namespace {

// The areas of the cell window drawn while the frame settles.
class GridRedrawTest : public GridFixture
{
protected:
    // Runs the change and returns the bounding box of the update region for each paint event that
    // follows. The first round of pumping lets earlier repaints finish, so they are not counted as
    // the change's own.
    std::vector<wxRect> DrawnAfter(const std::function<void()>& change)
    {
        for (int i = 0; i < 10; ++i) {
            wxMilliSleep(10);
            wxYield();
        }
        std::vector<wxRect> drawn;
        wxWindow* cells = m_grid->GetGridWindow();
        const auto record = [&](wxPaintEvent& event) {
            // The update region is valid only during paint handling, so its box is copied here.
            drawn.push_back(cells->GetUpdateRegion().GetBox());
            // Passes the event on to the grid's own handler, which still has to draw the cells.
            event.Skip();
        };
        cells->Bind(wxEVT_PAINT, record);
        change();
        for (int i = 0; i < 10; ++i) {
            wxMilliSleep(10);
            wxYield();
        }
        // Unbind recognises the handler by the functor object itself, hence the named variable. It
        // also has to go before drawn, which it refers to, leaves scope.
        cells->Unbind(wxEVT_PAINT, record);
        return drawn;
    }
};

TEST_F(GridRedrawTest, AnUpdatedValueRedrawsItsCellNotTheRow)
{
    CreateGrid();
    // Text in the right-hand neighbour keeps the text of cell (1, 1) from running over into it.
    m_grid->SetCellValue(1, 2, "12,5");
    const wxRect cell = m_grid->CellToRect(1, 1);
    const std::vector<wxRect> drawn = DrawnAfter([&] { m_grid->UpdateCellValue(1, 1, "49,87"); });
    EXPECT_EQ(m_grid->GetCellValue(1, 1), "49,87");
    ASSERT_FALSE(drawn.empty());
    // Two pixels are allowed for grid lines; a redraw of the row would be several columns wide.
    for (const wxRect& area : drawn)
        EXPECT_LE(area.width, cell.width + 2) << "row " << area.y << " width " << area.width;

    // Setting the value the cell already has must not cause a single paint event.
    EXPECT_TRUE(DrawnAfter([&] { m_grid->UpdateCellValue(1, 1, "49,87"); }).empty()) << "unchanged";
}

// An emptied cell may let its neighbour's text run over into it.
TEST_F(GridRedrawTest, AnEmptiedCellRedrawsTheRow)
{
    CreateGrid();
    m_grid->SetCellValue(1, 1, "49,87");
    const std::vector<wxRect> drawn = DrawnAfter([&] { m_grid->UpdateCellValue(1, 1, ""); });
    EXPECT_EQ(m_grid->GetCellValue(1, 1), "");
    ASSERT_FALSE(drawn.empty());
    // The area has to reach at least from the left edge of column 0 to the right edge of column 2,
    // both neighbours included.
    EXPECT_GE(drawn.front().width, m_grid->CellToRect(1, 2).GetRight() - m_grid->CellToRect(1, 0).x);
}

// The operator's open editor shows the value the program put there.
TEST_F(GridRedrawTest, ACellBeingEditedTakesTheValueIntoItsEditor)
{
    CreateGrid();
    OpenEditor(2, 0);
    // Unlike a paste into the open editor, this call must change the stored value and the editor's
    // text together.
    m_grid->UpdateCellValue(2, 0, "7");
    EXPECT_EQ(m_grid->GetCellValue(2, 0), "7");
    auto* text = dynamic_cast<wxTextCtrl*>(EditorControl());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "7");
}

} // namespace
