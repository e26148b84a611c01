/*
 * Runs wxMyString's number, field, search, trimming and case functions over tables of inputs and
 * expected results. Many of these functions change the string in place, so tests check the text
 * left behind as well as the returned value. Number tests switch the numeric locale through
 * NumericLocale, because the decimal separator follows it. Larger tables are parameterized suites
 * with a named test per row, smaller ones plain loops that print the failing input.
 */
#include "util/wxMyString.h"

#include "NumericLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kPointLocale = "C";
// Uses the comma as decimal separator. The locale has to be installed on the machine; tests that
// assert IsOk fail at once if it is not.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Turns the record's name into the std::string that googletest expects from a name generator.
std::string Name(const char* name)
{
    return name;
}

// Case records print as their names in test listings.
template <typename Case>
void PrintCaseName(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// --- ToDouble ---

struct ToDoubleCase {
    // Part of the test's name: unique within its suite, letters and digits only.
    const char* name;
    const char* locale;
    const wchar_t* text;
    bool fix;
    bool ok;
    // Expected number; 0 where the parse fails.
    double value;
    // The string after the call. Surrounding blanks are gone even when the parse fails or fix is
    // false.
    const wchar_t* textAfter;
};

// googletest looks up PrintTo by the argument's type, so each record type needs an overload of its
// own that forwards to the shared template.
void PrintTo(const ToDoubleCase& c, std::ostream* os)
{
    PrintCaseName(c, os);
}

class ToDoubleTest : public testing::TestWithParam<ToDoubleCase> {};

TEST_P(ToDoubleTest, ParsesTolerantly)
{
    const ToDoubleCase& c = GetParam();
    NumericLocale locale(c.locale);
    ASSERT_TRUE(locale.IsOk()) << c.locale;
    wxMyString text(c.text);
    // No case expects 99, so a failed parse that left the output untouched would be caught; it has
    // to write 0.
    double out = 99.0;
    EXPECT_EQ(text.ToDouble(out, c.fix), c.ok);
    EXPECT_DOUBLE_EQ(out, c.value);
    EXPECT_EQ(text, wxString(c.textAfter));
}

// With fix off, "1,5" in the point locale is read up to the comma and still succeeds with 1; with
// fix on, the text becomes "1.5" and the value 1.5. A second point merely ends the number, so
// "1.2.3" gives 1.2, but an inner blank, as in "1 5", makes the whole text fail. Hexadecimal and
// overflowing numbers fail as well. The German rows mirror this with comma and point exchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToDoubleTest,
    testing::Values(
        ToDoubleCase{"Empty", kPointLocale, L"", true, false, 0, L""},
        ToDoubleCase{"OnlyBlanks", kPointLocale, L" \t\r\n", true, false, 0, L""},
        ToDoubleCase{"Letters", kPointLocale, L"abc", true, false, 0, L"abc"},
        ToDoubleCase{"Hex", kPointLocale, L" 0x1A ", true, false, 0, L"0x1A"},
        ToDoubleCase{"CommaFixed", kPointLocale, L"1,5", true, true, 1.5, L"1.5"},
        ToDoubleCase{"CommaUnfixed", kPointLocale, L"1,5", false, true, 1, L"1,5"},
        ToDoubleCase{"CommaFixed2", kPointLocale, L"15,5", true, true, 15.5, L"15.5"},
        ToDoubleCase{"CommaUnfixed2", kPointLocale, L"15,5", false, true, 15, L"15,5"},
        ToDoubleCase{"BlanksFixed", kPointLocale, L" 12,5\t", true, true, 12.5, L"12.5"},
        ToDoubleCase{"BlanksUnfixed", kPointLocale, L" 12,5\t", false, true, 12, L"12,5"},
        ToDoubleCase{"Exponent", kPointLocale, L"1.5e3", false, true, 1500, L"1.5e3"},
        ToDoubleCase{"Negative", kPointLocale, L"-2.25", true, true, -2.25, L"-2.25"},
        ToDoubleCase{"LeadingNumberOnly", kPointLocale, L"1.2.3", false, true, 1.2, L"1.2.3"},
        ToDoubleCase{"InnerBlank", kPointLocale, L"1 5", true, false, 0, L"1 5"},
        ToDoubleCase{"NoNumberDashes", kPointLocale, L"--", true, false, 0, L"--"},
        ToDoubleCase{"NoNumberExponent", kPointLocale, L"E", true, false, 0, L"E"},
        ToDoubleCase{"Overflow", kPointLocale, L"1e999", true, false, 0, L"1e999"},
        ToDoubleCase{"GermanComma", kCommaLocale, L"1,5", false, true, 1.5, L"1,5"},
        ToDoubleCase{"GermanPointUnfixed", kCommaLocale, L"1.5", false, true, 1, L"1.5"},
        ToDoubleCase{"GermanPointFixed", kCommaLocale, L"1.5", true, true, 1.5, L"1,5"},
        ToDoubleCase{"GermanBlanksFixed", kCommaLocale, L" 12,5\t", true, true, 12.5, L"12,5"},
        ToDoubleCase{"GermanHex", kCommaLocale, L" 0x1A ", true, false, 0, L"0x1A"}),
    [](const auto& info) { return Name(info.param.name); });

