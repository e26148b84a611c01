#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// What poppler's tools read from a PDF file: its text (pdftotext, layout
// kept), its page count (pdfinfo) and its fonts (pdffonts).
struct PdfTools
{
    static wxString Text(const wxString& path);
    static int PageCount(const wxString& path);
    // The lines of the font table, without its heading.
    static wxArrayString Fonts(const wxString& path);
};
