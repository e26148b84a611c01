#pragma once
#include "report/ReportPage.h"

#include <wx/string.h>

#include <vector>

// Writes laid-out pages as a PDF file through cairo, with the renderer that
// prints and previews them: the fonts are embedded and the texts stay text.
class ReportPdfWriter
{
public:
    static bool Write(const wxString& path, const std::vector<ReportPage>& pages);
};