// --- ToInt ---

struct ToIntCase {
    const char* name;
    const wchar_t* text;
    // Expected return value: true as soon as the text starts with a usable number, even if more
    // follows.
    bool ok;
    int value;
};

void PrintTo(const ToIntCase& c, std::ostream* os)
{
    PrintCaseName(c, os);
}

class ToIntTest : public testing::TestWithParam<ToIntCase> {};

TEST_P(ToIntTest, Parses)
{
    const ToIntCase& c = GetParam();
    wxMyString text(c.text);
    int out = 99;
    EXPECT_EQ(text.ToInt(out), c.ok);
    EXPECT_EQ(out, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToIntTest,
    testing::Values(
        ToIntCase{"Empty", L"", false, 0},
        ToIntCase{"Letters", L"abc", false, 0},
        ToIntCase{"Comma", L"1,5", true, 1},
        ToIntCase{"HexWithBlanks", L" 0x1A ", true, 26},
        ToIntCase{"HexUpperPrefix", L"0X1a", true, 26},
        ToIntCase{"HexStopsAtNonDigit", L"0x1Az", true, 26},
        ToIntCase{"HexAllBits", L"0xFFFFFFFF", true, -1},
        ToIntCase{"HexWithoutDigits", L"0x", false, 0},
        ToIntCase{"HexOverflow", L"0x100000000", false, 0},
        ToIntCase{"CommaDecimals", L"15,5", true, 15},
        ToIntCase{"BlanksAndComma", L" 12,5\t", true, 12},
        ToIntCase{"Decimals", L"12.7", true, 12},
        ToIntCase{"Negative", L"-3", true, -3},
        ToIntCase{"ExponentIgnored", L"1e5", true, 1},
        ToIntCase{"NoNumber", L"--", false, 0},
        ToIntCase{"Overflow", L"99999999999", false, 0},
        ToIntCase{"Minimum", L"-2147483648", true, INT_MIN}),
    [](const auto& info) { return Name(info.param.name); });

// --- Formatting and decimal separators ---

TEST(wxMyStringNumbers, SetDoubleMapsMarkersAndFormatsWithG)
{
    struct Case {
        double value;
        // Text to use when the value is exactly DBL_MIN.
        const wchar_t* textIfMin;
        // Text to use when the value is exactly DBL_MAX.
        const wchar_t* textIfMax;
        const wchar_t* expected;
    };
    // DBL_MIN is the smallest positive normal number, not the most negative one, so -0.001 is an
    // ordinary value and gets formatted. The %g format keeps six significant digits, which turns
    // 1234567 into 1.23457e+06.
    const Case cases[] = {
        {DBL_MAX, L"", L"", L""},
        {DBL_MIN, L"", L"", L""},
        {DBL_MAX, L"min", L"max", L"max"},
        {DBL_MIN, L"min", L"max", L"min"},
        {0.5, L"min", L"max", L"0.5"},
        {-0.001, L"", L"", L"-0.001"},
        {1234567.0, L"", L"", L"1.23457e+06"},
        {0.0, L"", L"", L"0"},
    };
    NumericLocale locale(kPointLocale);
    for (const Case& c : cases) {
        // Starts with other text to show that SetDouble replaces the content, also when the
        // marker's text is empty.
        wxMyString text(L"old");
        text.SetDouble(c.value, c.textIfMin, c.textIfMax);
        EXPECT_EQ(text, wxString(c.expected)) << c.value;
    }
    wxMyString text;
    // Both marker texts may be left out; a marker then gives an empty string.
    EXPECT_EQ(text.SetDouble(DBL_MAX), wxString());
}

TEST(wxMyStringNumbers, FileNumbersUseThePointInAGermanLocale)
{
    NumericLocale locale(kCommaLocale);
    ASSERT_TRUE(locale.IsOk());
    wxMyString text;
    text.SetDouble(0.5);
    // SetDouble follows the locale and writes a comma, so text meant for files needs DotDecimal
    // afterwards.
    EXPECT_EQ(text, "0,5");
    EXPECT_EQ(text.DotDecimal(false), "0.5");
}

TEST(wxMyStringNumbers, DecimalSeparatorsFollowTheCLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        const char* localeDecimal;
        const char* dotDecimal;
        // Expected from DotDecimal(true), which replaces commas even where the locale already uses
        // the point.
        const char* dotDecimalForced;
    };
    // Both numbers in the text are converted, not just the first. In the point locale
    // DotDecimal(false) finds nothing to do and leaves "1,5" alone; in the comma locale it
    // converts, and forcing makes no difference.
    const Case cases[] = {
        {kPointLocale, "1,5;2.5", "1.5;2.5", "1,5;2.5", "1.5;2.5"},
        {kCommaLocale, "1,5;2.5", "1,5;2,5", "1.5;2.5", "1.5;2.5"},
    };
    for (const Case& c : cases) {
        NumericLocale locale(c.locale);
        ASSERT_TRUE(locale.IsOk()) << c.locale;
        EXPECT_EQ(wxMyString(c.text).LocaleDecimal(), c.localeDecimal) << c.locale;
        EXPECT_EQ(wxMyString(c.text).DotDecimal(false), c.dotDecimal) << c.locale;
        EXPECT_EQ(wxMyString(c.text).DotDecimal(true), c.dotDecimalForced) << c.locale;
    }
}

