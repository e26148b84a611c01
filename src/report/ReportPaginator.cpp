/*
 * Lays out a report project as pages of draw items measured in millimetres. Start loads the images
 * and checks the expressions, BeginPage opens a page with its header and footer, PrintLine places
 * table lines under a cursor that moves down, EndTable adds the area after the table, and Finish
 * fills in the page count and gives the pages away. When something does not fit, PageFull is
 * returned before it is placed, and the caller repeats the step. In sample mode (m_sample) missing
 * images and failing templates do not stop the layout.
 */
#include "report/ReportPaginator.h"

#include "report/ReportCodes.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Stands for the page count until the last page is known.
const wxString kPageCountMark = wxString(wxUniChar(0xE000)) + "Pages" + wxUniChar(0xE000);
// Room between a cell's frame and its text.
constexpr double kCellPadding = 1.0;
// Rounding of millimetre sums.
constexpr double kEpsilon = 1e-6;

void EnsureImageHandlers()
{
    // The PNG handler stands for the whole set: once it is found, the handlers are not registered
    // again on later runs.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

// A colour the reader would refuse (the designer's page shows it before it
// is mended) draws with the fallback.
wxColour ColourOf(const wxString& text, const wxColour& fallback = wxColour())
{
    // Without a fallback the result is an invalid colour; that is how an object without a fill
    // gets none.
    if (text.empty())
        return fallback;
    wxLogNull quiet;
    const wxColour colour(text);
    return colour.IsOk() ? colour : fallback;
}

// A project file is outside input: its images are named relative to its
// folder and lie in it or below, also after symbolic links are followed.
bool IsInProjectFolder(const wxString& file, const wxString& projectDir)
{
    // The second test catches a name such as "C:\pics\a.png", which other platforms read as
    // relative.
    if (file.empty() || wxFileName(file).IsAbsolute() || wxFileName(file, wxPATH_DOS).IsAbsolute(wxPATH_DOS))
        return false;
    wxFileName folder = wxFileName::DirName(projectDir);
    folder.MakeAbsolute();
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName path(file);
    path.MakeAbsolute(folder.GetPath());
    // Resolves the dots before the comparison: "../a.png" in /r/forms becomes /r/a.png and no
    // longer begins with the folder.
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const auto real = [](const wxString& name) {
        // Given a null buffer, realpath allocates the result, which is freed below. A name it
        // cannot resolve is used as it stands.
        char* resolved = realpath(name.fn_str(), nullptr);
        const wxString result = resolved ? wxString(resolved, wxConvFile) : name;
        free(resolved);
        return result;
    };
    const wxString base = real(folder.GetPath());
    const wxString target = path.FileExists() ? real(path.GetFullPath()) : path.GetFullPath();
    // The separator belongs to the comparison: "/r/forms2/a.png" begins with "/r/forms" but not
    // with "/r/forms/".
    return target.StartsWith(base + wxFileName::GetPathSeparator());
}

} // namespace

// Conditions and texts of the areas and the column titles are evaluated over the variables; line
// conditions, cells and chart values over the fields. The paginator also writes the page number
// and the page count into the caller's variables.
ReportPaginator::ReportPaginator(ReportValues& variables, ReportValues& fields)
    : m_variables(variables), m_variableEvaluator(variables), m_fieldEvaluator(fields)
{
}

void ReportPaginator::SetDecimalSeparator(wxUniChar separator)
{
    // Kept besides the evaluators' copies because BuildObject hands it to each draw item.
    m_decimalSeparator = separator;
    m_variableEvaluator.SetDecimalSeparator(separator);
    m_fieldEvaluator.SetDecimalSeparator(separator);
}

int ReportPaginator::Fail(int code, const wxString& text)
{
    m_error = text;
    return code;
}

int ReportPaginator::ExpressionFailure(const ReportEvaluator& evaluator)
{
    return Fail(ReportCodes::ExpressionError, evaluator.GetError());
}

