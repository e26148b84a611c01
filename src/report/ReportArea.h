#pragma once
#include "report/ReportObject.h"

#include <vector>

// A band of the page: the page header, the page footer or the area printed
// once after the table. Heights in millimetres.
struct ReportArea
{
    double height = 0;
    // Page header only: its height on the first page, which carries the
    // objects marked for the first page as well.
    double firstHeight = 0;
    std::vector<ReportObject> objects;

    bool operator==(const ReportArea&) const = default;
};
