/*
 * Checks how typed text becomes a decimal cell value, first by calling the conversion directly
 * with a table of entries, then through an editor in a real grid. The grid tests open the editor,
 * replace its text and end editing, which makes the grid keep or refuse the entry.
 */
#include "ui/wxGridCellDecimalEditor.h"

#include "GridFixture.h"
#include "NumericLocale.h"

#include <wx/textctrl.h>

namespace {

struct TextCase {
    const char* name;
    const char* locale;
    const char* typed;
    bool ok;
    const char* cell;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DecimalTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(DecimalTextTest, KeepsTheNumberWithTheLocaleSeparator)
{
    const NumericLocale locale(GetParam().locale);
    ASSERT_TRUE(locale.IsOk()) << GetParam().locale;
    wxString cell = "untouched";
    EXPECT_EQ(wxGridCellDecimalEditor::CellText(GetParam().typed, cell), GetParam().ok);
    // After a refusal the cell text is not checked, so the empty string in those rows is no
    // expectation.
    if (GetParam().ok) {
        EXPECT_EQ(cell, GetParam().cell);
    }
}

// Either separator is accepted and replaced by the locale's own, while the rest stays as typed:
// "1e2" does not become 100. Grouping is refused, as in "1.234,5", and 1e999 is beyond the range
// of a double.
INSTANTIATE_TEST_SUITE_P(
    Entries, DecimalTextTest,
    testing::Values(TextCase{"GermanPoint", "de_DE.UTF-8", "30.4", true, "30,4"},
                    TextCase{"GermanComma", "de_DE.UTF-8", "3,5", true, "3,5"},
                    TextCase{"EnglishComma", "C", "30,4", true, "30.4"},
                    TextCase{"EnglishPoint", "C", "30.4", true, "30.4"},
                    TextCase{"Negative", "de_DE.UTF-8", "-0.25", true, "-0,25"},
                    TextCase{"Exponent", "C", "1e2", true, "1e2"},
                    TextCase{"Blanks", "C", " 7 ", true, "7"},
                    TextCase{"Empty", "de_DE.UTF-8", "", true, ""},
                    TextCase{"Letters", "C", "abc", false, ""},
                    TextCase{"TwoSeparators", "de_DE.UTF-8", "1.234,5", false, ""},
                    TextCase{"TwoPoints", "C", "3.5.2", false, ""},
                    TextCase{"TrailingText", "C", "12x", false, ""},
                    TextCase{"SignOnly", "C", "-", false, ""},
                    TextCase{"Overflow", "C", "1e999", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class DecimalGridTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        CreateGrid();
        // The grid takes ownership of the editor, so it is not deleted here.
        m_grid->SetCellEditor(0, 1, new wxGridCellDecimalEditor);
        m_grid->SetCellValue(0, 1, "50");
    }

    void TypeIntoCell(const wxString& text)
    {
        OpenEditor(0, 1);
        wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(EditorControl());
        ASSERT_NE(control, nullptr);
        control->SetValue(text);
        // SetValue leaves the control unmodified, whereas real typing marks it as changed.
        control->MarkDirty();
        m_grid->DisableCellEditControl();
    }
};

TEST_F(DecimalGridTest, TypedPointIsKeptInTheGermanLocale)
{
    const NumericLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.IsOk());
    TypeIntoCell("30.4");
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "30,4");
}

TEST_F(DecimalGridTest, TextThatIsNoNumberIsRefused)
{
    // The second character is the letter O, not a zero.
    TypeIntoCell("3O.4");
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "50");
}

TEST_F(DecimalGridTest, EmptiedCellStaysEmpty)
{
    TypeIntoCell("");
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "");
}

} // namespace