int ReportPaginator::Start(const ReportProject& project, const wxString& projectDir)
{
    m_project = project;
    m_projectDir = projectDir;
    m_pages.clear();
    m_images.clear();
    // One list for each object after the table, whether chart or not, so that an object's index
    // leads straight to its values.
    m_chartValues.assign(project.after.objects.size(), {});
    m_started = true;
    m_cuts.clear();
    // Texts are measured without a window or a printer. The context is created once and kept for
    // later runs.
    if (!m_measureContext)
        m_measureContext.reset(wxGraphicsRenderer::GetCairoRenderer()->CreateMeasuringContext());
    m_tableEnded = false;
    m_afterPending = false;
    m_variableEvaluator.Forget();
    m_fieldEvaluator.Forget();
    // The check below runs before any page is open, so the page variables need values already;
    // OpenPage sets them anew for each page.
    m_variables.Define(kPageVariable, "1");
    m_variables.Define(kPageCountVariable, kPageCountMark);

    EnsureImageHandlers();
    for (const ReportArea* area : {&project.header, &project.footer, &project.after}) {
        for (const ReportObject& object : area->objects) {
            // Objects that name the same file share one image, which is loaded once.
            if (object.kind != ReportObject::Kind::Image || m_images.count(object.file))
                continue;
            wxFileName path(object.file);
            path.MakeAbsolute(projectDir);
            path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            auto image = std::make_shared<wxImage>();
            // Keeps the image library's own messages quiet; a failed load is reported through Fail
            // instead.
            wxLogNull quiet;
            if (!IsInProjectFolder(object.file, projectDir)) {
                const int code = Fail(ReportCodes::ImageNotFound,
                                      wxString::Format("the image \"%s\" lies outside the project's folder; images "
                                                       "are taken from the project's folder and below only",
                                                       object.file));
                if (!m_sample)
                    return code;
                // In sample mode the file is entered with a null image, so the layout goes on
                // while the error text stays readable.
                image = nullptr;
            } else if (!path.FileExists() || !image->LoadFile(path.GetFullPath())) {
                const int code = Fail(ReportCodes::ImageNotFound,
                                      wxString::Format("the image \"%s\" does not exist or cannot be read",
                                                       path.GetFullPath()));
                if (!m_sample)
                    return code;
                image = nullptr;
            }
            m_images[object.file] = std::move(image);
        }
    }
    const int checked = CheckExpressions();
    // Sample mode runs the check only for its error text and starts in spite of a fault.
    return m_sample ? ReportCodes::Ok : checked;
}

// Finds faulty expressions before the first page is laid out, and stops at the first. Each
// expression goes to the evaluator that will later compute it, because the two know different
// names.
int ReportPaginator::CheckExpressions()
{
    // The evaluator that found a fault in the object, or null.
    const auto checkObject = [this](const ReportObject& object) -> ReportEvaluator* {
        if (!m_variableEvaluator.CheckExpression(object.condition))
            return &m_variableEvaluator;
        if ((object.kind == ReportObject::Kind::Text || object.kind == ReportObject::Kind::Chart) &&
            !m_variableEvaluator.CheckTemplate(object.text))
            return &m_variableEvaluator;
        if (object.kind != ReportObject::Kind::Chart)
            return nullptr;
        // A chart's title reads variables, but its values come from the table lines, so these four
        // go to the field evaluator.
        for (const wxString* expression : {&object.series, &object.xValue, &object.yValue, &object.band}) {
            if (!m_fieldEvaluator.CheckExpression(*expression))
                return &m_fieldEvaluator;
        }
        return nullptr;
    };
    for (const ReportArea* area : {&m_project.header, &m_project.footer, &m_project.after}) {
        for (const ReportObject& object : area->objects) {
            if (const ReportEvaluator* failed = checkObject(object))
                return ExpressionFailure(*failed);
        }
    }
    if (!m_project.table)
        return ReportCodes::Ok;
    for (const ReportTable::Line& line : m_project.table->lines) {
        if (!m_fieldEvaluator.CheckExpression(line.condition))
            return ExpressionFailure(m_fieldEvaluator);
        for (const wxString& cell : line.cells) {
            if (!m_fieldEvaluator.CheckTemplate(cell))
                return ExpressionFailure(m_fieldEvaluator);
        }
    }
    for (const ReportTable::Column& column : m_project.table->columns) {
        if (!m_variableEvaluator.CheckTemplate(column.title))
            return ExpressionFailure(m_variableEvaluator);
    }
    return ReportCodes::Ok;
}

