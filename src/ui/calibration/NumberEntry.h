#pragma once
#include <wx/string.h>

// Numbers the operator types into the calibration dialogs: blanks around
// them are ignored, "," and "." both serve as the decimal separator, and
// only digits and "-.,Ee+" make a number.
class NumberEntry
{
public:
    // The value, or 0 when the text is no number.
    static double Parse(const wxString& text);
    // A number from min to max, both included.
    static bool IsNumberWithin(const wxString& text, double min, double max);
};
