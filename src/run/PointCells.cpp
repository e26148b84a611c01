/*
 * Maps a grid column number to the matching number inside a point, so that reading, writing and
 * showing a cell share one mapping. Get and Set go through Field, which yields a pointer into the
 * caller's point or nullptr for a column the point lacks, and Text builds on Get. DBL_MAX marks an
 * empty cell, so a missing column and an empty cell read alike.
 */
#include "run/PointCells.h"

#include "run/PointColumns.h"
#include "run/PointValue.h"

#include <cfloat>

namespace PointCells {

namespace {

// The field of a column, or nullptr.
template <typename Point>
auto Field(Point& point, int col) -> decltype(&point.RH)
{
    switch (col) {
    case PointColumns::SetRH: return &point.RH;
    case PointColumns::StabTime: return &point.StabTime;
    case PointColumns::MaxDeviation: return &point.MaxDeviationRH;
    case PointColumns::ActualStabTime: return &point.ActualStabTime;
    case PointColumns::RefTemperature: return &point.NimboTemp;
    case PointColumns::RefRH: return &point.NimboRH;
    default: break;
    }
    if (col < PointColumns::FirstCandidate)
        return nullptr;
    // Two columns share a candidate: 8 and 9 both give index 1, since (8 - 6) / 2 and (9 - 6) / 2
    // are 1; the return below then tells reading 8 from deviation 9. Columns under 6 have already
    // left, so the cast gets no negative number.
    const size_t candidate = static_cast<size_t>(col - PointColumns::FirstCandidate) / 2;
    if (candidate >= point.Values.size())
        return nullptr;
    auto& value = point.Values[candidate];
    return col == PointColumns::Reading(static_cast<int>(candidate)) ? &value.CdtRH : &value.DeviationRH;
}

} // namespace

MeasPoint Blank(int candidates)
{
    MeasPoint point;
    point.RH = point.MaxDeviationRH = point.StabTime = point.ActualStabTime = DBL_MAX;
    point.NimboTemp = point.NimboRH = DBL_MAX;
    point.Values.assign(static_cast<size_t>(candidates), CdtValue{DBL_MAX, DBL_MAX});
    return point;
}

MeasPoint Preparation(const MeasPoint& point, int candidates)
{
    // Starting from a blank point keeps measured values and times of the source from carrying
    // over.
    MeasPoint prepared = Blank(candidates);
    prepared.RH = point.RH;
    prepared.StabTime = point.StabTime;
    prepared.MaxDeviationRH = point.MaxDeviationRH;
    return prepared;
}

double Get(const MeasPoint& point, int col)
{
    const double* field = Field(point, col);
    return field ? *field : DBL_MAX;
}

void Set(MeasPoint& point, int col, double value)
{
    if (double* field = Field(point, col))
        *field = value;
}

wxString Text(const MeasPoint& point, int col)
{
    const double value = Get(point, col);
    // Without the DBL_MAX test an empty cell would show a number of some 300 digits; 59.6 shows as
    // 60.
    if (col == PointColumns::ActualStabTime && value != DBL_MAX)
        return wxString::Format("%.0f", value);
    return PointValue::Format(value);
}

} // namespace PointCells