int ReportPaginator::BeginPage()
{
    if (!m_started)
        return Fail(ReportCodes::NotPrinting, "printing has not been started");
    // A page after the end of a table belongs to the next record.
    if (m_tableEnded) {
        // The chart points are dropped here and not in OpenPage: EndTable calls OpenPage directly
        // when its area moves to a new page, and the chart there still needs them.
        m_tableEnded = false;
        for (auto& values : m_chartValues)
            values.clear();
    }
    // A page opened by the caller ends the wait of EndTable, which then tries the fit again on
    // this page.
    m_afterPending = false;
    return OpenPage();
}

int ReportPaginator::OpenPage()
{
    // Has to be taken before the page is added; it selects the header objects and the top of the
    // table.
    const bool first = m_pages.empty();
    ReportPage page;
    page.width = m_project.pageWidth;
    page.height = m_project.pageHeight;
    m_pages.push_back(std::move(page));
    // Counted after the page was added, so the first page is 1. Both page variables are set before
    // the areas are built, since header and footer may use them.
    m_variables.Define(kPageVariable, wxString::Format("%d", GetPageCount()));
    m_variables.Define(kPageCountVariable, kPageCountMark);

    int code = AddArea(m_project.header, m_project.marginLeft, m_project.marginTop, m_variableEvaluator, first, true);
    if (code == ReportCodes::Ok)
        code = AddArea(m_project.footer, m_project.marginLeft, m_project.TableBottom(), m_variableEvaluator, first,
                       false);
    if (code != ReportCodes::Ok)
        return code;
    // Header and footer stand at fixed places; only the table and the area after it follow the
    // cursor.
    m_cursor = m_project.TableTop(first);
    m_lineOnPage = false;
    // A page opened by EndTable takes no more table lines and therefore gets no table header.
    if (m_project.table && !m_tableEnded && !m_afterPending)
        AddTableHeader();
    return ReportCodes::Ok;
}

// Goes by address, so the area must be the one inside m_project; a copy would be taken for the
// area after the table.
const char* ReportPaginator::AreaName(const ReportArea& area) const
{
    if (&area == &m_project.header)
        return "page header";
    if (&area == &m_project.footer)
        return "page footer";
    return "area after the table";
}

int ReportPaginator::AddArea(const ReportArea& area, double left, double top, ReportEvaluator& evaluator,
                             bool firstPage, bool pageHeader)
{
    // Collected apart from the page, so that a failing object does not leave half an area on it.
    std::vector<ReportDrawItem> items;
    double height = 0;
    const int code = BuildArea(area, left, top, evaluator, firstPage, pageHeader, area.height, true, items, height);
    if (code != ReportCodes::Ok)
        return code;
    for (ReportDrawItem& item : items)
        Page().items.push_back(std::move(item));
    return ReportCodes::Ok;
}

