#pragma once
#include <wx/string.h>

#include <cstddef>

// The program's string: tolerant number parsing and formatting with the
// missing-value markers DBL_MAX / DBL_MIN, the ";"-field splitter with
// quoting, German-aware case conversion and character filters. Every
// operation works on the object itself. Character arguments of type char
// are code page 1252 bytes.
class wxMyString : public wxString
{
public:
    // Flags of Match. The requested tests are tried in the order equal,
    // starts with, ends with, contains; the first that matches gives the part
    // that MATCH_REPLACE replaces. Without MATCH_CASE both sides are compared
    // upper-cased by MakeUpperDE.
    enum MatchFlags {
        MATCH_EQUAL = 0x01,
        MATCH_CASE = 0x02,
        MATCH_STARTS = 0x04,
        MATCH_ENDS = 0x08,
        MATCH_CONTAINS = 0x10,
        MATCH_REPLACE = 0x20
    };

    wxMyString() = default;
    wxMyString(const wxString& text);
    virtual ~wxMyString() = default;
    wxMyString(const wxMyString&) = default;
    wxMyString(wxMyString&&) = default;
    wxMyString& operator=(const wxMyString&) = default;
    wxMyString& operator=(wxMyString&&) = default;
    wxMyString& operator=(const wxString& text);

    // Numbers. Both accept "," and "." as decimal separator and blanks
    // around the number; the object keeps the trimmed (and, with
    // fixDecimalSep, separator-fixed) text.
    bool ToDouble(double& out, bool fixDecimalSep);
    bool ToInt(int& out);
    wxMyString& SetDouble(double value, const wxString& textIfMin = wxString(),
                          const wxString& textIfMax = wxString());
    wxMyString& SetInt(int value);
    wxMyString& AppendInt(int value);
    wxMyString& LocaleDecimal();
    wxMyString& DotDecimal(bool force);

    // Character tests.
    bool IsComposedOf(const wxString& chars, bool allowAlpha, bool allowDigits,
                      bool allowUmlauts, size_t start) const;
    bool IsNumberText(const wxString& chars, size_t start) const;

    // Fields of a sep-separated list with quote as quoting character.
    bool GetNextToken(wxString& token, char sep, char quote, bool trim,
                      bool* wasQuoted = nullptr);
    wxMyString& QuoteField(char sep, char quote);

    // Search and replace.
    bool Match(const wxString& pattern, int flags, const wxString& replacement);
    wxMyString& ReplaceAll(const wxString& oldText, const wxString& newText,
                           bool caseSensitive);

    // Trimming and filtering; max -1 means no limit.
    wxMyString& TrimLeftChars(const wxString& chars, int max = -1);
    wxMyString& TrimRightChars(const wxString& chars, int max = -1);
    wxMyString& TrimChars(const wxString& chars);
    wxMyString& Filter(const wxString& chars, bool keep, char replacement);
    wxMyString& KeepDigits(const wxString& extraChars);

    // Case and names.
    wxMyString& MakeUpperDE();
    wxMyString& MakeLowerDE();
    wxMyString& NormalizePath();
    // keepBackslash keeps the platform's path separator ("\" on Windows,
    // "/" on Linux) and replaces the other one.
    wxMyString& MakeValidFileName(const wxString& replacement, bool keepBackslash);
};