TEST(wxMyStringNumbers, SetIntAndAppendInt)
{
    wxMyString text(L"old");
    // SetInt replaces the content and AppendInt adds to it; both return the resulting string.
    EXPECT_EQ(text.SetInt(-42), "-42");
    text = "n=";
    EXPECT_EQ(text.AppendInt(7), "n=7");
}

// --- Character tests ---

TEST(wxMyStringChars, IsComposedOf)
{
    struct Case {
        const wchar_t* text;
        // Characters allowed in addition to the groups switched on by the three flags.
        const wchar_t* chars;
        bool alpha;
        bool digits;
        bool umlauts;
        // Index of the first character to be examined; those before it are ignored.
        size_t start;
        bool expected;
    };
    // An empty text is composed of nothing and gives false, whatever is allowed. The letters flag
    // does not cover umlauts, which have a flag of their own together with the sharp s; an
    // accented e belongs to neither. From index 1, "x12" is digits only, so the x does no harm.
    const Case cases[] = {
        {L"", L"abc", true, true, true, 0, false},
        {L"-1.5", L"-.", false, true, false, 0, true},
        {L"12a", L"", false, true, false, 0, false},
        {L"12a", L"", true, true, false, 0, true},
        {L"x12", L"", false, true, false, 1, true},
        {L"\u00e4\u00f6\u00fc\u00df\u00c4\u00d6\u00dc", L"", false, false, true, 0, true},
        {L"\u00e4", L"", true, false, false, 0, false},
        {L"\u00e9", L"", true, false, true, 0, false},
        {L"a b", L" ", true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wxMyString(c.text).IsComposedOf(c.chars, c.alpha, c.digits, c.umlauts, c.start),
                  c.expected)
            << wxString(c.text);
    }
    // Digits are allowed without being listed; the argument names the further characters a number
    // may contain.
    EXPECT_TRUE(wxMyString("-1.5e+3").IsNumberText("-.,Ee+", 0));
    EXPECT_FALSE(wxMyString("1.5x").IsNumberText("-.,Ee+", 0));
}

// --- Fields ---

struct TokenCase {
    const char* name;
    const wchar_t* text;
    bool trim;
    // Quote character; 0 switches quoting off, so quotes are ordinary text and do not protect a
    // separator.
    char quote;
    std::vector<wxString> tokens;
    // For each token, whether it contained a quoted part; this tells a quoted empty field from one
    // left empty.
    std::vector<bool> quoted;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    PrintCaseName(c, os);
}

class GetNextTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(GetNextTokenTest, SplitsFields)
{
    const TokenCase& c = GetParam();
    wxMyString text(c.text);
    std::vector<wxString> tokens;
    std::vector<bool> quoted;
    wxString token;
    bool wasQuoted = false;
    // Each call cuts the next field and its separator off the front of the text, so the loop uses
    // the string up. The call returns false once nothing is left.
    while (text.GetNextToken(token, ';', c.quote, c.trim, &wasQuoted)) {
        tokens.push_back(token);
        quoted.push_back(wasQuoted);
        // Ends the test if a call stops consuming text, which would otherwise loop for ever.
        ASSERT_LE(tokens.size(), 20u) << "no end";
    }
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(quoted, c.quoted);
    // The last, unsuccessful call must also clear its outputs, so no caller goes on working with
    // the previous field.
    EXPECT_TRUE(token.empty());
    EXPECT_FALSE(wasQuoted);
}

// Inside quotes a doubled quote stands for one: "d""e" gives d"e. An unmatched quote runs to the
// end of the text. Quotes may also open in the middle of a word, so a"b;c"d is the single field
// ab;cd. Empty fields between separators count, but a separator at the very end adds none: "a;" is
// one field. Trimming takes the blanks outside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Lists, GetNextTokenTest,
    testing::Values(
        TokenCase{"Quoted", L"a;\"b;c\";\"d\"\"e\"", true, '"',
                  {"a", "b;c", "d\"e"}, {false, true, true}},
        TokenCase{"UnmatchedQuote", L"x;\"y;z", true, '"', {"x", "y;z"}, {false, true}},
        TokenCase{"Trimmed", L"  a ; \"b\" ;c\r\n", true, '"', {"a", "b", "c"},
                  {false, true, false}},
        TokenCase{"Untrimmed", L" a ;b ", false, '"', {" a ", "b "}, {false, false}},
        TokenCase{"EmptyFields", L";;x", true, '"', {"", "", "x"}, {false, false, false}},
        TokenCase{"TrailingSeparator", L"a;", true, '"', {"a"}, {false}},
        TokenCase{"QuotedEmpty", L"\"\";x", true, '"', {"", "x"}, {true, false}},
        TokenCase{"QuoteInsideWord", L"a\"b;c\"d;e", true, '"', {"ab;cd", "e"}, {true, false}},
        TokenCase{"NoQuoteChar", L"\"a;b\"", true, 0, {"\"a", "b\""}, {false, false}},
        TokenCase{"OnlyBlanks", L" \t ", true, '"', {}, {}},
        TokenCase{"Empty", L"", false, '"', {}, {}}),
    [](const auto& info) { return Name(info.param.name); });