// Works in three passes: build the visible objects, find out how far texts grow and push others
// down, then apply both. `room` is the greatest height the area may reach by growing. With `place`
// false no text is fitted and no cut is noted, so EndTable can ask for the height alone.
int ReportPaginator::BuildArea(const ReportArea& area, double left, double top, ReportEvaluator& evaluator,
                               bool firstPage, bool pageHeader, double room, bool place,
                               std::vector<ReportDrawItem>& items, double& height)
{
    // Per item: the object's own box, and how much more its text wants.
    struct Placed
    {
        double top;
        double bottom;
        double growth;
        double shift;
        bool grows;
    };
    std::vector<Placed> placed;
    items.clear();
    const bool after = &area == &m_project.after;
    for (size_t index = 0; index < area.objects.size(); ++index) {
        const ReportObject& object = area.objects[index];
        if (pageHeader && object.pages == ReportObject::Pages::First && !firstPage)
            continue;
        if (pageHeader && object.pages == ReportObject::Pages::Following && firstPage)
            continue;
        bool shown = true;
        ReportDrawItem item;
        // Chart values are found by the object's index in the area, which differs from its index
        // in `items` once an object has been skipped.
        const int code =
            BuildObject(object, left, top, evaluator, after ? &m_chartValues[index] : nullptr, shown, item);
        if (code != ReportCodes::Ok)
            return code;
        if (!shown)
            continue;
        const bool grows = after && object.grow && object.kind == ReportObject::Kind::Text;
        Placed box{object.y, object.y + object.height, 0, 0, grows};
        // Growth is what the text needs beyond its box. A shorter text gives 0, so a box never
        // shrinks.
        if (grows)
            box.growth = std::max(0.0, ReportRenderer(*m_measureContext, m_measureResources).NeededHeight(item) -
                                           object.height);
        // `placed` and `items` are filled together and stay parallel; the passes below use one
        // index for both.
        placed.push_back(box);
        items.push_back(std::move(item));
    }
    // A growing text moves what lies below it and stretches a frame around
    // it; the area takes at most the room given.
    double extra = 0;
    for (size_t index = 0; index < placed.size(); ++index) {
        Placed& box = placed[index];
        for (size_t other = 0; other < placed.size(); ++other) {
            const Placed& above = placed[other];
            // Only a growing text that ends at or above this box pushes it, and the largest push
            // counts, not the sum. Listed from top to bottom, a text growing by 4 moves the next
            // one by 4; if that one grows by 3, an object below both moves by 7.
            if (above.grows && other != index && above.bottom <= box.top + kEpsilon)
                box.shift = std::max(box.shift, above.shift + above.growth);
        }
        if (box.grows) {
            // Keeps the growth within the room: with room 50, area height 40 and shift 4, a wish
            // for 12 is cut to 6, and the area ends up 50 high. No room left gives 0.
            box.growth = std::max(0.0, std::min(box.growth, room - area.height - box.shift));
            extra = std::max(extra, box.shift + box.growth);
        }
    }
    for (size_t index = 0; index < placed.size(); ++index) {
        ReportDrawItem& item = items[index];
        double stretch = placed[index].growth;
        for (size_t inner = 0; inner < placed.size(); ++inner) {
            const Placed& text = placed[inner];
            // An object is a frame around a text when it encloses the text's box from top to
            // bottom and overlaps it sideways. The boxes compared are those before any shift.
            const bool around = inner != index && text.grows && placed[index].top <= text.top + kEpsilon &&
                                placed[index].bottom + kEpsilon >= text.bottom &&
                                item.x < items[inner].x + items[inner].width && items[inner].x < item.x + item.width;
            // The frame's own shift is taken off because it moves anyway: an unshifted frame
            // around a text that shifts by 4 and grows by 6 stretches by 10.
            if (around)
                stretch = std::max(stretch, text.growth + text.shift - placed[index].shift);
        }
        item.y += placed[index].shift;
        item.height += stretch;
        // Fitted only now, as the final height decides whether a text is cut.
        if (place && item.kind == ReportObject::Kind::Text)
            FitText(item, AreaName(area));
    }
    height = area.height + extra;
    return ReportCodes::Ok;
}

bool ReportPaginator::FitsOrWaits(ReportDrawItem& item)
{
    // A text with the page count mark passes without being fitted, because its length is not known
    // yet; Finish fits it after the mark has been replaced.
    return item.text.Find(kPageCountMark) != wxNOT_FOUND ||
           ReportRenderer(*m_measureContext, m_measureResources).Fit(item);
}

void ReportPaginator::FitText(ReportDrawItem& item, const wxString& place, int page)
{
    if (!FitsOrWaits(item))
        NoteCut(item, place, page);
}

void ReportPaginator::NoteCut(const ReportDrawItem& item, const wxString& place, int page)
{
    wxString shown;
    // The note shows the item's fitted lines, joined by blanks, and not its full text.
    for (const wxString& line : item.lines)
        shown += (shown.empty() ? "" : " ") + line;
    // A page of 0 or less stands for the current page. Finish passes the number, since it goes
    // back over earlier pages.
    m_cuts.push_back(wxString::Format("page %d, %s: \"%s\"", page > 0 ? page : GetPageCount(), place, shown));
}

