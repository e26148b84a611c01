#pragma once
#include "report/ReportEvaluator.h"
#include "report/ReportPage.h"
#include "report/ReportProject.h"
#include "report/ReportRenderer.h"

#include <map>
#include <memory>
#include <vector>

// Lays out a project page by page while the caller feeds it the values of
// its records and table lines, the way the print loop runs: BeginPage for a
// record (and again after a page-full answer), PrintLine for every table
// line, EndTable after the last one. Results are ReportCodes; PageFull means
// that nothing was placed and the call is to be repeated on the next page.
// Errors leave their text in GetError.
class ReportPaginator
{
public:
    // The variable names the engine defines itself on every page.
    static constexpr const char* kPageVariable = "Page";
    static constexpr const char* kPageCountVariable = "Pages";

    ReportPaginator(ReportValues& variables, ReportValues& fields);

    // Loads the project's images and checks all its expressions against the
    // names defined now.
    int Start(const ReportProject& project, const wxString& projectDir);
    int BeginPage();
    int PrintLine();
    // The line with the given layout, whatever its condition says.
    int PrintLayout(size_t layout);
    int EndTable();
    // The laid-out pages, with the page count filled in.
    std::vector<ReportPage> Finish();

    // For the designer's sample page: every object is drawn whatever its
    // condition, a text that cannot be expanded shows as it is written, a
    // missing image leaves its place empty, and faults do not stop the
    // layout; the first one stays in GetError.
    void SetSampleMode(bool sample) { m_sample = sample; }
    // The decimal separator of every number the engine prints.
    void SetDecimalSeparator(wxUniChar separator);

    // A value of a chart's series: its deviation with the allowed one
    // (NaN: none) at a position.
    struct ChartValue
    {
        double x = 0;
        double y = 0;
        double band = 0;
    };
    // The chart's one series with a marker on each point, in order of x, and
    // the band symmetric around 0 where a value has one.
    static void FillChart(ReportDrawItem& item, std::vector<ChartValue> values);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The texts that did not fit their boxes and were cut, each with its
    // page and place; the print run reports them.
    const std::vector<wxString>& GetCuts() const { return m_cuts; }
    // Millimetres from the top of the current page where the next table line
    // goes; after EndTable, where the area after the table begins.
    double GetCursor() const { return m_cursor; }
    const wxString& GetError() const { return m_error; }

private:
    int Fail(int code, const wxString& text);
    int ExpressionFailure(const ReportEvaluator& evaluator);
    int CheckExpressions();
    int OpenPage();
    int AddArea(const ReportArea& area, double left, double top, ReportEvaluator& evaluator, bool firstPage,
                bool pageHeader);
    // The items of an area at its place; texts that grow take up to `room`
    // millimetres for the whole area, whose height goes to `height`. Only
    // placed items are fitted to their boxes.
    int BuildArea(const ReportArea& area, double left, double top, ReportEvaluator& evaluator, bool firstPage,
                  bool pageHeader, double room, bool place, std::vector<ReportDrawItem>& items, double& height);
    int BuildObject(const ReportObject& object, double left, double top, ReportEvaluator& evaluator,
                    const std::vector<ChartValue>* values, bool& shown, ReportDrawItem& item);
    // Fits a text to its box and notes a cut, on the current page unless
    // another is given. A text with the page count waits for the count.
    void FitText(ReportDrawItem& item, const wxString& place, int page = 0);
    // Fits the text; false when it was cut.
    bool FitsOrWaits(ReportDrawItem& item);
    void NoteCut(const ReportDrawItem& item, const wxString& place, int page = 0);
    const char* AreaName(const ReportArea& area) const;
    void AddTableHeader();
    int CollectChartPoints();
    int PlaceLine(const ReportTable::Line& layout);
    // In sample mode a fault is noted and the text shows as written.
    bool ExpandOrSample(ReportEvaluator& evaluator, const wxString& text, wxString& result);
    ReportPage& Page() { return m_pages.back(); }

    // Measures the texts as the renderer draws them.
    std::unique_ptr<wxGraphicsContext> m_measureContext;
    ReportRenderer::Resources m_measureResources;
    std::vector<wxString> m_cuts;
    ReportValues& m_variables;
    ReportEvaluator m_variableEvaluator;
    ReportEvaluator m_fieldEvaluator;
    ReportProject m_project;
    std::map<wxString, std::shared_ptr<const wxImage>> m_images;
    // Per object of the area after the table: the chart's points so far.
    std::vector<std::vector<ChartValue>> m_chartValues;
    std::vector<ReportPage> m_pages;
    wxString m_projectDir;
    wxString m_error;
    double m_cursor = 0;
    bool m_started = false;
    bool m_sample = false;
    wxUniChar m_decimalSeparator = '.';
    bool m_lineOnPage = false;
    bool m_tableEnded = false;
    // The area after the table did not fit: the next EndTable starts a page.
    bool m_afterPending = false;
};