// Quotes are put around a field only when it contains the separator or the quote itself, and inner
// quotes are doubled: a"b becomes "a""b". With quote 0 the field stays as it is.
TEST(wxMyStringFields, QuoteField)
{
    struct Case {
        const char* text;
        char quote;
        const char* expected;
    };
    const Case cases[] = {
        {"a\"b", '"', "\"a\"\"b\""},
        {"x;y", '"', "\"x;y\""},
        {"xy", '"', "xy"},
        {"", '"', ""},
        {"x;\"y", 0, "x;\"y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxMyString(c.text).QuoteField(';', c.quote), c.expected) << c.text;
}

TEST(wxMyStringFields, QuotedFieldsSplitBackUnchanged)
{
    // Picks what could break the round trip: a separator, quotes, a lone quote, an empty field and
    // doubled quotes next to a separator.
    const std::vector<wxString> fields = {"plain", "with;sep", "say \"hi\"", "\"", "", "x\"\";y"};
    wxMyString line;
    for (const wxString& field : fields) {
        wxMyString quoted(field);
        quoted.QuoteField(';', '"');
        // Testing the line for emptiness works because the first field is not empty; an empty one
        // in front would lose its separator.
        if (!line.empty())
            line += ";";
        line += quoted;
    }
    // A plain field after the last quoted one shows that the splitter finds the closing quote and
    // goes on correctly behind it.
    line += ";end";

    std::vector<wxString> split;
    wxString token;
    // Trimming is off, since the fields have to come back character for character.
    while (line.GetNextToken(token, ';', '"', false))
        split.push_back(token);
    std::vector<wxString> expected = fields;
    expected.push_back("end");
    EXPECT_EQ(split, expected);
}

// Files from anywhere reach the splitter: a field of millions of quotes must
// take linear time (cutting the text at every quote made it hang).
TEST(wxMyStringFields, FieldOfManyQuotesEndsQuickly)
{
    // The count has to be even, so that the last quote closes the field. 4,000,000 less the
    // opening and closing quote leaves 3,999,998, or 1,999,999 pairs, the expected length.
    const size_t count = 4'000'000;
    wxMyString text(wxString(wxUniChar('"'), count) + ";next");
    wxString token;
    bool wasQuoted = false;
    ASSERT_TRUE(text.GetNextToken(token, ';', '"', true, &wasQuoted));
    // The first quote opens, each following pair is one quote, the last closes.
    EXPECT_EQ(token, wxString(wxUniChar('"'), count / 2 - 1));
    EXPECT_TRUE(wasQuoted);
    // Only the field and its separator have been taken off; the rest waits for the next call.
    EXPECT_EQ(text, "next");
}

// --- Search and replace ---

TEST(wxMyStringSearch, Match)
{
    using S = wxMyString;
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        int flags;
        // Used only together with MATCH_REPLACE.
        const wchar_t* replacement;
        bool expected;
        const wchar_t* textAfter;
    };
    // The position flags are alternatives, and one that fits is enough: "cab" does not start
    // "abcabc" but is contained in it. The first fit ends the search, so with start and end both
    // allowed only the start is replaced, giving "Xabc". MATCH_CONTAINS likewise replaces the
    // first occurrence alone. Case is ignored unless MATCH_CASE is set, for umlauts too. Without a
    // match the text stays unchanged, even with MATCH_REPLACE.
    const Case cases[] = {
        {L"Hallo", L"hALLO", S::MATCH_EQUAL, L"", true, L"Hallo"},
        {L"Hallo", L"hallo", S::MATCH_EQUAL | S::MATCH_CASE, L"", false, L"Hallo"},
        {L"\u00dcbung", L"\u00fcBUNG", S::MATCH_EQUAL, L"", true, L"\u00dcbung"},
        {L"\u00e9clair", L"\u00e9clair", S::MATCH_EQUAL, L"", true, L"\u00e9clair"},
        {L"Temperatur", L"temp", S::MATCH_STARTS | S::MATCH_REPLACE, L"T", true, L"Teratur"},
        {L"file.NMF", L".nmf", S::MATCH_ENDS | S::MATCH_REPLACE, L".ncf", true, L"file.ncf"},
        {L"a-b-c", L"-", S::MATCH_CONTAINS | S::MATCH_REPLACE, L"+", true, L"a+b-c"},
        {L"Hallo", L"hallo", S::MATCH_EQUAL | S::MATCH_REPLACE, L"Tschau", true, L"Tschau"},
        {L"abc", L"ABC", S::MATCH_CONTAINS | S::MATCH_CASE, L"", false, L"abc"},
        {L"abc", L"x",
         S::MATCH_EQUAL | S::MATCH_STARTS | S::MATCH_ENDS | S::MATCH_CONTAINS | S::MATCH_REPLACE,
         L"y", false, L"abc"},
        {L"abcabc", L"abc", S::MATCH_STARTS | S::MATCH_ENDS | S::MATCH_REPLACE, L"X", true,
         L"Xabc"},
        {L"abcabc", L"cab", S::MATCH_STARTS | S::MATCH_CONTAINS, L"", true, L"abcabc"},
    };
    for (const Case& c : cases) {
        wxMyString text(c.text);
        EXPECT_EQ(text.Match(c.pattern, c.flags, c.replacement), c.expected)
            << wxString(c.text) << " / " << wxString(c.pattern);
        EXPECT_EQ(text, wxString(c.textAfter)) << wxString(c.text) << " / " << wxString(c.pattern);
    }
}

TEST(wxMyStringSearch, ReplaceAll)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* oldText;
        const wchar_t* newText;
        bool caseSensitive;
        const wchar_t* expected;
    };
    // Inserted text is not searched again: replacing "a" by "aa" in "aaa" ends with six letters
    // instead of growing for ever. Matches do not overlap, so "aaaa" holds "aa" twice. An empty
    // search text changes nothing.
    const Case cases[] = {
        {L"a&b&&c", L"&", L"&&", true, L"a&&b&&&&c"},
        {L"aaa", L"a", L"aa", true, L"aaaaaa"},
        {L"aaaa", L"aa", L"b", true, L"bb"},
        {L"xAx", L"a", L"b", true, L"xAx"},
        {L"xAx", L"a", L"b", false, L"xbx"},
        {L"M\u00fcll M\u00dcLL", L"m\u00fcll", L"X", false, L"X X"},
        {L"abc", L"b", L"", true, L"ac"},
        {L"abc", L"", L"x", true, L"abc"},
        {L"", L"a", L"b", true, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wxMyString(c.text).ReplaceAll(c.oldText, c.newText, c.caseSensitive),
                  wxString(c.expected))
            << wxString(c.text);
    }
}

// --- Trimming and filtering ---

