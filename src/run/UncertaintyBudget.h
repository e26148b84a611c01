#pragma once
#include "files/MeasUncertainty.h"
#include "run/ReadingStats.h"

#include <wx/string.h>

class wxMyINIConfig;

// The uncertainty budget of one device at a completed point: the reference
// (expanded uncertainty abs + rel x set humidity, k = 2), its stability and
// the device's repeatability over the point's stabilisation (standard
// deviations of the readings) and the device's resolution (rectangular,
// resolution / sqrt(12)); combined as the root sum of squares and expanded
// with k = 2. A term that cannot be estimated is left out and stays not
// available.
class UncertaintyBudget
{
public:
    // The lab's settings of the budget, in %RH; `refRel` is a fraction of
    // the set humidity.
    struct Settings
    {
        double refAbs = 0;
        double refRel = 0;
        double analogResolution = 0;
    };

    // The settings UncRefAbs, UncRefRel and UncAnalogResolution.
    static Settings ReadSettings(wxMyINIConfig& config);
    // The reference's expanded uncertainty at the set humidity.
    static double ReferenceU(const Settings& settings, double setRH);
    // The step of the last digit typed: "30,4" 0.1, "30" 1, "3.04e1" 0.1;
    // DBL_MAX for a text that is no number.
    static double TypedResolution(const wxString& text);

    static MeasUncertainty Compute(const Settings& settings, double setRH, const ReadingStats& reference,
                                   const ReadingStats& device, double resolution);
};
