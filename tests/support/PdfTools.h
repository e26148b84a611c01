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
    // How the words of `actual` differ from those of `expected`: a word
    // missing, another word, or one on another page or moved by more than
    // `tolerance` points; empty when every word is where `expected` has it.
    static wxArrayString WordDifferences(const wxString& expected, const wxString& actual, double tolerance);
    static wxString Text(const wxString& path);
    static int PageCount(const wxString& path);
    // The lines of the font table, without its heading.
    static wxArrayString Fonts(const wxString& path);
};
