#pragma once
#include "report/ReportPage.h"
#include "report/ReportProject.h"

#include <wx/arrstr.h>

#include <vector>

// The designer's picture of a project: its pages laid out with every
// variable and field showing its own name, every object drawn whatever its
// condition, each line layout printed twice and a chart with sample points.
class ReportSampleLayout
{
public:
    struct Result
    {
        std::vector<ReportPage> pages;
        // The first fault found, empty when there is none.
        wxString problem;
        // Where the area after the table starts on its page (millimetres).
        double afterTop = 0;
        size_t afterPage = 0;
    };

    static Result Build(const ReportProject& project, const wxString& projectDir, const wxArrayString& variables,
                        const wxArrayString& fields);
};
