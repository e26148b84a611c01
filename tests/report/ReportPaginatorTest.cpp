/*
 * Runs a ReportPaginator over reports built in memory and checks the pages, draw items and notes
 * of cut texts that come out. The calls go in one order: define the values, Start with the
 * project, BeginPage, PrintLine for the table lines, EndTable where an area follows the table,
 * then Finish for the pages. PageFull is an ordinary answer, not a failure: the same call is made
 * again for the next page. SmallPage supplies the project the tests vary, and the fixture holds
 * the values the paginator reads.
 */
#include "report/ReportCodes.h"
#include "report/ReportPaginator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A page 100 mm high with 10 mm margins, a 10 mm header and footer: 60 mm
// for the table, 6 of them its header row, 54 for the lines.
ReportProject SmallPage(double lineHeight)
{
    ReportProject project;
    project.pageWidth = 100;
    project.pageHeight = 100;
    project.marginLeft = project.marginTop = project.marginRight = project.marginBottom = 10;
    project.header.height = project.header.firstHeight = 10;
    project.footer.height = 10;
    ReportObject title;
    title.text = "{Title} {Page}/{Pages}";
    project.header.objects.push_back(title);
    ReportTable table;
    table.headerHeight = 6;
    table.columns.push_back({"Nr.", 20, ReportObject::Align::Right});
    table.columns.push_back({"Wert", 30, ReportObject::Align::Left});
    table.lines.push_back({"Punkt", "DataType == 0", lineHeight, false, {"{LineCnt}", "P{LineCnt}"}});
    table.lines.push_back({"Zweiter Lauf", "DataType == 1", lineHeight, true, {"{LineCnt}", "Z{LineCnt}"}});
    project.table = table;
    return project;
}

// The texts of a page in drawing order.
std::vector<wxString> Texts(const ReportPage& page)
{
    std::vector<wxString> texts;
    for (const ReportDrawItem& item : page.items) {
        if (item.kind == ReportObject::Kind::Text)
            texts.push_back(item.text);
    }
    return texts;
}

class ReportPaginatorTest : public testing::Test
{
protected:
    ReportPaginatorTest()
    {
        // Start answers ExpressionError for a name it does not know, so the names SmallPage uses
        // are defined first. Page and Pages are not among them, as the paginator supplies those
        // itself.
        variables.Define("Title", "Protokoll");
        fields.Define("DataType", "0");
        fields.Define("LineCnt", "0");
    }

    // The print loop of a caller: a page-full answer starts the next page and
    // the same line is printed again. Returns the lines that did not fit.
    std::vector<int> PrintLines(int count, int dataType = 0)
    {
        std::vector<int> repeated;
        for (int line = 1; line <= count; ++line) {
            fields.Define("DataType", wxString::Format("%d", dataType));
            fields.Define("LineCnt", wxString::Format("%d", line));
            int code = paginator.PrintLine();
            if (code == ReportCodes::PageFull) {
                // A refused line has left nothing on the page, so printing it again after
                // BeginPage neither loses nor doubles it. The second answer has to be Ok.
                repeated.push_back(line);
                // EXPECT and not ASSERT, because ASSERT returns without a value and this method
                // returns a vector.
                EXPECT_EQ(paginator.BeginPage(), ReportCodes::Ok);
                code = paginator.PrintLine();
            }
            EXPECT_EQ(code, ReportCodes::Ok) << "line " << line << ": " << paginator.GetError();
        }
        return repeated;
    }

    // The order of these members matters: they are built as declared, fields takes the address of
    // variables, and paginator is given both.
    ReportValues variables;
    ReportValues fields{&variables};
    ReportPaginator paginator{variables, fields};
};

