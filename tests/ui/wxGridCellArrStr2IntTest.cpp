/*
 * Checks grid cells that store a numeric code but show a text for it. The renderer looks up the
 * label of a cell's code, and the combo box editor selects the entry of that code and writes back
 * the code of the entry chosen. Both get the same pair of parallel lists. Editor tests follow one
 * path: create the grid, fill a cell, open the editor, change the selection and close the editor
 * to commit.
 */
#include "ui/wxGridCellArrStr2IntEditor.h"
#include "ui/wxGridCellArrStr2IntRenderer.h"

#include "GridFixture.h"

#include <wx/combobox.h>

namespace {

// The analogue range list of the candidates grid; there is no code 400.
wxArrayString RangeLabels()
{
    wxArrayString labels;
    for (const char* label : {"<waehlen>", "0..1 V", "0..5 V", "0..10 V", "0..20 mA", "4..20 mA"})
        labels.Add(label);
    return labels;
}

// Entry i belongs to label i, so both lists need the same length and order. The position cannot be
// computed from the code: 300 is at index 3, but 500 is at index 4.
wxArrayInt RangeCodes()
{
    wxArrayInt codes;
    for (int code : {0, 100, 200, 300, 500, 600})
        codes.Add(code);
    return codes;
}

struct TextCase {
    const char* name;
    const char* cell;
    const char* shown;
};

// GoogleTest finds this by argument type and prints the case name; otherwise it would dump the
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class CodeTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CodeTextTest, ShowsLabelOfCode)
{
    const wxGridCellArrStr2IntRenderer renderer(RangeLabels(), RangeCodes());
    EXPECT_EQ(renderer.GetText(GetParam().cell), GetParam().shown);
}

// An unlisted code is shown as it stands, so "400" stays readable, and an empty cell is treated
// like code 0.
INSTANTIATE_TEST_SUITE_P(
    Cells, CodeTextTest,
    testing::Values(TextCase{"Listed", "300", "0..10 V"},
                    TextCase{"Last", "600", "4..20 mA"},
                    TextCase{"NotListed", "400", "400"},
                    TextCase{"EmptyIsCodeZero", "", "<waehlen>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeRendererTest, CloneKeepsLists)
{
    const wxGridCellArrStr2IntRenderer renderer(RangeLabels(), RangeCodes());
    // Renderers are reference counted and the clone comes with one reference, which is given back
    // with DecRef instead of delete.
    wxGridCellRenderer* clone = renderer.Clone();
    EXPECT_EQ(static_cast<wxGridCellArrStr2IntRenderer*>(clone)->GetText("500"), "0..20 mA");
    clone->DecRef();
}

class CodeEditorTest : public GridFixture
{
protected:
    // Column 1 becomes a range choice.
    void CreateGrid(wxGridTableBase* table = nullptr)
    {
        // The base call comes first because column attributes are kept by way of the grid's table.
        GridFixture::CreateGrid(table);
        // The attribute takes over the renderer and the editor, and the grid takes over the
        // attribute, so nothing is released here.
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetRenderer(new wxGridCellArrStr2IntRenderer(RangeLabels(), RangeCodes()));
        attr->SetEditor(new wxGridCellArrStr2IntEditor(RangeLabels(), RangeCodes()));
        m_grid->SetColAttr(1, attr);
        m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent&) { ++m_changes; });
    }

    // Null when no editor control exists or when it is not a combo box.
    wxComboBox* Choice() const { return dynamic_cast<wxComboBox*>(EditorControl()); }

    int m_changes = 0;
};

struct StartCase {
    const char* name;
    const char* cell;
    int selection;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class CodeEditorStartTest : public CodeEditorTest, public testing::WithParamInterface<StartCase> {};

TEST_P(CodeEditorStartTest, SelectsEntryOfCellCode)
{
    CreateGrid();
    m_grid->SetCellValue(0, 1, GetParam().cell);
    OpenEditor(0, 1);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(Choice()->GetSelection(), GetParam().selection);
}

// The editor cannot show an unlisted code, so "400" starts on index 0, whereas the renderer would
// show "400".
INSTANTIATE_TEST_SUITE_P(
    Cells, CodeEditorStartTest,
    testing::Values(StartCase{"Listed", "300", 3},
                    StartCase{"NotListedStartsOnFirst", "400", 0},
                    StartCase{"EmptyStartsOnFirst", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeEditorTest, StoresCodeOfChosenLabelAsText)
{
    CreateGrid();
    m_grid->SetCellValue(0, 1, "300");
    OpenEditor(0, 1);
    Choice()->SetSelection(4);
    // Closing the editor is what commits: index 4 stands for code 500.
    m_grid->DisableCellEditControl();
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "500");
    EXPECT_EQ(m_changes, 1);
}

TEST_F(CodeEditorTest, StoresCodeAsLongWhereTableCan)
{
    LongTable* table = new LongTable(4, 3);
    CreateGrid(table);
    table->SetValueAsLong(0, 1, 100);
    // The preparing write above was counted too, so the counter restarts before the edit.
    table->m_longWrites = 0;
    OpenEditor(0, 1);
    EXPECT_EQ(Choice()->GetSelection(), 1);
    Choice()->SetSelection(5);
    m_grid->DisableCellEditControl();
    EXPECT_EQ(table->GetValueAsLong(0, 1), 600);
    EXPECT_EQ(table->m_longWrites, 1);
}

TEST_F(CodeEditorTest, SameCodeIsNoChange)
{
    CreateGrid();
    m_grid->SetCellValue(0, 1, "300");
    OpenEditor(0, 1);
    // The selection is still on the entry for 300, so closing has nothing to store and sends no
    // event.
    m_grid->DisableCellEditControl();
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "300");
    EXPECT_EQ(m_changes, 0);
}

TEST_F(CodeEditorTest, FirstEntryOnEmptyCellStoresItsCode)
{
    CreateGrid();
    OpenEditor(0, 1);
    m_grid->DisableCellEditControl();
    // The editor opens on index 0 with code 0. Since "0" differs from the empty text, closing
    // stores it even though no choice was made.
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "0");
}

TEST_F(CodeEditorTest, EscapeKeepsCell)
{
    CreateGrid();
    m_grid->SetCellValue(0, 1, "200");
    OpenEditor(0, 1);
    // Moves away from "200", so that Escape has a pending choice to discard.
    Choice()->SetSelection(5);
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    // Sent through the handler chain, because the grid's editor handler is pushed onto the control
    // and must see the key.
    Choice()->GetEventHandler()->ProcessEvent(escape);
    wxTheApp->ProcessPendingEvents();  // the editor is closed after the key
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "200");
    EXPECT_EQ(m_changes, 0);
}

} // namespace
