/*
 * Checks what ReportEvaluator makes of templates, numbers and conditions. Expand fills the braces
 * of a template, Evaluate gives one number, Condition a verdict, and CheckExpression accepts or
 * refuses an expression without giving a result. A call returns false on a fault, and GetError
 * then holds the reason. Values reach the evaluator as text through two chained stores, fields
 * first and variables behind them, which the fixture fills anew for each test.
 */
#include "report/ReportEvaluator.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <cmath>

namespace {

class ReportEvaluatorTest : public testing::Test
{
protected:
    ReportEvaluatorTest()
    {
        variables.Define("Cdt1.SerNo", "SN-4711");
        variables.Define("Title", "Protokoll");
        variables.Define("Nimbo.CalMode", "F");
        fields.Define("Cfg.RH", "50");
        fields.Define("Mes.DeviationRH", "-1.25");
        // Defined but empty, so the name is known and its value is missing. In an expression it
        // counts as NaN, whereas a name that was not defined at all is a fault, like Unknown.Name
        // further down.
        fields.Define("Cfg.MaxDeviationRH", "");
        fields.Define("DataType", "1");
        // A field stands in front of the variable of the same name.
        variables.Define("Cfg.RH", "7");
    }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failure
    // the caller still gets a string to compare.
    wxString Expand(const wxString& text)
    {
        wxString result;
        EXPECT_TRUE(evaluator.Expand(text, result)) << evaluator.GetError();
        return result;
    }

