#pragma once
#include <wx/string.h>

#include <vector>

// The printers the system's print service (CUPS) offers, by the names the
// print framework prints to, and the default among them (empty when there
// is none). Asked anew on every Query: printers come and go.
class ReportPrinters
{
public:
    static ReportPrinters Query();

    std::vector<wxString> names;
    wxString defaultName;
};
