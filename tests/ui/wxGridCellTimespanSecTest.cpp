/*
 * Checks grid cells that hold a duration in seconds and show it through a format such as hours and
 * minutes. The renderer turns seconds into text, and the editor turns typed numbers back into
 * seconds. Parsing is tested alone first, then through a grid whose column uses a registered type,
 * once with a table of strings and once with one of whole numbers. The remaining tests cover what
 * opening, leaving untouched, retyping and Escape do to the cell.
 */
#include "ui/wxGridCellTimespanSecEditor.h"
#include "ui/wxGridCellTimespanSecRenderer.h"

#include "GridFixture.h"

#include <wx/textctrl.h>

#include <climits>

namespace {

const wxString kFormat = "%Hh %Mmin";

struct TextCase {
    const char* name;
    const char* cell;
    const char* shown;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TimespanTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TimespanTextTest, ShowsHoursAndMinutes)
{
    const wxGridCellTimespanSecRenderer renderer(kFormat);
    EXPECT_EQ(renderer.GetText(GetParam().cell), GetParam().shown);
}

// 5400 is 1 * 3600 + 30 * 60. Hours do not wrap at a day, so 90000 gives 25 hours, and an empty
// cell stays blank instead of showing a zero duration.
INSTANTIATE_TEST_SUITE_P(
    Cells, TimespanTextTest,
    testing::Values(TextCase{"NinetyMinutes", "5400", "01h 30min"},
                    TextCase{"HoursBeyondADay", "90000", "25h 00min"},
                    TextCase{"Zero", "0", "00h 00min"},
                    TextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimespanRendererTest, CloneAndParametersCarryTheFormat)
{
    wxGridCellTimespanSecRenderer renderer("%Mmin");
    // Replaces the constructor's format before cloning, so a clone with the old one would be
    // noticed. 3725 is 3600 + 2 * 60 + 5.
    renderer.SetParameters("%H:%M:%S");
    wxGridCellRenderer* clone = renderer.Clone();
    EXPECT_EQ(static_cast<wxGridCellTimespanSecRenderer*>(clone)->GetText("3725"), "01:02:05");
    clone->DecRef();
}

struct ParseCase {
    const char* name;
    const char* format;
    const char* text;
    long seconds;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TimespanParseTest : public testing::TestWithParam<ParseCase> {};

// Numbers are matched with the format's units from the right, so a single "90" means minutes, not
// hours. Surplus numbers on the left take the largest unit: "1 2 30" is (1 + 2) * 3600 + 30 * 60 =
// 12600.
TEST_P(TimespanParseTest, LastTokensFallOnSmallestUnits)
{
    const wxGridCellTimespanSecEditor editor(GetParam().format);
    EXPECT_EQ(editor.ParseSeconds(GetParam().text), GetParam().seconds);
}

// A doubled percent sign is literal text, which leaves minutes as the only unit in that case: 1 *
// 60 + 30 * 60. A format without known units takes just the first number as seconds, and values
// too large for a long stop at LONG_MAX.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimespanParseTest,
    testing::Values(
        ParseCase{"HoursColonMinutes", "%Hh %Mmin", "2:15", 8100},
        ParseCase{"SingleNumberIsMinutes", "%Hh %Mmin", "90", 5400},
        ParseCase{"ExtraTokensUseLargestUnit", "%Hh %Mmin", "1 2 30", 12600},
        ParseCase{"ShownTextReadsBack", "%Hh %Mmin", "01h 30min", 5400},
        ParseCase{"SlashAndDash", "%Hh %Mmin", "1/2-3", 1 * 3600 + 2 * 3600 + 3 * 60},
        ParseCase{"RepeatedSeparators", "%Hh %Mmin", "1  30", 5400},
        ParseCase{"DaysToSeconds", "%D %H:%M:%S", "1 2:3:4", 86400 + 7200 + 180 + 4},
        ParseCase{"LiteralPercentIsNoUnit", "%%H %Mmin", "1 30", 1 * 60 + 30 * 60},
        ParseCase{"NoUnitsWholeNumber", "%E weeks", "17 3", 17},
        ParseCase{"HugeSaturates", "%Hh %Mmin", "99999999999999999999 0", LONG_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// The cell text after typing into the editor, for a string table and for a
// table of whole numbers.
struct EditCase {
    const char* name;
    const char* typed;
    const char* stringCell;
    // A long has no empty state, so clearing the text stores 0 here, while the string cell becomes
    // empty.
    long longCell;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TimespanGridTest : public GridFixture
{
protected:
    void TypeIntoCell(int row, int col, const wxString& text)
    {
        OpenEditor(row, col);
        wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(EditorControl());
        // Leaves only this helper on failure; the calling test continues with its own checks.
        ASSERT_NE(control, nullptr);
        control->SetValue(text);
        // SetValue leaves the control marked as unmodified, whereas real typing would mark it as
        // modified.
        control->MarkDirty();
        m_grid->DisableCellEditControl();
    }

    void SetUp() override
    {
        GridFixture::SetUp();
        // The type is registered under a name before a table exists; a test assigns it to a column
        // after creating the grid.
        m_grid->RegisterTimespanType(kFormat, "myTimeSpanSec");
    }
};

// Each entry runs through both tests below, once for each kind of table.
class TimespanEditTest : public TimespanGridTest, public testing::WithParamInterface<EditCase> {};

TEST_P(TimespanEditTest, StoresSecondsAsText)
{
    CreateGrid();
    m_grid->SetColType(1, "myTimeSpanSec");
    // Starts from 600, which no case expects as a result, so a write that did not happen would
    // show.
    m_grid->SetCellValue(0, 1, "600");
    TypeIntoCell(0, 1, GetParam().typed);
    EXPECT_EQ(m_grid->GetCellValue(0, 1), GetParam().stringCell);
}

TEST_P(TimespanEditTest, StoresSecondsAsLong)
{
    LongTable* table = new LongTable(4, 3);
    CreateGrid(table);
    m_grid->SetColType(1, "myTimeSpanSec");
    table->SetValueAsLong(0, 1, 600);
    table->m_longWrites = 0;
    TypeIntoCell(0, 1, GetParam().typed);
    EXPECT_EQ(table->GetValueAsLong(0, 1), GetParam().longCell);
    // One write is expected for the cleared text as well.
    EXPECT_EQ(table->m_longWrites, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TimespanEditTest,
    testing::Values(EditCase{"HoursColonMinutes", "2:15", "8100", 8100},
                    EditCase{"Minutes", "90", "5400", 5400},
                    EditCase{"ThreeTokens", "1 2 30", "12600", 12600},
                    EditCase{"Cleared", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimespanGridTest, StartsWithTheFormattedDurationSelected)
{
    LongTable* table = new LongTable(4, 3);
    CreateGrid(table);
    m_grid->SetColType(1, "myTimeSpanSec");
    table->SetValueAsLong(2, 1, 90000);
    OpenEditor(2, 1);
    wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(EditorControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetValue(), "25h 00min");
    // The whole text is selected, so the first key typed replaces it.
    EXPECT_EQ(control->GetStringSelection(), "25h 00min");
}

TEST_F(TimespanGridTest, UntouchedEditorLeavesEmptyCellEmpty)
{
    CreateGrid();
    m_grid->SetColType(1, "myTimeSpanSec");
    OpenEditor(0, 1);
    // An empty cell opens as a zero duration although the renderer shows nothing for it. Closing
    // without typing must not turn that into a stored "0".
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(EditorControl())->GetValue(), "00h 00min");
    m_grid->DisableCellEditControl();
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "");
}

TEST_F(TimespanGridTest, RetypedSameValueStillCountsAsChange)
{
    CreateGrid();
    m_grid->SetColType(1, "myTimeSpanSec");
    m_grid->SetCellValue(1, 1, "5400");
    int changes = 0;
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [&](wxGridEvent&) { ++changes; });
    // "1:30" is 5400 again, yet the edit counts because the text was modified, not because the
    // value differs.
    TypeIntoCell(1, 1, "1:30");
    EXPECT_EQ(m_grid->GetCellValue(1, 1), "5400");
    EXPECT_EQ(changes, 1);
}

TEST_F(TimespanGridTest, EscapeRestoresDurationAndKeepsCell)
{
    CreateGrid();
    m_grid->SetColType(1, "myTimeSpanSec");
    m_grid->SetCellValue(0, 1, "5400");
    OpenEditor(0, 1);
    wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(EditorControl());
    control->SetValue("3:00");
    // Makes "3:00" look typed, so that Escape has an edit to throw away.
    control->MarkDirty();
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    control->GetEventHandler()->ProcessEvent(escape);
    wxTheApp->ProcessPendingEvents();  // the editor is closed after the key
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    // Closing hides the control without destroying it, so the pointer can still be read. The text
    // is back to the duration of the stored 5400.
    EXPECT_EQ(control->GetValue(), "01h 30min");
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "5400");
}

} // namespace
