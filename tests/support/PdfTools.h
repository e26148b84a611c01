#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// What poppler's tools read from a PDF file: its text (pdftotext, layout
// kept), its words with their boxes (pdftotext -bbox), its page count
// (pdfinfo) and its fonts (pdffonts).
struct PdfTools
{
    // A word's box in points from the page's top left corner.
    struct Word
    {
        int page;
        wxString text;
        double xMin, yMin, xMax, yMax;
    };
    static std::vector<Word> Words(const wxString& path);
    static wxString Text(const wxString& path);
    static int PageCount(const wxString& path);
    // The lines of the font table, without its heading.
    static wxArrayString Fonts(const wxString& path);
};
