#pragma once
#include "report/ReportObject.h"

#include <vector>

// The table of a list project: its columns and the layouts of its lines.
// For every line the first layout whose condition is true is printed; a line
// that no layout takes prints nothing.
struct ReportTable
{
    struct Column
    {
        wxString title;
        double width = 20;
        ReportObject::Align align = ReportObject::Align::Left;
        bool operator==(const Column&) const = default;
    };

    struct Line
    {
        wxString name;
        // Empty: every line.
        wxString condition;
        double height = 5;
        bool bold = false;
        // One text template per column; missing ones are empty.
        std::vector<wxString> cells;
        bool operator==(const Line&) const = default;
    };

    double fontSize = 8;
    double headerHeight = 6;
    // The header row's fill, "#RRGGBB"; empty: none.
    wxString headerFill = "#E0E0E0";
    // Thickness of the cell frames; 0: none.
    double gridWidth = 0.2;
    std::vector<Column> columns;
    std::vector<Line> lines;

    double Width() const
    {
        double sum = 0;
        for (const Column& column : columns)
            sum += column.width;
        return sum;
    }

    bool operator==(const ReportTable&) const = default;
};
