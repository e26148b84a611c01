/*
 * Turns the lab's settings, two series of readings and a resolution into the uncertainty of one
 * device at one point. TypedResolution derives a resolution from the digits of a typed value, and
 * Compute combines it with the spread of both series and the share of the reference. DBL_MAX marks
 * a term that is not available from end to end.
 */
#include "run/UncertaintyBudget.h"

#include "base/SettingKey.h"
#include "util/wxMyString.h"

#include <cfloat>
#include <cmath>

UncertaintyBudget::Settings UncertaintyBudget::ReadSettings(wxMyINIConfig& config)
{
    // An uncertainty or a resolution counts by its amount.
    return {std::fabs(SettingKeys::UncRefAbs.ReadDouble(config)), std::fabs(SettingKeys::UncRefRel.ReadDouble(config)),
            std::fabs(SettingKeys::UncAnalogResolution.ReadDouble(config))};
}

double UncertaintyBudget::ReferenceU(const Settings& settings, double setRH)
{
    return settings.refAbs + settings.refRel * setRH;
}

double UncertaintyBudget::TypedResolution(const wxString& text)
{
    wxString number = text;
    number.Trim(true).Trim(false);
    double value = 0;
    if (number.empty() || !wxMyString(number).ToDouble(value, true))
        return DBL_MAX;
    // The text is known to be a number here, so only its digits matter. "3.04e1" has exponent 1
    // and, once cut to "3.04", two decimals: 10^(1 - 2) = 0.1.
    long exponent = 0;
    const size_t e = number.find_first_of("eE");
    if (e != wxString::npos) {
        if (!number.Mid(e + 1).ToLong(&exponent))
            return DBL_MAX;
        number.Truncate(e);
    }
    const size_t separator = number.find_first_of(".,");
    const long decimals = separator == wxString::npos ? 0 : static_cast<long>(number.length() - separator - 1);
    return std::pow(10.0, static_cast<double>(exponent - decimals));
}

MeasUncertainty UncertaintyBudget::Compute(const Settings& settings, double setRH, const ReadingStats& reference,
                                           const ReadingStats& device, double resolution)
{
    MeasUncertainty budget;
    // ReferenceU is an expanded value, so it is divided by the coverage factor before it joins the
    // standard uncertainties, and the sum is expanded again at the end.
    budget.uRef = ReferenceU(settings, setRH) / MeasUncertainty::kCoverageFactor;
    budget.uStab = reference.StdDev();
    budget.uRep = device.StdDev();
    budget.uRes = resolution == DBL_MAX ? DBL_MAX : resolution / std::sqrt(12.0);
    budget.N = device.Count();
    double squares = 0;
    for (const double term : {budget.uRef, budget.uStab, budget.uRep, budget.uRes}) {
        // A missing term must be skipped, as DBL_MAX squared overflows to infinity. With only 0.3
        // and 0.4 present the root is 0.5, and a factor of 2 makes U 1.0.
        if (term != DBL_MAX)
            squares += term * term;
    }
    budget.U = MeasUncertainty::kCoverageFactor * std::sqrt(squares);
    return budget;
}
