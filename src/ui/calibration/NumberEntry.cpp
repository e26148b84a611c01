/*
 * Both functions copy the text into a wxMyString and convert there, so the caller's string stays
 * as it was typed.
 */
#include "ui/calibration/NumberEntry.h"

#include "util/wxMyString.h"

double NumberEntry::Parse(const wxString& text)
{
    wxMyString number(text);
    double value = 0;
    number.ToDouble(value, true);
    return value;
}

bool NumberEntry::IsNumberWithin(const wxString& text, double min, double max)
{
    wxMyString number(text);
    double value = 0;
    return number.ToDouble(value, true) && value >= min && value <= max;
}