TEST_F(ReportPaginatorTest, ThreePagesRepeatTheHeaderAndTheLineThatDidNotFit)
{
    ASSERT_EQ(paginator.Start(SmallPage(9), "."), ReportCodes::Ok) << paginator.GetError();
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    EXPECT_EQ(PrintLines(15), (std::vector<int>{7, 13}));
    ASSERT_EQ(paginator.EndTable(), ReportCodes::Ok);
    const std::vector<ReportPage> pages = paginator.Finish();
    ASSERT_EQ(pages.size(), 3u);

    // Each page: its header with the page count, the table header, its lines.
    const int firstLine[] = {1, 7, 13};
    const int lastLine[] = {6, 12, 15};
    for (size_t page = 0; page < pages.size(); ++page) {
        // Page 1 has to say 1/3 although it was begun before the other two existed, so the total
        // is filled in once the last page is there.
        std::vector<wxString> expected = {wxString::Format("Protokoll %zu/3", page + 1), "Nr.", "Wert"};
        for (int line = firstLine[page]; line <= lastLine[page]; ++line) {
            expected.push_back(wxString::Format("%d", line));
            expected.push_back(wxString::Format("P%d", line));
        }
        EXPECT_EQ(Texts(pages[page]), expected) << "page " << page + 1;
    }
}

struct FitCase
{
    double lineHeight;
    int lines;
    std::vector<int> repeated;
};

TEST_F(ReportPaginatorTest, PageFullExactlyWhenALineDoesNotFit)
{
    const FitCase cases[] = {
        {9, 6, {}},          // six lines fill the 54 mm exactly
        {9, 7, {7}},         // the seventh does not fit
        {13.5, 9, {5, 9}},   // four a page, exactly
        {10, 11, {6, 11}},   // five a page, 4 mm left over
        {54, 2, {2}},        // one line as tall as the room
    };
    for (const FitCase& c : cases) {
        ReportValues vars;
        ReportValues flds{&vars};
        ReportPaginator local{vars, flds};
        vars.Define("Title", "T");
        flds.Define("DataType", "0");
        flds.Define("LineCnt", "0");
        ASSERT_EQ(local.Start(SmallPage(c.lineHeight), "."), ReportCodes::Ok) << local.GetError();
        ASSERT_EQ(local.BeginPage(), ReportCodes::Ok);
        std::vector<int> repeated;
        for (int line = 1; line <= c.lines; ++line) {
            int code = local.PrintLine();
            if (code == ReportCodes::PageFull) {
                repeated.push_back(line);
                ASSERT_EQ(local.BeginPage(), ReportCodes::Ok);
                code = local.PrintLine();
            }
            ASSERT_EQ(code, ReportCodes::Ok) << local.GetError();
        }
        EXPECT_EQ(repeated, c.repeated) << "line height " << c.lineHeight;
        EXPECT_EQ(local.GetPageCount(), static_cast<int>(c.repeated.size()) + 1);
    }
}

TEST_F(ReportPaginatorTest, ConditionsChooseTheLineLayouts)
{
    ASSERT_EQ(paginator.Start(SmallPage(5), "."), ReportCodes::Ok);
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    PrintLines(2, 0);
    PrintLines(2, 1);
    // No layout takes DataType 2: nothing is printed for it.
    PrintLines(1, 2);
    const std::vector<ReportPage> pages = paginator.Finish();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<wxString> expected = {"Protokoll 1/1", "Nr.", "Wert", "1", "P1", "2", "P2", "1", "Z1", "2", "Z2"};
    EXPECT_EQ(Texts(pages[0]), expected);
    // The second pass's layout is bold.
    std::vector<bool> bold;
    for (const ReportDrawItem& item : pages[0].items) {
        // singleLine picks out the table's texts. The page title drops out, which leaves two
        // column headings, bold without being told so, and eight cells.
        if (item.kind == ReportObject::Kind::Text && item.singleLine)
            bold.push_back(item.bold);
    }
    EXPECT_EQ(bold, (std::vector<bool>{true, true, false, false, false, false, true, true, true, true}));
}

