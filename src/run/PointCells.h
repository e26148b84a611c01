#pragma once
#include "files/MeasPoint.h"

#include <wx/string.h>

// The cells of the points grid as the values of a run's point: one column
// of PointColumns each, DBL_MAX where the cell is empty.
namespace PointCells {

// A point with nothing entered and nothing measured.
MeasPoint Blank(int candidates);
// What was entered of a point: set point, stabilisation time and allowed
// deviation; nothing measured, no times.
MeasPoint Preparation(const MeasPoint& point, int candidates);
// The value in a column; DBL_MAX for a column the point has not.
double Get(const MeasPoint& point, int col);
// A column the point has not is left alone.
void Set(MeasPoint& point, int col, double value);
// What the cell shows: whole seconds for the time since the set point was
// reached, "%g" else, empty for a missing value.
wxString Text(const MeasPoint& point, int col);

} // namespace PointCells
