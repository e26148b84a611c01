/*
 * Builds a sample of a report project by running the real paginator over made-up values, so the
 * result has the same pages and draw items as a printed report. Build fills the values, prints the
 * table layouts page by page, then finishes the pages and gives empty charts a curve. All steps
 * share one problem text, and the first one to fill it wins.
 */
#include "report/ReportSampleLayout.h"

#include "report/ReportCodes.h"
#include "report/ReportPaginator.h"
#include "report/ReportProjectFile.h"

#include <algorithm>

namespace {

constexpr int kSampleLinesPerLayout = 2;

// A deviation curve inside a band of 2, over the humidity range.
const std::vector<ReportPaginator::ChartValue> kSampleValues = {
    {10, -0.8, 2}, {30, 0.4, 2}, {50, 1.1, 2}, {70, -0.3, 2}, {90, 0.6, 2}};

} // namespace

ReportSampleLayout::Result ReportSampleLayout::Build(const ReportProject& project, const wxString& projectDir,
                                                     const wxArrayString& variables, const wxArrayString& fields)
{
    Result result;
    ReportValues variableValues;
    // Holds a pointer to variableValues, so that object must be declared first; a field hides a
    // variable of the same name.
    ReportValues fieldValues(&variableValues);
    for (const wxString& name : variables)
        variableValues.Define(name, name);
    for (const wxString& name : fields)
        fieldValues.Define(name, name);
    // Runs before the paginator because note only fills an empty text: a problem found here takes
    // precedence.
    ReportProjectFile::Validate(project, result.problem);
    ReportPaginator paginator(variableValues, fieldValues);
    paginator.SetSampleMode(true);
    paginator.Start(project, projectDir);
    const auto note = [&](int code) {
        if (code != ReportCodes::Ok && code != ReportCodes::PageFull && result.problem.empty())
            result.problem = paginator.GetError();
        return code;
    };
    note(paginator.BeginPage());
    if (project.table) {
        for (size_t layout = 0; layout < project.table->lines.size(); ++layout) {
            for (int repeat = 0; repeat < kSampleLinesPerLayout; ++repeat) {
                // A full page is no fault: the layout is tried once more on a new page, and a
                // second PageFull is passed over.
                if (note(paginator.PrintLayout(layout)) == ReportCodes::PageFull) {
                    note(paginator.BeginPage());
                    note(paginator.PrintLayout(layout));
                }
            }
        }
    }
    if (note(paginator.EndTable()) == ReportCodes::PageFull)
        note(paginator.EndTable());
    result.afterTop = paginator.GetCursor();
    if (result.problem.empty())
        result.problem = paginator.GetError();
    result.pages = paginator.Finish();
    for (ReportPage& page : result.pages) {
        for (ReportDrawItem& item : page.items) {
            // all_of is also true for a chart with no series at all; one series with points is
            // enough to leave the chart alone.
            if (item.kind == ReportObject::Kind::Chart &&
                std::all_of(item.series.begin(), item.series.end(),
                            [](const auto& series) { return series.points.empty(); }))
                ReportPaginator::FillChart(item, kSampleValues);
        }
    }
    // With no pages the index stays 0, as size() - 1 would wrap round to a huge value.
    if (!result.pages.empty())
        result.afterPage = result.pages.size() - 1;
    return result;
}