TEST_F(ReportPaginatorTest, TheAreaAfterTheTableMovesToANewPageWhenItDoesNotFit)
{
    ReportProject project = SmallPage(9);
    project.after.height = 20;
    ReportObject signature;
    signature.text = "Unterschrift";
    project.after.objects.push_back(signature);
    ASSERT_EQ(paginator.Start(project, "."), ReportCodes::Ok);
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    // Four lines leave 18 mm: too little for the 20 mm area.
    PrintLines(4);
    // No BeginPage comes between the two calls, unlike after a refused line: EndTable opens the
    // new page itself and places the area when called again.
    ASSERT_EQ(paginator.EndTable(), ReportCodes::PageFull);
    ASSERT_EQ(paginator.EndTable(), ReportCodes::Ok);
    const std::vector<ReportPage> pages = paginator.Finish();
    ASSERT_EQ(pages.size(), 2u);
    // The new page has the page header but no table header.
    EXPECT_EQ(Texts(pages[1]), (std::vector<wxString>{"Protokoll 2/2", "Unterschrift"}));
    // Items hold positions on the page, not in their area: 10 mm of margin and 10 mm of header put
    // the top of this area at 20.
    EXPECT_DOUBLE_EQ(pages[1].items.back().y, 20.0);
}

TEST_F(ReportPaginatorTest, ABadExpressionStopsTheStartWithItsText)
{
    ReportProject project = SmallPage(9);
    project.table->lines[0].cells[1] = "{LineCnt * }";
    EXPECT_EQ(paginator.Start(project, "."), ReportCodes::ExpressionError);
    EXPECT_NE(paginator.GetError().Find("LineCnt * "), wxNOT_FOUND) << paginator.GetError();

    // A paginator can be started again after a failed Start. This condition is well formed; the
    // unknown name alone makes it an error.
    project = SmallPage(9);
    project.header.objects[0].condition = "NoSuchVariable > 1";
    EXPECT_EQ(paginator.Start(project, "."), ReportCodes::ExpressionError);
    EXPECT_NE(paginator.GetError().Find("NoSuchVariable"), wxNOT_FOUND) << paginator.GetError();
}

TEST_F(ReportPaginatorTest, AChartCollectsItsSeriesOverTheTableLines)
{
    ReportProject project = SmallPage(5);
    project.after.height = 20;
    ReportObject chart;
    chart.kind = ReportObject::Kind::Chart;
    // The series condition decides which lines give a point: the three with DataType 0 do, the
    // three with DataType 1 do not. Both value expressions use the fields of that line, so LineCnt
    // 1 gives the point (10, -1).
    chart.series = "DataType == 0";
    chart.xValue = "LineCnt * 10";
    chart.yValue = "LineCnt - 2";
    chart.band = "1.5";
    project.after.objects.push_back(chart);
    ASSERT_EQ(paginator.Start(project, "."), ReportCodes::Ok) << paginator.GetError();
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    PrintLines(3, 0);
    PrintLines(3, 1);
    ASSERT_EQ(paginator.EndTable(), ReportCodes::Ok);
    const std::vector<ReportPage> pages = paginator.Finish();
    const ReportDrawItem& drawn = pages[0].items.back();
    ASSERT_EQ(drawn.kind, ReportObject::Kind::Chart);
    ASSERT_EQ(drawn.series.size(), 1u);
    const auto& points = drawn.series[0].points;
    ASSERT_EQ(points.size(), 3u);
    ASSERT_EQ(drawn.band.size(), 3u);
    EXPECT_TRUE(drawn.series[0].markers);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(points[index].x, (index + 1) * 10.0);
        EXPECT_EQ(points[index].y, index - 1.0);
        EXPECT_EQ(drawn.band[index].x, (index + 1) * 10.0);
        // The band lies around zero and not around the points: 1.5 gives -1.5 to 1.5 at x 10, 20
        // and 30 alike.
        EXPECT_EQ(drawn.band[index].low, -1.5);
        EXPECT_EQ(drawn.band[index].high, 1.5);
    }
}

