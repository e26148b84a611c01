#pragma once
#include "report/ReportValues.h"

#include <wx/string.h>

#include <map>
#include <memory>

namespace mu {
class Parser;
}

// The expression language of report projects, on muParser: variables and
// fields by name (dots allowed), numbers, + - * / ^, comparisons, && || and the prefix !,
// the ternary ?:, abs, min, max, round(x, digits) (as "%.<digits>f" prints
// it), if(condition, a, b) and
// valid(x) (1 unless x is a missing value). A variable's value is its text
// read as a number; an empty or non-numeric text is a missing value (NaN),
// which compares false and prints as an empty text. Nothing can be assigned
// and nothing but these functions can be called.
//
// Templates: literal text in which "{name}" inserts the text of a variable or
// field as it stands and "{expression}" or "{expression;format}" the value of
// an expression, formatted with "%g" or the given format ("%.1f", "%5.2e",
// ...); "{name|F=Werk|C=Kunde}" the text given for the variable's value, or
// the value when none is; "{{" and "}}" are literal braces.
//
// Every failure returns false and leaves the error text.
class ReportEvaluator
{
public:
    explicit ReportEvaluator(ReportValues& values);
    ~ReportEvaluator();

    bool Evaluate(const wxString& expression, double& result);
    // An empty condition is true; a missing value is false.
    bool Condition(const wxString& condition, bool& result);
    bool Expand(const wxString& text, wxString& result);
    // Compiles without keeping the result: syntax, names and functions.
    bool CheckExpression(const wxString& expression);
    bool CheckTemplate(const wxString& text);

    // The decimal separator of the numbers a template prints: the report
    // language's, not the process's.
    void SetDecimalSeparator(wxUniChar separator) { m_decimalSeparator = separator; }

    // Compiled expressions point at the values' slots; after names were
    // added or removed they are compiled again.
    void Forget();
    const wxString& GetError() const { return m_error; }

private:
    mu::Parser* Compile(const wxString& expression);
    bool Fail(const wxString& text);
    bool ExpandPlaceholder(const wxString& content, wxString& result);

    ReportValues& m_values;
    std::map<wxString, std::unique_ptr<mu::Parser>> m_compiled;
    wxString m_error;
    wxUniChar m_decimalSeparator = '.';
};