    // The order of these three members matters: fields takes the address of variables and the
    // evaluator is built from fields, and members are initialized in the order they are declared.
    ReportValues variables;
    ReportValues fields{&variables};
    ReportEvaluator evaluator{fields};
};

struct TemplateCase
{
    const char* text;
    const char* expected;
};

TEST_F(ReportEvaluatorTest, TemplatesInsertTextsAndFormattedValues)
{
    // 1.25 is exact in binary and lies halfway between 1.2 and 1.3, so "%.1f" gives the even
    // digit, 1.2. After a single "|" the value picks its text: F finds F=Werk, while a value
    // without an entry prints itself. Spaces around the name and the key are ignored, but those
    // after "=" belong to the text, hence the leading blank in " Werk kalibriert".
    const TemplateCase cases[] = {
        {"Ser.Nr. {Cdt1.SerNo}", "Ser.Nr. SN-4711"},
        {"{Cfg.RH}", "50"},
        {"{Cfg.RH + 0.5}", "50.5"},
        {"{abs(Mes.DeviationRH);%.1f} %RH", "1.2 %RH"},
        {"{Mes.DeviationRH * 2;%.3f}", "-2.500"},
        {"{if(DataType == 1, 10, 20)}", "10"},
        {"{DataType == 1 ? 3 : 4}", "3"},
        // A missing value prints nothing, also in arithmetic.
        {"[{Cfg.MaxDeviationRH - 1}]", "[]"},
        {"{valid(Cfg.MaxDeviationRH)}{valid(Cfg.RH)}", "01"},
        {"{round(2.345, 2)}", "2.35"},
        {"{{literal}} {Title}", "{literal} Protokoll"},
        {"{Nimbo.CalMode|F=Werk|C=Kunde}", "Werk"},
        {"{Nimbo.CalMode|C=Kunde}", "F"},
        {"{Nimbo.CalMode | F = Werk kalibriert}", " Werk kalibriert"},
        {"{DataType == 1 || DataType == 2}", "1"},
    };
    for (const TemplateCase& c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

TEST_F(ReportEvaluatorTest, NumbersPrintWithTheReportLanguagesSeparatorWhateverTheLocale)
{
    fields.Define("Nimbo.Firmware", "2.13");
    const struct
    {
        wxLanguage locale;
        wxUniChar separator;
        const char* expected;
    } cases[] = {
        {wxLANGUAGE_GERMAN, ',', "-1,25|1,2|50,5|2.13|SN-4711"},
        {wxLANGUAGE_GERMAN, '.', "-1.25|1.2|50.5|2.13|SN-4711"},
        {wxLANGUAGE_ENGLISH_UK, ',', "-1,25|1,2|50,5|2.13|SN-4711"},
    };
    for (const auto& c : cases) {
        // Changes the locale for one pass and restores the previous one when it goes out of scope.
        // The two German rows differ only in the separator set below, so the locale cannot be what
        // decides the output.
        wxLocale locale(c.locale, wxLOCALE_DONT_LOAD_DEFAULT);
        evaluator.SetDecimalSeparator(c.separator);
        // Numbers of expressions follow the separator; a text inserted by
        // its name stays as the program defined it.
        EXPECT_EQ(Expand("{Mes.DeviationRH;%g}|{abs(Mes.DeviationRH);%.1f}|{Cfg.RH + 0.5}|{Nimbo.Firmware}|"
                         "{Cdt1.SerNo}"),
                  c.expected);
    }
}

// Here round has to end on the same digits as the format. 0.125 is an exact half and gives the
// even 0.12 in both; 3.006 becomes 3.01 and so exceeds the limit of 3. A negative number of places
// rounds left of the point: 1234.5 with -2 gives 1200.
TEST_F(ReportEvaluatorTest, RoundingAgreesWithWhatTheFormatPrints)
{
    // Binary values just below a half: "%.2f" rounds them down, and so must
    // a verdict that compares the rounded value.
    const std::pair<const char*, const char*> cases[] = {
        {"{0.015;%.2f}|{round(0.015, 2) <= 0.01}", "0.01|1"},
        {"{-3.004;%.2f}|{abs(round(-3.004, 2)) <= 3}", "-3.00|1"},
        {"{0.125;%.2f}|{round(0.125, 2) == 0.12}", "0.12|1"},
        {"{3.006;%.2f}|{abs(round(3.006, 2)) <= 3}", "3.01|0"},
        {"{round(1234.5, -2)}", "1200"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Expand(text), expected) << text;
}

// With a missing limit both <= and > are false, as with NaN, so the one is not the negation of the
// other; valid() tells the cases apart. An empty condition counts as true.
TEST_F(ReportEvaluatorTest, MissingValuesCompareFalse)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"DataType == 1", true},
        {"DataType == 0", false},
        {"abs(Mes.DeviationRH) <= Cfg.MaxDeviationRH", false},
        {"abs(Mes.DeviationRH) > Cfg.MaxDeviationRH", false},
        {"valid(Cfg.MaxDeviationRH) && abs(Mes.DeviationRH) <= 2", false},
        {"!valid(Cfg.MaxDeviationRH)", true},
    };
    for (const auto& [condition, expected] : cases) {
        // Starts as the opposite of the expected verdict, so a call that succeeds without setting
        // it is noticed.
        bool result = !expected;
        ASSERT_TRUE(evaluator.Condition(condition, result)) << condition << ": " << evaluator.GetError();
        EXPECT_EQ(result, expected) << condition;
    }
}

TEST_F(ReportEvaluatorTest, ValuesAreReadWhenEvaluatedNotWhenCompiled)
{
    double value = 0;
    ASSERT_TRUE(evaluator.Evaluate("Cfg.RH * 2", value));
    EXPECT_EQ(value, 100);
    // A value kept from the first call would give 100 again instead of 30 * 2 = 60.
    fields.Define("Cfg.RH", "30");
    ASSERT_TRUE(evaluator.Evaluate("Cfg.RH * 2", value));
    EXPECT_EQ(value, 60);
}

TEST_F(ReportEvaluatorTest, FaultsGiveTheExpressionAndWhatIsWrong)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{Cfg.RH * }", "Cfg.RH * "},
        {"{Unknown.Name + 1}", "unknown variable or field \"Unknown.Name\""},
        {"{Cfg.RH = 5}", "\"=\" assigns"},
        {"{Cfg.RH;%s}", "not a number format"},
        {"{Cfg.RH;%n}", "not a number format"},
        {"{system(1)}", "system"},
        {"{\"text\"}", "\"text\""},
        {"open {Cfg.RH", "without \"}\""},
        {"close }", "without \"{\""},
        {"{}", "empty"},
        {"{Nimbo.CalMode|Werk}", "not value=text"},
    };
    for (const auto& [text, part] : cases) {
        wxString result;
        EXPECT_FALSE(evaluator.Expand(text, result)) << text;
        EXPECT_NE(evaluator.GetError().Find(part), wxNOT_FOUND) << text << ": " << evaluator.GetError();
    }
}