TEST_F(ReportPaginatorTest, ObjectsAreDrawnOnlyWhenTheirConditionHolds)
{
    ReportProject project = SmallPage(9);
    ReportObject firstOnly;
    firstOnly.text = "erste Seite";
    firstOnly.pages = ReportObject::Pages::First;
    ReportObject passed;
    passed.text = "bestanden";
    passed.condition = "Passed == 1";
    project.header.objects.push_back(firstOnly);
    project.header.objects.push_back(passed);
    // Passed must exist before Start, which checks the names in conditions. The condition is
    // judged when a page begins: 0 keeps the text off page 1, and the 1 set before the second
    // BeginPage lets it onto page 2.
    variables.Define("Passed", "0");
    ASSERT_EQ(paginator.Start(project, "."), ReportCodes::Ok) << paginator.GetError();
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    variables.Define("Passed", "1");
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    const std::vector<ReportPage> pages = paginator.Finish();
    EXPECT_EQ(Texts(pages[0]), (std::vector<wxString>{"Protokoll 1/2", "erste Seite", "Nr.", "Wert"}));
    EXPECT_EQ(Texts(pages[1]), (std::vector<wxString>{"Protokoll 2/2", "bestanden", "Nr.", "Wert"}));
}

// The item of a page whose text starts with the given one.
const ReportDrawItem* ItemStartingWith(const ReportPage& page, const wxString& start)
{
    // The pointer goes into page.items, so the page must outlive it. The result is null when no
    // text matches.
    for (const ReportDrawItem& item : page.items) {
        if (item.kind == ReportObject::Kind::Text && item.text.StartsWith(start))
            return &item;
    }
    return nullptr;
}

TEST_F(ReportPaginatorTest, TextsAreLaidOutInLinesThatFitAndACutIsMarkedAndNoted)
{
    ReportProject project = SmallPage(6);
    // A box of two lines at 10 pt for a text of five, a path wider than its
    // box, and a cell wider than its column.
    ReportObject box;
    box.y = 4;
    box.width = 50;
    // A line takes its font size in mm times 1.2: 10 x 25.4 / 72 x 1.2 is 4.23 mm, so two need
    // 8.47. The extra 0.1 mm keeps rounding from costing the second line.
    box.height = 2 * 10 * 25.4 / 72 * 1.2 + 0.1;
    box.text = wxString::FromUTF8("eins zwei drei\nvier\nfünf sechs sieben acht neun zehn elf zwölf");
    project.footer.objects.push_back(box);
    ReportObject path = box;
    path.y = 0;
    path.x = 52;
    path.width = 25;
    path.height = 40;
    path.fontSize = 6;
    path.text = "/home/labor/messdaten/2024/kunde-mueller/run.nmf";
    project.header.objects.push_back(path);
    project.table->lines[0].cells[1] = "ein Text, der nicht in die Spalte passt";
    ASSERT_EQ(paginator.Start(project, wxString()), ReportCodes::Ok);
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    PrintLines(1);
    const std::vector<ReportPage> pages = paginator.Finish();

    const ReportDrawItem* cut = ItemStartingWith(pages[0], "eins");
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->lines.size(), 2u);
    EXPECT_EQ(cut->lines[0], "eins zwei drei");
    // The mark goes on the last line kept. The word vier is complete and still gets it, because
    // more text follows.
    EXPECT_EQ(cut->lines[1], wxString::FromUTF8("vier\u2026"));
    // The path breaks after its separators and loses nothing.
    const ReportDrawItem* wrapped = ItemStartingWith(pages[0], "/home");
    ASSERT_TRUE(wrapped);
    EXPECT_GT(wrapped->lines.size(), 1u);
    wxString joined;
    for (const wxString& line : wrapped->lines) {
        EXPECT_TRUE(line.EndsWith("/") || &line == &wrapped->lines.back()) << line;
        joined += line;
    }
    EXPECT_EQ(joined, path.text);
    const ReportDrawItem* cell = ItemStartingWith(pages[0], "ein Text");
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->lines.size(), 1u);
    EXPECT_TRUE(cell->lines[0].EndsWith(wxString::FromUTF8("\u2026"))) << cell->lines[0];
    EXPECT_LT(cell->lines[0].length(), cell->text.length());

    const std::vector<wxString>& cuts = paginator.GetCuts();
    ASSERT_EQ(cuts.size(), 2u);
    // The path was wrapped without loss, so it has no note. A note counts pages and columns from 1
    // and quotes the line break between drei and vier as a blank.
    EXPECT_TRUE(cuts[0].StartsWith("page 1, page footer: \"eins zwei drei vier")) << cuts[0];
    EXPECT_TRUE(cuts[1].StartsWith("page 1, table line \"Punkt\", column 2: \"ein Text")) << cuts[1];
}

