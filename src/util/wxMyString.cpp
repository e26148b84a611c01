/*
 * Extends wxString with number conversion, field splitting, matching and clean-up, mostly changing
 * the object in place. Reading a number means trimming, testing the characters and only then
 * converting with strtod or strtol, which follow the C locale. Case conversion maps each character
 * to exactly one other, so Match and ReplaceAll can search upper-cased copies and apply the
 * positions to the original text. GetNextToken takes one field per call off the front of the text
 * and undoes the quoting that QuoteField applies.
 */
#include "util/wxMyString.h"

#include "util/TextEncoding.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

const wchar_t kBlanks[] = L" \r\n\t";
// What a decimal number may hold besides digits. Other letters fail the test, so strtod is not
// given spellings such as "nan", "inf" or "0x10", which it would accept.
const wchar_t kNumberChars[] = L"-.,Ee+";
const wchar_t kFileNameChars[] = L"/\\?<>:*|\"^";

// Code page 1252 byte values; they equal the Unicode code points.
constexpr wchar_t kLowerAe = 0xE4;
constexpr wchar_t kLowerOe = 0xF6;
constexpr wchar_t kLowerUe = 0xFC;
constexpr wchar_t kSharpS = 0xDF;
constexpr wchar_t kUpperAe = 0xC4;
constexpr wchar_t kUpperOe = 0xD6;
constexpr wchar_t kUpperUe = 0xDC;

// The separator that is not this platform's, turned into the native one.
constexpr wchar_t kForeignPathSep =
    wxFILE_SEP_PATH == wxFILE_SEP_PATH_DOS ? wxFILE_SEP_PATH_UNIX : wxFILE_SEP_PATH_DOS;

// NormalizePath holds the path mutex while MakeLowerDE takes the lower-case one. They must stay
// separate, since a std::mutex cannot be locked twice by one thread, and be taken in that order.
std::mutex g_upperMutex;
std::mutex g_lowerMutex;
std::mutex g_pathMutex;

// A single byte from 0x80 up is never valid UTF-8, so Decode reads it as code page 1252: 0xA7
// becomes the section sign. This lets separators and quotes outside ASCII be passed as a char.
wxUniChar FromByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return wxUniChar(static_cast<int>(byte));
    const wxString decoded = TextEncoding::Decode(std::string(1, c));
    return decoded.empty() ? wxUniChar(static_cast<int>(byte)) : decoded[0];
}

bool IsAsciiDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlpha(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsGermanLetter(wxUniChar c)
{
    switch (c.GetValue()) {
    case kLowerAe: case kLowerOe: case kLowerUe: case kSharpS:
    case kUpperAe: case kUpperOe: case kUpperUe:
        return true;
    default:
        return false;
    }
}

// Sharp s has no counterpart here and stays as it is. Turning it into "SS" would change the length
// and shift the positions that Match and ReplaceAll rely on.
wxUniChar UpperDE(wxUniChar c)
{
    if (c >= 'a' && c <= 'z')
        return wxUniChar(static_cast<int>(c.GetValue() - 'a' + 'A'));
    switch (c.GetValue()) {
    case kLowerAe: return kUpperAe;
    case kLowerOe: return kUpperOe;
    case kLowerUe: return kUpperUe;
    default: return c;
    }
}

wxUniChar LowerDE(wxUniChar c)
{
    if (c >= 'A' && c <= 'Z')
        return wxUniChar(static_cast<int>(c.GetValue() - 'A' + 'a'));
    switch (c.GetValue()) {
    case kUpperAe: return kLowerAe;
    case kUpperOe: return kLowerOe;
    case kUpperUe: return kLowerUe;
    default: return c;
    }
}

// The decimal point of the current C locale when it is "." or ",", else 0.
wxUniChar CLocaleDecimalPoint()
{
    const char* point = std::localeconv()->decimal_point;
    if (point && (point[0] == '.' || point[0] == ',') && point[1] == '\0')
        return point[0];
    return 0;
}

// Whether strtod finds a number at the start of the text: "--" or "E"
// pass the character test but hold no value at all.
bool StartsWithNumber(const char* text)
{
    char* end = nullptr;
    std::strtod(text, &end);
    return end != text;
}

bool IsIn(const wxString& chars, wxUniChar c)
{
    return chars.find(c) != wxString::npos;
}

// For plain wxString objects, which lack TrimChars: the work is done on a copy that is then
// assigned back.
void TrimBlanks(wxString& text)
{
    wxMyString trimmed(text);
    trimmed.TrimChars(kBlanks);
    text = trimmed;
}

} // namespace