int ReportPaginator::BuildObject(const ReportObject& object, double left, double top, ReportEvaluator& evaluator,
                                 const std::vector<ChartValue>* values, bool& shown, ReportDrawItem& item)
{
    shown = true;
    // In sample mode conditions are not evaluated, so each object is shown.
    if (!m_sample && !evaluator.Condition(object.condition, shown))
        return ExpressionFailure(evaluator);
    if (!shown)
        return ReportCodes::Ok;
    item.kind = object.kind;
    item.x = left + object.x;
    item.y = top + object.y;
    item.width = object.width;
    item.height = object.height;
    item.fontSize = object.fontSize;
    item.bold = object.bold;
    item.italic = object.italic;
    item.align = object.align;
    // An unreadable text or line colour turns black, while an unreadable fill means no fill.
    item.colour = ColourOf(object.colour, *wxBLACK);
    item.lineWidth = object.lineWidth;
    item.fill = ColourOf(object.fill);
    item.decimalSeparator = m_decimalSeparator;
    switch (object.kind) {
    case ReportObject::Kind::Text:
    case ReportObject::Kind::Chart:
        if (!ExpandOrSample(evaluator, object.text, item.text))
            return ExpressionFailure(evaluator);
        item.xLabel = object.xLabel;
        item.yLabel = object.yLabel;
        // There are values only for the area after the table; a chart in the header or footer gets
        // no series.
        if (values)
            FillChart(item, *values);
        break;
    case ReportObject::Kind::Image:
        // Start has entered the files of all three areas. The image is null for one that sample
        // mode let pass.
        item.image = m_images[object.file];
        break;
    case ReportObject::Kind::Line:
    case ReportObject::Kind::Rect:
        break;
    }
    return ReportCodes::Ok;
}

// Works on its own copy of the values, because it removes and sorts them. EndTable builds the area
// twice, first as a trial, and both need the points as they were collected.
void ReportPaginator::FillChart(ReportDrawItem& item, std::vector<ChartValue> values)
{
    std::erase_if(values, [](const ChartValue& value) { return !std::isfinite(value.x) || !std::isfinite(value.y); });
    // Points print in order of x: 3, 1, 2 becomes 1, 2, 3. Equal x values keep the order of their
    // table lines.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    ReportDrawItem::ChartSeries series;
    series.markers = true;
    item.band.clear();
    for (const ChartValue& value : values) {
        series.points.push_back({value.x, value.y});
        // A band that is not a number leaves this point without one. The sign does not matter: 0.5
        // and -0.5 both give -0.5 to 0.5.
        if (std::isfinite(value.band))
            item.band.push_back({value.x, -std::abs(value.band), std::abs(value.band)});
    }
    item.series.assign(1, std::move(series));
}

// Draws a frame and a title for each column and moves the cursor below them, so the first table
// line starts there.
void ReportPaginator::AddTableHeader()
{
    const ReportTable& table = *m_project.table;
    double x = m_project.marginLeft;
    for (const ReportTable::Column& column : table.columns) {
        ReportDrawItem frame;
        frame.kind = ReportObject::Kind::Rect;
        frame.x = x;
        frame.y = m_cursor;
        frame.width = column.width;
        frame.height = table.headerHeight;
        frame.lineWidth = table.gridWidth;
        frame.fill = ColourOf(table.headerFill);
        Page().items.push_back(frame);

        ReportDrawItem title;
        title.kind = ReportObject::Kind::Text;
        title.x = x + kCellPadding;
        title.y = m_cursor;
        // The padding is taken off on both sides: a column of 30 leaves 28 for its title.
        title.width = column.width - 2 * kCellPadding;
        title.height = table.headerHeight;
        title.fontSize = table.fontSize;
        title.bold = true;
        title.align = column.align;
        title.singleLine = true;
        // Checked at the start; a title that fails now shows as it stands.
        if (!m_variableEvaluator.Expand(column.title, title.text))
            title.text = column.title;
        FitText(title, "table header");
        Page().items.push_back(title);
        x += column.width;
    }
    m_cursor += table.headerHeight;
}