TEST_F(ReportPaginatorTest, AGrowingTextMovesWhatIsBelowAndStretchesItsFrame)
{
    ReportProject project = SmallPage(6);
    project.after.height = 20;
    ReportObject frame;
    frame.kind = ReportObject::Kind::Rect;
    frame.width = 80;
    frame.height = 12;
    ReportObject text;
    text.x = 1;
    text.y = 1;
    text.width = 78;
    text.height = 10;
    text.fontSize = 8;
    text.grow = true;
    ReportObject below;
    below.y = 14;
    below.height = 5;
    below.text = "darunter";
    // The frame spans 0 to 12 mm of the area and the growing text 1 to 11, so the frame encloses
    // it and must stretch. The text at 14 mm lies below and must move.
    project.after.objects = {frame, text, below};
    project.after.objects[1].text = "{Warnings}";
    wxString warnings;
    for (int n = 1; n <= 14; ++n)
        warnings += wxString::Format("%sWarnung %d", n > 1 ? "\n" : "", n);
    variables.Define("Warnings", warnings);
    ASSERT_EQ(paginator.Start(project, wxString()), ReportCodes::Ok);
    ASSERT_EQ(paginator.BeginPage(), ReportCodes::Ok);
    // This line of 6 mm leaves 48 of the 54 mm: enough for the area's stated 20 mm, not for the
    // 57.4 mm it grows to. The next page has no table header and offers 60.
    PrintLines(1);
    // Fourteen lines do not fit below the line: the area goes to the next
    // page, where it has room.
    ASSERT_EQ(paginator.EndTable(), ReportCodes::PageFull);
    ASSERT_EQ(paginator.EndTable(), ReportCodes::Ok);
    const std::vector<ReportPage> pages = paginator.Finish();
    ASSERT_EQ(pages.size(), 2u);
    const ReportDrawItem* grown = ItemStartingWith(pages[1], "Warnung 1");
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->lines.size(), 14u);
    // Fourteen lines of 8 pt take 14 x 3.387 = 47.41 mm; less the 10 mm the text was given, that
    // is 37.41 mm of growth.
    const double growth = 14 * 8 * 25.4 / 72 * 1.2 - 10;
    EXPECT_NEAR(grown->height, 10 + growth, 1e-6);
    const ReportDrawItem* moved = ItemStartingWith(pages[1], "darunter");
    ASSERT_TRUE(moved);
    // The growing text starts 1 mm into the area, so its y less 1 is the area's top, from which
    // the 14 mm are counted.
    EXPECT_NEAR(moved->y, grown->y - 1 + 14 + growth, 1e-6);
    const auto rect = std::find_if(pages[1].items.begin(), pages[1].items.end(),
                                   [](const ReportDrawItem& item) { return item.kind == ReportObject::Kind::Rect; });
    ASSERT_NE(rect, pages[1].items.end());
    EXPECT_NEAR(rect->height, 12 + growth, 1e-6);
    EXPECT_TRUE(paginator.GetCuts().empty());
}

} // namespace