TEST(wxMyStringTrim, TrimsAtMostMaxCharacters)
{
    struct Case {
        bool left;
        // Most characters to remove: -1 means no limit, 0 removes nothing, and more than there are
        // is allowed.
        int max;
        const char* expected;
    };
    // The argument is a set of characters, not a sequence: from the left of "xyxabcxy" the three
    // characters x, y and x go, and trimming stops at the a.
    const Case cases[] = {
        {true, -1, "abcxy"}, {true, 1, "yxabcxy"}, {true, 0, "xyxabcxy"}, {true, 100, "abcxy"},
        {false, -1, "xyxabc"}, {false, 1, "xyxabcx"}, {false, 0, "xyxabcxy"},
    };
    for (const Case& c : cases) {
        wxMyString text("xyxabcxy");
        if (c.left)
            text.TrimLeftChars("xy", c.max);
        else
            text.TrimRightChars("xy", c.max);
        EXPECT_EQ(text, c.expected) << (c.left ? "left " : "right ") << c.max;
    }
    // Blanks inside the text stay; only both ends are trimmed.
    EXPECT_EQ(wxMyString(" \tab c\r\n").TrimChars(" \r\n\t"), "ab c");
    EXPECT_EQ(wxMyString("xxx").TrimChars("x"), "");
}

TEST(wxMyStringTrim, FilterAndKeepDigits)
{
    // The second argument chooses whether the listed characters are kept or removed. The third
    // stands in for each character taken out, and 0 closes the gap instead: "a1b2" becomes "_1_2"
    // or "12".
    EXPECT_EQ(wxMyString("a1b2").Filter("12", true, 0), "12");
    EXPECT_EQ(wxMyString("a1b2").Filter("12", false, 0), "ab");
    EXPECT_EQ(wxMyString("a1b2").Filter("12", true, '_'), "_1_2");
    EXPECT_EQ(wxMyString("a1b2").Filter("12", false, '_'), "a_b_");
    // The argument lists characters to keep besides the digits, here the plus sign of a telephone
    // number.
    EXPECT_EQ(wxMyString("+49 (0) 30-12").KeepDigits("+"), "+4903012");
    EXPECT_EQ(wxMyString("SN: 12/34").KeepDigits(""), "1234");
}

// --- Case and names ---

TEST(wxMyStringCase, GermanCaseConversion)
{
    // Converts a to z and the three umlauts. The sharp s has no single capital here and stays, as
    // does the accented e, which is not a German letter.
    EXPECT_EQ(wxMyString(L"stra\u00dfe \u00e4\u00f6\u00fc xyz \u00c4 \u00e9 1;").MakeUpperDE(),
              wxString(L"STRA\u00dfE \u00c4\u00d6\u00dc XYZ \u00c4 \u00e9 1;"));
    EXPECT_EQ(wxMyString(L"STRA\u00dfE \u00c4\u00d6\u00dc XYZ \u00e4 \u00c9 1;").MakeLowerDE(),
              wxString(L"stra\u00dfe \u00e4\u00f6\u00fc xyz \u00e4 \u00c9 1;"));
}

TEST(wxMyStringCase, NormalizePathUsesTheNativeSeparator)
{
    // Makes different spellings of a path comparable: both kinds of slash become the native one
    // and letters, umlauts included, turn to lower case. The result is meant for a file system
    // that ignores case; elsewhere it may name no file.
    EXPECT_EQ(wxMyString(L"C:\\Daten\\MESS/\u00c4nderung.NMF").NormalizePath(),
              wxString(L"c:/daten/mess/\u00e4nderung.nmf"));
}

TEST(wxMyStringCase, MakeValidFileName)
{
    // Blanks and hyphens are valid in a name and stay, while each colon is replaced.
    EXPECT_EQ(wxMyString("2024-05-17 14:03:22").MakeValidFileName("_", false),
              "2024-05-17 14_03_22");
    EXPECT_EQ(wxMyString("a/b\\c?d<e>f:g*h|i\"j^k").MakeValidFileName("_", false),
              "a_b_c_d_e_f_g_h_i_j_k");
    // With true the native separator is kept, so a whole path can be passed; the backslash is not
    // native here and is replaced. The replacement may be longer than one character, or empty,
    // which drops the invalid ones.
    EXPECT_EQ(wxMyString("a/b\\c:d").MakeValidFileName("--", true), "a/b--c--d");
    EXPECT_EQ(wxMyString("a:b").MakeValidFileName("", false), "ab");
}

} // namespace
