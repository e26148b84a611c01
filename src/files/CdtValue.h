#pragma once

// One device's reading at a measurement point; DBL_MAX means no value.
struct CdtValue
{
    // Reading of the device under test in %RH.
    double CdtRH = 0;
    // CdtRH minus the calibrator's humidity.
    double DeviationRH = 0;

    bool operator==(const CdtValue&) const = default;
};
