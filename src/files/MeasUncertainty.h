#pragma once
#include <cfloat>

// One device's uncertainty budget at a point, in %RH, as the measurement
// file keeps it. DBL_MAX: the term is not available (never 0 for a term
// that could not be estimated).
struct MeasUncertainty
{
    // The coverage factor of U and of the reference's uncertainty setting.
    static constexpr double kCoverageFactor = 2;

    // Expanded uncertainty, coverage factor 2.
    double U = DBL_MAX;
    // Standard uncertainties: the reference, its stability during the
    // point, the device's repeatability and its resolution.
    double uRef = DBL_MAX;
    double uStab = DBL_MAX;
    double uRep = DBL_MAX;
    double uRes = DBL_MAX;
    // The device's readings the budget saw; 0 when no budget was made.
    long N = 0;

    // The run made a budget for the value (files written before have none).
    bool IsComputed() const { return uRef != DBL_MAX; }

    bool operator==(const MeasUncertainty&) const = default;
};