// Adds one point to each chart whose series condition holds for the current fields. Called once a
// line has been placed, or when no line layout applies.
int ReportPaginator::CollectChartPoints()
{
    if (m_sample)
        return ReportCodes::Ok;
    for (size_t index = 0; index < m_project.after.objects.size(); ++index) {
        const ReportObject& chart = m_project.after.objects[index];
        if (chart.kind != ReportObject::Kind::Chart)
            continue;
        bool inSeries = true;
        if (!m_fieldEvaluator.Condition(chart.series, inSeries))
            return ExpressionFailure(m_fieldEvaluator);
        if (!inSeries)
            continue;
        ChartValue point;
        // Not a number marks a point without a band, and FillChart leaves its band out.
        point.band = std::nan("");
        if (!m_fieldEvaluator.Evaluate(chart.xValue, point.x) || !m_fieldEvaluator.Evaluate(chart.yValue, point.y) ||
            (!chart.band.empty() && !m_fieldEvaluator.Evaluate(chart.band, point.band)))
            return ExpressionFailure(m_fieldEvaluator);
        m_chartValues[index].push_back(point);
    }
    return ReportCodes::Ok;
}

bool ReportPaginator::ExpandOrSample(ReportEvaluator& evaluator, const wxString& text, wxString& result)
{
    if (evaluator.Expand(text, result))
        return true;
    if (!m_sample)
        return false;
    // Keeps the first error only; the template itself is shown in place of its value.
    if (m_error.empty())
        m_error = evaluator.GetError();
    result = text;
    return true;
}

int ReportPaginator::PrintLine()
{
    if (!m_started || m_pages.empty())
        return Fail(ReportCodes::NotPrinting, "a table line before the first page");
    if (!m_project.table)
        return Fail(ReportCodes::TableModeWithoutTable, "the project has no table");
    const std::vector<ReportTable::Line>& lines = m_project.table->lines;
    for (size_t index = 0; index < lines.size(); ++index) {
        bool chosen = false;
        if (!m_fieldEvaluator.Condition(lines[index].condition, chosen))
            return ExpressionFailure(m_fieldEvaluator);
        // The first line whose condition holds is printed, and the ones after it are not looked
        // at, so their order in the project decides.
        if (chosen)
            return PrintLayout(index);
    }
    // A record that no line applies to prints nothing but still counts for the charts.
    return CollectChartPoints();
}

int ReportPaginator::PrintLayout(size_t layout)
{
    if (!m_started || m_pages.empty())
        return Fail(ReportCodes::NotPrinting, "a table line before the first page");
    if (!m_project.table || layout >= m_project.table->lines.size())
        return Fail(ReportCodes::TableModeWithoutTable, "the project has no such table line");
    const int code = PlaceLine(m_project.table->lines[layout]);
    // Points are collected only after the line was placed. A line answered with PageFull is
    // repeated on the next page and would otherwise be counted twice.
    return code == ReportCodes::Ok ? CollectChartPoints() : code;
}

