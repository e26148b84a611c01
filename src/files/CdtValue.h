#pragma once
#include "files/MeasUncertainty.h"

// One device's reading at a measurement point; DBL_MAX means no value.
struct CdtValue
{
    CdtValue() = default;
    CdtValue(double rh, double deviation) : CdtRH(rh), DeviationRH(deviation) {}

    // Reading of the device under test in %RH.
    double CdtRH = 0;
    // CdtRH minus the calibrator's humidity.
    double DeviationRH = 0;
    // Made by the run when the point was completed.
    MeasUncertainty Uncertainty;

    bool operator==(const CdtValue&) const = default;
};
