#include "report/ReportPrinters.h"

#include <cups/cups.h>

ReportPrinters ReportPrinters::Query()
{
    ReportPrinters printers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int index = 0; index < count; ++index) {
        const cups_dest_t& dest = dests[index];
        // An instance is the same queue with other options; the print
        // framework prints to the queue.
        if (dest.instance)
            continue;
        const wxString name = wxString::FromUTF8(dest.name);
        printers.names.push_back(name);
        if (dest.is_default)
            printers.defaultName = name;
    }
    cupsFreeDests(count, dests);
    return printers;
}
