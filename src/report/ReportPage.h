#pragma once
#include "report/ReportDrawItem.h"

#include <vector>

// A laid-out page: its size in millimetres and what is drawn on it, in order.
struct ReportPage
{
    double width = 210;
    double height = 297;
    std::vector<ReportDrawItem> items;
};