TEST_F(ReportEvaluatorTest, AnErrorQuotesOnlyTheStartOfALongExpressionAndKeepsTheReason)
{
    const wxString nested = wxString('(', 2000) + "1";
    wxString sum;
    for (int term = 0; term < 200000; ++term)
        sum += "1+";
    const std::pair<wxString, const char*> cases[] = {
        {nested, "parenthes"},
        {sum, "too long"},
    };
    for (const auto& [expression, reason] : cases) {
        double value = 0;
        EXPECT_FALSE(evaluator.Evaluate(expression, value));
        const wxString& error = evaluator.GetError();
        // The quotes, 80 characters of the expression, the ellipsis, the colon and the blank make
        // 85 characters, so the limit of 400 below leaves at most 314 for the reason.
        EXPECT_TRUE(error.StartsWith("\"" + expression.Left(80) + wxString::FromUTF8("\u2026\": "))) << error.Left(200);
        EXPECT_NE(error.Lower().Find(wxString(reason).Lower()), wxNOT_FOUND) << error.Left(400);
        EXPECT_LT(error.length(), 400u);
    }
}

TEST_F(ReportEvaluatorTest, AResultThatIsNotANumberIsAFaultUnlessAValueIsMissing)
{
    // Some rows hide the fault behind an operator with a finite result: 50 / 0 > 1 is infinity >
    // 1, which would be 1, and infinity * 0 is NaN, which would compare as 0. The step that goes
    // wrong has to be caught, not just a final value that is not finite.
    for (const char* expression : {"1 / 0", "Cfg.RH / (DataType - 1)", "sqrt(-1)", "Cfg.RH / 0 > 1",
                                   "abs(Mes.DeviationRH) <= Cfg.RH / 0 * 0", "0 ^ -1"}) {
        double value = 0;
        EXPECT_FALSE(evaluator.Evaluate(expression, value)) << expression;
        EXPECT_NE(evaluator.GetError().Find("not a finite number"), wxNOT_FOUND) << evaluator.GetError();
        bool condition = true;
        EXPECT_FALSE(evaluator.Condition(expression, condition)) << expression;
        wxString text;
        EXPECT_FALSE(evaluator.Expand(wxString("{") + expression + "}", text)) << expression;
    }
    // A missing value is no fault: it prints nothing and compares false.
    double value = 0;
    ASSERT_TRUE(evaluator.Evaluate("Cfg.MaxDeviationRH / 0", value)) << evaluator.GetError();
    EXPECT_TRUE(std::isnan(value));
}

// The arguments lie inside each function's domain, such as acosh(2) and atanh(0.5). Outside it the
// result would not be finite, and Evaluate would fail although the function exists.
TEST_F(ReportEvaluatorTest, TheDocumentedFunctionsAndConstantsAreTheOnesThatCanBeCalled)
{
    // As docs/report-format.md lists them.
    for (const char* call : {"abs(-1)", "min(1, 2)", "max(1, 2)", "round(1.5, 0)", "if(1, 2, 3)", "valid(1)",
                             "sin(1)", "cos(1)", "tan(1)", "asin(0.5)", "acos(0.5)", "atan(1)", "atan2(1, 2)", "sinh(1)", "cosh(1)",
                             "tanh(1)", "asinh(1)", "acosh(2)", "atanh(0.5)", "log2(2)", "log10(10)", "log(10)",
                             "ln(2)", "exp(1)", "sqrt(4)", "sign(-2)", "rint(1.4)", "sum(1, 2, 3)", "avg(1, 2, 3)",
                             "_pi", "_e"}) {
        double value = 0;
        EXPECT_TRUE(evaluator.Evaluate(call, value)) << call << ": " << evaluator.GetError();
    }
    for (const char* call : {"fmod(5, 2)", "pow(2, 2)", "strfun(1)", "system(1)"})
        EXPECT_FALSE(evaluator.CheckExpression(call)) << call;
}

} // namespace