wxMyString::wxMyString(const wxString& text)
    : wxString(text)
{
}

wxMyString& wxMyString::operator=(const wxString& text)
{
    assign(text);
    return *this;
}

// The trimming and the separator change stay in the object, even when the conversion fails. On
// failure out is 0, so only the return value tells a failed reading from a real zero.
bool wxMyString::ToDouble(double& out, bool fixDecimalSep)
{
    out = 0;
    TrimChars(kBlanks);
    if (fixDecimalSep)
        LocaleDecimal();
    // The test looks at single characters, not at their order. Text after a leading number is
    // ignored: "1-2" passes and gives 1.
    if (!IsNumberText(kNumberChars, 0))
        return false;
    const wxScopedCharBuffer text = utf8_str();
    if (!StartsWithNumber(text.data()))
        return false;
    errno = 0;
    const double value = std::strtod(text.data(), nullptr);
    // Beyond the range of double there is no value, not an infinity.
    if (errno == ERANGE && std::fabs(value) == HUGE_VAL)
        return false;
    out = value;
    return true;
}

bool wxMyString::ToInt(int& out)
{
    out = 0;
    TrimChars(kBlanks);
    if (StartsWith("0x") || StartsWith("0X")) {
        // Reads like "%x" into an unsigned int, without its undefined overflow.
        unsigned long long value = 0;
        size_t digits = 0;
        for (auto it = begin() + 2; it != end(); ++it, ++digits) {
            const wxUniChar c = wxUniChar(*it);
            int digit;
            if (IsAsciiDigit(c))
                digit = c.GetValue() - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c.GetValue() - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c.GetValue() - 'A' + 10;
            else
                break;
            // The value is at most UINT_MAX before each step, so multiplying by 16 cannot overflow
            // the 64-bit type, and the check catches a ninth significant digit.
            value = value * 16 + digit;
            if (value > UINT_MAX)
                return false;
        }
        if (digits == 0)
            return false;
        // All 32 bits are accepted, so large values come out negative: "0xFFFFFFFF" gives -1.
        out = static_cast<int>(static_cast<unsigned int>(value));
        return true;
    }
    if (!IsNumberText(kNumberChars, 0))
        return false;
    const wxScopedCharBuffer text = utf8_str();
    if (!StartsWithNumber(text.data()))
        return false;
    errno = 0;
    // Reading stops at the first character that is not part of a whole number, so "12.7" gives 12
    // and "1e3" gives 1. The range check below is needed where long is wider than int.
    const long value = std::strtol(text.data(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

wxMyString& wxMyString::SetDouble(double value, const wxString& textIfMin,
                                  const wxString& textIfMax)
{
    // The two limits serve as marks and are compared exactly. DBL_MIN is the smallest positive
    // normalised double, not the most negative number.
    if (value == DBL_MIN) {
        assign(textIfMin);
    } else if (value == DBL_MAX) {
        assign(textIfMax);
    } else {
        char buffer[64];
        // "%g" keeps six significant digits, so 1234567 becomes "1.23457e+06", and it writes the
        // decimal point of the C locale.
        std::snprintf(buffer, sizeof buffer, "%g", value);
        assign(buffer);
    }
    return *this;
}

wxMyString& wxMyString::SetInt(int value)
{
    assign(wxString::Format("%d", value));
    return *this;
}

wxMyString& wxMyString::AppendInt(int value)
{
    append(wxString::Format("%d", value));
    return *this;
}

// Brings the text to the separator strtod expects: "1,5" becomes "1.5" under a point locale. With
// any other decimal point the text is left alone.
wxMyString& wxMyString::LocaleDecimal()
{
    const wxUniChar point = CLocaleDecimalPoint();
    if (point == '.')
        Replace(L",", L".");
    else if (point == ',')
        Replace(L".", L",");
    return *this;
}

wxMyString& wxMyString::DotDecimal(bool force)
{
    if (force || CLocaleDecimalPoint() == ',')
        Replace(L",", L".");
    return *this;
}

// An empty text never qualifies, whatever is allowed. Characters before start are not looked at,
// so a non-empty text with start at or past its end passes.
bool wxMyString::IsComposedOf(const wxString& chars, bool allowAlpha, bool allowDigits,
                              bool allowUmlauts, size_t start) const
{
    if (empty())
        return false;
    for (size_t i = start; i < length(); ++i) {
        const wxUniChar c = (*this)[i];
        const bool allowed = IsIn(chars, c) || (allowDigits && IsAsciiDigit(c)) ||
                             (allowAlpha && IsAsciiAlpha(c)) ||
                             (allowUmlauts && IsGermanLetter(c));
        if (!allowed)
            return false;
    }
    return true;
}

bool wxMyString::IsNumberText(const wxString& chars, size_t start) const
{
    return IsComposedOf(chars, false, true, false, start);
}

// Returns false only when no text is left. With separator ";" the text a;"b;c";d yields a, then
// b;c, then d. A separator at the very end leaves an empty text, so no further empty field follows
// it.
bool wxMyString::GetNextToken(wxString& token, char sep, char quote, bool trim,
                              bool* wasQuoted)
{
    if (wasQuoted)
        *wasQuoted = false;
    token.clear();
    if (trim)
        TrimChars(kBlanks);
    if (empty())
        return false;

    const wxUniChar sepChar = FromByte(sep);
    const wxUniChar quoteChar = FromByte(quote);
    bool quoted = false;
    // The text is consumed from `pos` on and cut off once at the end, and the
    // next separator is searched again only when passed, so that a field of
    // many quotes takes linear time.
    size_t pos = 0;
    size_t s = find(sepChar);
    for (;;) {
        // A quote of 0 turns quoting off: q stays npos and the first separator ends the field.
        const size_t q = quote ? find(quoteChar, pos) : npos;
        if (s != npos && s < pos)
            s = find(sepChar, pos);
        // Outside quotes a separator ends the field only if it comes before the next quote. In
        // "b;c";d the quote at 0 comes before the separator at 2, so the quoted part is taken
        // first and the search resumes at position 5.
        if (!quoted && s != npos && (q == npos || s < q)) {
            token += substr(pos, s - pos);
            erase(0, s + 1);
            if (trim)
                TrimBlanks(token);
            return true;
        }
        if (q == npos)
            break;
        if (wasQuoted)
            *wasQuoted = true;
        token += substr(pos, q - pos);
        pos = q + 1;
        if (quoted && pos < length() && (*this)[pos] == quoteChar) {
            // A doubled quote inside quotes stands for one quote.
            token += quoteChar;
            ++pos;
        } else {
            quoted = !quoted;
        }
    }
    // No further separator, or an unmatched quote: the rest is one field.
    token += substr(pos);
    clear();
    if (trim)
        TrimBlanks(token);
    return true;
}

// Doubles the quotes inside the field and encloses it if it holds a quote or the separator: a"b
// becomes "a""b", while plain text stays as it is. Without a quote character nothing can be
// protected and the text is unchanged.
wxMyString& wxMyString::QuoteField(char sep, char quote)
{
    if (!quote)
        return *this;
    const wxString quoteText(FromByte(quote));
    const bool hadQuote = find(quoteText) != npos;
    Replace(quoteText, quoteText + quoteText);
    if (hadQuote || find(FromByte(sep)) != npos) {
        Prepend(quoteText);
        Append(quoteText);
    }
    return *this;
}

bool wxMyString::Match(const wxString& pattern, int flags, const wxString& replacement)
{
    // Both sides go through the same upper-casing, so that a text always
    // matches itself whatever letters it holds.
    wxMyString text(*this);
    wxMyString pat(pattern);
    if (!(flags & MATCH_CASE)) {
        text.MakeUpperDE();
        pat.MakeUpperDE();
    }
    // The kinds requested in flags are tried from strict to loose and the first hit counts.
    // Matching "Sensor.CFG" against ".cfg" at the end gives position 10 - 4 = 6; replacing with
    // ".txt" then yields "Sensor.txt".
    size_t pos = npos;
    if ((flags & MATCH_EQUAL) && text == pat)
        pos = 0;
    else if ((flags & MATCH_STARTS) && text.StartsWith(pat))
        pos = 0;
    else if ((flags & MATCH_ENDS) && text.EndsWith(pat))
        pos = text.length() - pat.length();
    else if (flags & MATCH_CONTAINS)
        pos = text.find(pat);
    if (pos == npos)
        return false;
    if (flags & MATCH_REPLACE)
        replace(pos, pat.length(), replacement);
    return true;
}

wxMyString& wxMyString::ReplaceAll(const wxString& oldText, const wxString& newText,
                                   bool caseSensitive)
{
    // An empty search text would be found at the same position again and again, and the loop would
    // not end.
    if (oldText.empty())
        return *this;
    wxMyString text(*this);
    wxMyString needle(oldText);
    if (!caseSensitive) {
        text.MakeUpperDE();
        needle.MakeUpperDE();
    }
    // Searching the original text only, so inserted text is never matched again.
    wxString result;
    size_t from = 0;
    // Matches do not overlap: replacing "aa" by "a" in "aaa" takes positions 0 and 1, continues at
    // 2 and gives "aa".
    for (size_t pos = text.find(needle); pos != npos; pos = text.find(needle, from)) {
        result += substr(from, pos - from);
        result += newText;
        from = pos + needle.length();
    }
    result += substr(from);
    assign(result);
    return *this;
}

// A negative max means no limit; otherwise at most that many characters go, even if more would
// match.
wxMyString& wxMyString::TrimLeftChars(const wxString& chars, int max)
{
    const size_t limit = max < 0 ? length() : std::min<size_t>(max, length());
    size_t count = 0;
    while (count < limit && IsIn(chars, (*this)[count]))
        ++count;
    erase(0, count);
    return *this;
}

wxMyString& wxMyString::TrimRightChars(const wxString& chars, int max)
{
    const size_t limit = max < 0 ? length() : std::min<size_t>(max, length());
    size_t count = 0;
    // Since count stays below the length, the index cannot drop below 0, not even for an empty
    // text.
    while (count < limit && IsIn(chars, (*this)[length() - 1 - count]))
        ++count;
    erase(length() - count);
    return *this;
}

wxMyString& wxMyString::TrimChars(const wxString& chars)
{
    TrimRightChars(chars);
    return TrimLeftChars(chars);
}

// With keep true the characters in chars survive, with keep false all others do. Each rejected
// character becomes the replacement, or vanishes when that is 0.
wxMyString& wxMyString::Filter(const wxString& chars, bool keep, char replacement)
{
    wxString result;
    for (wxUniChar c : *this) {
        if (IsIn(chars, c) == keep)
            result += c;
        else if (replacement)
            result += FromByte(replacement);
    }
    assign(result);
    return *this;
}

// Digits and the extra characters stay in their order, the rest is dropped: "12,5 V" with "," as
// extra gives "12,5".
wxMyString& wxMyString::KeepDigits(const wxString& extraChars)
{
    return Filter(wxString("0123456789") + extraChars, true, 0);
}

wxMyString& wxMyString::MakeUpperDE()
{
    std::lock_guard<std::mutex> lock(g_upperMutex);
    for (auto it = begin(); it != end(); ++it)
        *it = UpperDE(*it);
    return *this;
}

wxMyString& wxMyString::MakeLowerDE()
{
    std::lock_guard<std::mutex> lock(g_lowerMutex);
    for (auto it = begin(); it != end(); ++it)
        *it = LowerDE(*it);
    return *this;
}

// Gives differently written paths one comparable form, lower case with native separators. On a
// file system that tells case apart the result may not name the same file.
wxMyString& wxMyString::NormalizePath()
{
    std::lock_guard<std::mutex> lock(g_pathMutex);
    MakeLowerDE();
    Replace(wxString(kForeignPathSep), wxString(wxFILE_SEP_PATH));
    return *this;
}

// Each forbidden character is replaced on its own, so "a:b?" with "_" becomes "a_b_". The
// replacement itself is not checked, and an empty one removes the characters.
wxMyString& wxMyString::MakeValidFileName(const wxString& replacement, bool keepBackslash)
{
    wxString invalid(kFileNameChars);
    // What is spared is the platform's own separator, so a path can keep its folders: the slash on
    // Linux, the backslash on Windows.
    if (keepBackslash)
        invalid.Replace(wxString(wxFILE_SEP_PATH), wxString());
    wxString result;
    for (wxUniChar c : *this) {
        if (IsIn(invalid, c))
            result += replacement;
        else
            result += c;
    }
    assign(result);
    return *this;
}
