#include "PdfTools.h"

#include <wx/arrstr.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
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

std::vector<PdfTools::Word> PdfTools::Words(const wxString& path)
{
    static const wxRegEx word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                              "yMax=\"([0-9.]+)\">(.*)</word>");
    std::vector<Word> words;
    int page = 0;
    for (const wxString& line : Run({"pdftotext", "-bbox", path, "-"})) {
        if (line.Contains("<page "))
            ++page;
        if (!word.Matches(line))
            continue;
        Word found{page, word.GetMatch(line, 5), 0, 0, 0, 0};
        word.GetMatch(line, 1).ToCDouble(&found.xMin);
        word.GetMatch(line, 2).ToCDouble(&found.yMin);
        word.GetMatch(line, 3).ToCDouble(&found.xMax);
        word.GetMatch(line, 4).ToCDouble(&found.yMax);
        words.push_back(found);
    }
    return words;
}

wxArrayString PdfTools::WordDifferences(const wxString& expected, const wxString& actual, double tolerance)
{
    const std::vector<Word> want = Words(expected);
    const std::vector<Word> got = Words(actual);
    wxArrayString differences;
    if (want.empty())
        differences.Add("\"" + expected + "\" holds no words");
    const auto place = [](const Word& word) {
        const auto number = [](double value) { return wxString::FromCDouble(value, 1); };
        return wxString::Format("\"%s\" on page %d at %s, %s to %s, %s", word.text, word.page, number(word.xMin),
                                number(word.yMin), number(word.xMax), number(word.yMax));
    };
    for (size_t index = 0; index < std::max(want.size(), got.size()); ++index) {
        if (index >= got.size()) {
            differences.Add("missing: " + place(want[index]));
            continue;
        }
        if (index >= want.size()) {
            differences.Add("more: " + place(got[index]));
            continue;
        }
        const Word& a = want[index];
        const Word& b = got[index];
        const double offset = std::max({std::abs(a.xMin - b.xMin), std::abs(a.yMin - b.yMin),
                                        std::abs(a.xMax - b.xMax), std::abs(a.yMax - b.yMax)});
        if (a.text != b.text || a.page != b.page || offset > tolerance)
            differences.Add(place(b) + " instead of " + place(a));
    }
    return differences;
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
