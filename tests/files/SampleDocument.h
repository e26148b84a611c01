#pragma once
#include "NumericLocale.h"
#include "files/MeasDocument.h"

#include <wx/string.h>

#include <ostream>
#include <string>

// The run of data/Sample.nmf: two candidates (one name with a separator and
// quotes, one maker with an umlaut), three points (stabilisation times of
// 900 s and 90000 s, the last point never completed) and two warnings.
MeasDocument SampleDocument();

// Three candidates, one point of 50 %RH for 900 s whose reference
// temperature and second reading (with its deviation) are missing.
MeasDocument MissingValuesDocument();

// A fixture file of tests/files/data.
wxString DataFile(const wxString& name);
std::string DataBytes(const wxString& name);

// Every field of both documents, with the record where they differ.
void ExpectSameDocument(const MeasDocument& actual, const MeasDocument& expected);

wxDateTime At(int year, int month, int day, int hour, int minute, int second);

// Failure messages show texts as text.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}