int ReportPaginator::PlaceLine(const ReportTable::Line& line)
{
    const ReportTable& table = *m_project.table;
    // With the cursor at 262 and the table's bottom at 267, a line of 5 still fits and one of 6
    // does not. The tolerance keeps rounding in the sums from turning an exact fit away.
    if (m_cursor + line.height > m_project.TableBottom() + kEpsilon) {
        // No line on the page yet means a new page would not help; PageFull here would make the
        // caller repeat without end.
        if (!m_lineOnPage)
            return Fail(ReportCodes::LineTallerThanPage,
                        wxString::Format("the table line \"%s\" does not fit on an empty page", line.name));
        return ReportCodes::PageFull;
    }
    double x = m_project.marginLeft;
    for (size_t column = 0; column < table.columns.size(); ++column) {
        const double width = table.columns[column].width;
        ReportDrawItem frame;
        frame.kind = ReportObject::Kind::Rect;
        frame.x = x;
        frame.y = m_cursor;
        frame.width = width;
        frame.height = line.height;
        frame.lineWidth = table.gridWidth;
        Page().items.push_back(frame);

        ReportDrawItem cell;
        cell.kind = ReportObject::Kind::Text;
        cell.x = x + kCellPadding;
        cell.y = m_cursor;
        cell.width = width - 2 * kCellPadding;
        cell.height = line.height;
        cell.fontSize = table.fontSize;
        cell.bold = line.bold;
        cell.align = table.columns[column].align;
        cell.singleLine = true;
        // A line with fewer cells than the table has columns gets empty cells, and their frames
        // are drawn all the same.
        if (column < line.cells.size() && !ExpandOrSample(m_fieldEvaluator, line.cells[column], cell.text))
            return ExpressionFailure(m_fieldEvaluator);
        // The place is named for a cut only: most cells fit.
        if (!FitsOrWaits(cell))
            NoteCut(cell, wxString::Format("table line \"%s\", column %zu", line.name, column + 1));
        Page().items.push_back(std::move(cell));
        x += width;
    }
    m_cursor += line.height;
    m_lineOnPage = true;
    return ReportCodes::Ok;
}

// Works in up to two calls. The first places the area if it fits, or returns PageFull and sets
// m_afterPending; the second opens a page itself and places the area there.
int ReportPaginator::EndTable()
{
    if (!m_started || m_pages.empty())
        return Fail(ReportCodes::NotPrinting, "the end of a table before the first page");
    if (m_afterPending) {
        // Set before OpenPage, which then leaves out the table header.
        m_tableEnded = true;
        const int code = OpenPage();
        if (code != ReportCodes::Ok)
            return code;
        m_afterPending = false;
    } else {
        // With its texts grown as on an empty page: does it fit on this one?
        std::vector<ReportDrawItem> trial;
        double height = 0;
        // The trial allows the growth an empty following page would allow. Measured with the rest
        // of this page, the texts would be held back to fit and the area would not move on.
        const double pageRoom = m_project.TableBottom() - m_project.TableTop(false);
        const int code = BuildArea(m_project.after, m_project.marginLeft, m_cursor, m_variableEvaluator, false, false,
                                   pageRoom, false, trial, height);
        if (code != ReportCodes::Ok)
            return code;
        // With the bottom at 267 and the cursor at 200, an area that grows to 80 would end at 280
        // and has to wait for the next page.
        if (m_cursor + height > m_project.TableBottom() + kEpsilon) {
            m_afterPending = true;
            return ReportCodes::PageFull;
        }
    }
    // From here on the next page opened by the caller belongs to a new record, and BeginPage drops
    // the chart points.
    m_tableEnded = true;
    std::vector<ReportDrawItem> items;
    double height = 0;
    // Now the room is what remains below the cursor, so on a fresh page a text that wants still
    // more is held to it and cut.
    const int code = BuildArea(m_project.after, m_project.marginLeft, m_cursor, m_variableEvaluator, false, false,
                               m_project.TableBottom() - m_cursor, true, items, height);
    if (code != ReportCodes::Ok)
        return code;
    for (ReportDrawItem& item : items)
        Page().items.push_back(std::move(item));
    return ReportCodes::Ok;
}

std::vector<ReportPage> ReportPaginator::Finish()
{
    // The total is known only now, so the mark left in the texts is replaced on all pages in one
    // go.
    const wxString count = wxString::Format("%d", GetPageCount());
    for (ReportPage& page : m_pages) {
        for (ReportDrawItem& item : page.items) {
            // A text with the page count is fitted once the count is known.
            if (item.text.Replace(kPageCountMark, count) > 0 && item.kind == ReportObject::Kind::Text)
                FitText(item, "a text with the page count", static_cast<int>(&page - m_pages.data()) + 1);
        }
    }
    // Further pages and lines are refused with NotPrinting until the next Start.
    m_started = false;
    // The pages are handed over, not copied, and the paginator keeps none. The list of cuts stays
    // until the next Start.
    return std::move(m_pages);
}
