#pragma once
#include <wx/string.h>

#include <map>
#include <vector>

// The variables or the fields of a job by name: the text each was defined
// with and its number, NaN when the text is not a number. A slot once made
// keeps its address, so compiled expressions can point at its number. Names
// not defined here are looked up in the fallback: the fields of a table line
// stand in front of the variables.
class ReportValues
{
public:
    explicit ReportValues(ReportValues* fallback = nullptr) : m_fallback(fallback) {}
    ReportValues(const ReportValues&) = delete;
    ReportValues& operator=(const ReportValues&) = delete;

    struct Slot
    {
        wxString text;
        double number = 0;
    };

    void Define(const wxString& name, const wxString& text);
    // Forgets the names, keeping the slots (expressions may point at them)
    // until the next Define of the name.
    void Clear();
    const Slot* Find(const wxString& name) const;
    // The slot of a defined name, for an expression's variable; null if the
    // name is not defined.
    double* NumberOf(const wxString& name);
    // Defined names in order, without the fallback's.
    std::vector<wxString> Names() const;

    // NaN for an empty or non-numeric text; "." is the decimal separator.
    static double ToNumber(const wxString& text);
    // The number with a printf format of one double ("%.2f", "%g", ...) and
    // the given decimal separator, whatever the process's locale is.
    static wxString FormatNumber(const wxString& format, double value, wxUniChar separator);
    // The number as FormatNumber prints it with "%.<digits>f", read back:
    // what a reader of the print sees.
    static double RoundAsPrinted(double value, int digits);

private:
    struct Entry
    {
        Slot slot;
        bool defined = false;
    };
    ReportValues* m_fallback;
    std::map<wxString, Entry> m_entries;
};
