/*
 * Drives the points grid as an operator would, by typing, pasting, deleting and resizing, and
 * checks that the run's points and the displayed text agree. Edits go in through the grid and are
 * read back from the run, from the grid, or from what the fake host recorded. An empty cell
 * corresponds to DBL_MAX in the run. Every test starts from a fresh run with two points and two
 * candidates.
 */
#include "ui/PointsTable.h"

#include "../run/FakeRunHost.h"
#include "GridFixture.h"
#include "run/MeasRun.h"
#include "run/PointColumns.h"

#include <cfloat>
#include <memory>

namespace {

// A grid of two points and two candidates over a run.
class PointsTableTest : public GridFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, and the run gets its size and its host link before the
        // table and grid are built on it.
        GridFixture::SetUp();
        run.ResizePoints(2, 2);
        host.run = &run;
        table = new PointsTable(run);
        CreateGrid(table);
    }

    // Declared before the run, which is constructed from it and so must also be destroyed before
    // it.
    FakeRunHost host{2, 2};
    MeasRun run{host};
    PointsTable* table = nullptr;
};

struct CellCase
{
    const char* name;
    int col;
    const char* typed;
    double value;
    // May differ from the typed text: "50,5" is stored as 50.5 and shown as "50.5".
    const char* shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CellCase; failures then print the case's name instead of raw bytes.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class PointsTableCellTest : public PointsTableTest, public testing::WithParamInterface<CellCase>
{
};

// What the operator types is the run's number; the cell shows that number.
TEST_P(PointsTableCellTest, ACellIsTheRunsValue)
{
    const CellCase& c = GetParam();
    m_grid->SetCellValue(1, c.col, c.typed);
    EXPECT_EQ(PointCells::Get(run.GetPoints()[1], c.col), c.value);
    EXPECT_EQ(m_grid->GetCellValue(1, c.col), c.shown);
    EXPECT_EQ(PointCells::Get(run.GetPoints()[0], c.col), DBL_MAX) << "the other point keeps its value";
}

INSTANTIATE_TEST_SUITE_P(
    Columns, PointsTableCellTest,
    testing::Values(CellCase{"SetPoint", PointColumns::SetRH, "50", 50, "50"},
                    CellCase{"SetPointComma", PointColumns::SetRH, "50,5", 50.5, "50.5"},
                    CellCase{"StabilisationSeconds", PointColumns::StabTime, "5400", 5400, "5400"},
                    CellCase{"NegativeDeviation", PointColumns::MaxDeviation, "-1.5", -1.5, "-1.5"},
                    CellCase{"NoDeviation", PointColumns::MaxDeviation, "", DBL_MAX, ""},
                    CellCase{"SecondReading", PointColumns::Reading(1), "49.87", 49.87, "49.87"},
                    CellCase{"Temperature", PointColumns::RefTemperature, "23.4", 23.4, "23.4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointsTableTest, AnEditedReadingGetsItsDeviationAndATextThatIsNoNumberIsRefused)
{
    // The reference goes in first, so the reading has something to be compared with: 50.4 - 50
    // gives the deviation 0.4.
    m_grid->SetCellValue(0, PointColumns::RefRH, "50");
    m_grid->SetCellValue(0, PointColumns::Reading(0), "50.4");
    EXPECT_EQ(m_grid->GetCellValue(0, PointColumns::Deviation(0)), "0.4");
    EXPECT_EQ(host.rows[0][PointColumns::Deviation(0)], "0.4") << "the grid was told";

    // Refusal is checked on both ways in, typing and pasting; the earlier 50.4 must survive each.
    m_grid->SetCellValue(0, PointColumns::Reading(0), "abc");
    EXPECT_EQ(run.GetPoints()[0].Values[0].CdtRH, 50.4);
    SetClipboardText("50 %");
    m_grid->SetGridCursor(0, PointColumns::Reading(0));
    EXPECT_TRUE(SendKey('V', true));
    EXPECT_EQ(m_grid->GetCellValue(0, PointColumns::Reading(0)), "50.4");

    // Acts on the cell the cursor was put on for the paste. Clearing the reading also empties the
    // deviation derived from it.
    EXPECT_TRUE(SendKey(WXK_DELETE));
    EXPECT_EQ(run.GetPoints()[0].Values[0].CdtRH, DBL_MAX);
    EXPECT_EQ(m_grid->GetCellValue(0, PointColumns::Deviation(0)), "");
}

TEST_F(PointsTableTest, ResizingTellsTheGridAndTheLabelsFollowTheCandidates)
{
    // Row 1 exists before and after the growth to three points, so its value must survive while a
    // candidate is dropped.
    m_grid->SetCellValue(1, PointColumns::SetRH, "70");
    table->Resize(3, 1);
    EXPECT_EQ(m_grid->GetNumberRows(), 3);
    EXPECT_EQ(m_grid->GetNumberCols(), PointColumns::Count(1));
    EXPECT_EQ(m_grid->GetCellValue(1, PointColumns::SetRH), "70");
    EXPECT_EQ(m_grid->GetCellValue(2, PointColumns::SetRH), "");
    table->Resize(1, 3);
    EXPECT_EQ(m_grid->GetNumberRows(), 1);
    EXPECT_EQ(m_grid->GetNumberCols(), PointColumns::Count(3));
    EXPECT_EQ(run.GetPoints().size(), 1u);

    // Checked while three candidates exist, as Deviation(2) needs the third; indexes count from 0,
    // labels from 1.
    const struct {
        int col;
        const char* label;
    } labels[] = {
        {PointColumns::SetRH, "Soll RH"},
        {PointColumns::StabTime, "Sollzeit\n[min]"},
        {PointColumns::MaxDeviation, "max. zul.\nAbw. RH"},
        {PointColumns::ActualStabTime, "Istzeit\n[min]"},
        {PointColumns::RefTemperature, "Ref.\nTemp."},
        {PointColumns::RefRH, "Ref. RH"},
        {PointColumns::Reading(0), "Messw.\n#1 RH"},
        {PointColumns::Deviation(2), "Abw.\n#3 RH"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(m_grid->GetColLabelValue(c.col), c.label) << c.col;
    EXPECT_EQ(m_grid->GetRowLabelValue(0), "1");
}

} // namespace
