/*
 * Runs command-line PDF tools synchronously and turns the lines of their standard output into
 * text, a number or a list. Each method passes its arguments to one helper, which quotes and
 * executes them. Exit code and error lines are not handed on, so a failed run shows only as
 * missing output.
 */
#include "PdfTools.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

#include <vector>

namespace {

// wxExecute splits the command itself, without a shell; the paths of the
// tests' temporary folders hold no quotes.
wxArrayString Run(const std::vector<wxString>& arguments)
{
    wxString command;
    for (const wxString& argument : arguments)
        command += "\"" + argument + "\" ";
    wxArrayString output;
    wxArrayString errors;
    wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    return output;
}

} // namespace

wxString PdfTools::Text(const wxString& path)
{
    wxString text;
    for (const wxString& line : Run({"pdftotext", "-layout", path, "-"}))
        text += line + "\n";
    return text;
}

int PdfTools::PageCount(const wxString& path)
{
    for (const wxString& line : Run({"pdfinfo", path})) {
        long pages = 0;
        // "Pages:" has six characters, so a line "Pages:   3" leaves "3" after Mid and Strip.
        // Without a line that parses, the result is -1.
        if (line.StartsWith("Pages:") && line.Mid(6).Strip(wxString::both).ToLong(&pages))
            return static_cast<int>(pages);
    }
    return -1;
}

wxArrayString PdfTools::Fonts(const wxString& path)
{
    wxArrayString lines = Run({"pdffonts", path});
    // The heading is two lines, the column names and a rule of dashes.
    if (lines.size() >= 2)
        lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}
