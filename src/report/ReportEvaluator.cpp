// Debian's muParser is built with narrow strings. Its headers come first:
// with the _UNICODE of wxWidgets, or after wxWidgets has made _T wide, they
// would declare wide ones.
#pragma push_macro("_UNICODE")
#undef _UNICODE
#include <muParser.h>
#pragma pop_macro("_UNICODE")
#undef _T

#include "report/ReportEvaluator.h"

#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <limits>

namespace {

// The dot belongs to a name, so "a.b" is looked up as one variable; a letter outside ASCII ends a
// name in an expression.
const char* const kNameChars = "0123456789_.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Both alternatives arrive already evaluated, so a fault in the one not taken still fails the
// whole expression. A missing condition takes the second one.
double If(double condition, double whenTrue, double whenFalse)
{
    return condition != 0 && !std::isnan(condition) ? whenTrue : whenFalse;
}

// A missing value counts as false here too, so its negation is 1.
double Not(double value)
{
    return value == 0 || std::isnan(value) ? 1 : 0;
}

double Valid(double value)
{
    return std::isnan(value) ? 0 : 1;
}

// To decimals the way "%.nf" prints them, so that a condition on the rounded
// value agrees with the printed one.
double Round(double value, double digits)
{
    // The NaN returned here becomes an error in Evaluate unless a variable of the expression is
    // missing: round(2.5, 20) fails.
    if (std::isnan(digits) || digits < -15 || digits > 15)
        return std::numeric_limits<double>::quiet_NaN();
    if (digits >= 0)
        return ReportValues::RoundAsPrinted(value, static_cast<int>(digits));
    // Negative digits round to tens, hundreds and so on: for 1234 and -2 the scale is 0.01, 12.34
    // rounds to 12, and the result is 1200.
    const double scale = std::pow(10.0, std::trunc(digits));
    return std::round(value * scale) / scale;
}

// A step that turns numbers into no number is a fault of the project; a
// missing value in it makes a missing result.
double Checked(double a, double b, double result)
{
    // 1/0 gives infinity from two numbers and throws; with NaN as an operand the result is passed
    // on. muParser does not catch the exception, so it reaches the handlers in Compile and
    // Evaluate.
    if (!std::isfinite(result) && !std::isnan(a) && !std::isnan(b))
        throw mu::ParserError("the result is not a finite number (a division by zero?)");
    return result;
}

double Add(double a, double b) { return Checked(a, b, a + b); }
double Subtract(double a, double b) { return Checked(a, b, a - b); }
double Multiply(double a, double b) { return Checked(a, b, a * b); }
double Divide(double a, double b) { return Checked(a, b, a / b); }
double Power(double a, double b) { return Checked(a, b, std::pow(a, b)); }
double Equal(double a, double b) { return a == b; }
double NotEqual(double a, double b) { return a != b; }
double Less(double a, double b) { return a < b; }
double LessEqual(double a, double b) { return a <= b; }
double Greater(double a, double b) { return a > b; }
double GreaterEqual(double a, double b) { return a >= b; }
// NaN differs from 0 and would pass for true, hence the extra tests. Both operands are evaluated
// before the call, so the left one never spares the right one.
double And(double a, double b) { return a != 0 && !std::isnan(a) && b != 0 && !std::isnan(b); }
double Or(double a, double b) { return (a != 0 && !std::isnan(a)) || (b != 0 && !std::isnan(b)); }

// The binary operators, each checking its result.
struct Operator
{
    const char* name;
    double (*function)(double, double);
    int precedence;
    mu::EOprtAssociativity associativity;
};
// Power binds from the right, so 2^3^2 is 2^9 = 512; the others bind from the left.
const Operator kOperators[] = {
    {"||", Or, mu::prLOR, mu::oaLEFT},           {"&&", And, mu::prLAND, mu::oaLEFT},
    {"==", Equal, mu::prCMP, mu::oaLEFT},        {"!=", NotEqual, mu::prCMP, mu::oaLEFT},
    {"<", Less, mu::prCMP, mu::oaLEFT},          {"<=", LessEqual, mu::prCMP, mu::oaLEFT},
    {">", Greater, mu::prCMP, mu::oaLEFT},       {">=", GreaterEqual, mu::prCMP, mu::oaLEFT},
    {"+", Add, mu::prADD_SUB, mu::oaLEFT},       {"-", Subtract, mu::prADD_SUB, mu::oaLEFT},
    {"*", Multiply, mu::prMUL_DIV, mu::oaLEFT},  {"/", Divide, mu::prMUL_DIV, mu::oaLEFT},
    {"^", Power, mu::prPOW, mu::oaRIGHT},
};

// Names are looked up when an expression is compiled; an unknown one is an
// error instead of a new variable.
double* FindName(const char* name, void* data)
{
    // The pointer is the same one Compile hands to SetVarFactory. The number returned is not
    // copied: the compiled expression reads it again at each evaluation, so changed values need no
    // new compilation.
    auto* values = static_cast<ReportValues*>(data);
    double* number = values->NumberOf(wxString::FromUTF8(name));
    if (!number)
        throw mu::ParserError(std::string("unknown variable or field \"") + name + "\"");
    return number;
}

// "=" alone assigns in muParser; the language has no assignment.
bool HasAssignment(const wxString& expression)
{
    // Looks at each "=" with its neighbours: "a==b" is skipped as a pair, "a<=b" passes because of
    // the "<", and "a=b" is an assignment. In "a===b" the third one stands alone and is reported.
    for (size_t index = 0; index < expression.length(); ++index) {
        if (expression[index] != '=')
            continue;
        const wxUniChar before = index > 0 ? expression[index - 1] : wxUniChar(' ');
        const wxUniChar after = index + 1 < expression.length() ? expression[index + 1] : wxUniChar(' ');
        if (after == '=') {
            ++index;
            continue;
        }
        if (before != '<' && before != '>' && before != '!')
            return true;
    }
    return false;
}

// An error quotes at most the start of a text: the reason after it must
// stay readable, and a box must fit the screen.
constexpr size_t kQuotedChars = 80;
constexpr size_t kReasonChars = 240;

wxString Quoted(const wxString& text)
{
    if (text.length() <= kQuotedChars)
        return "\"" + text + "\"";
    return "\"" + text.Left(kQuotedChars) + wxString(wxUniChar(0x2026)) + "\"";
}

wxString Reason(const std::string& message)
{
    const wxString reason = wxString::FromUTF8(message);
    return reason.length() <= kReasonChars ? reason : reason.Left(kReasonChars) + wxString(wxUniChar(0x2026));
}

// Accepts exactly one floating-point conversion with nothing around it, since the format is
// applied to a single double. "%.1f" and "%5.2e" match; "%s", "%d" and "%.1f mm" do not.
bool IsNumberFormat(const wxString& format)
{
    static const wxRegEx pattern("^%[-+ 0#]?[0-9]{0,2}(\\.[0-9]{1,2})?[feEgG]$", wxRE_EXTENDED);
    return pattern.Matches(format);
}

} // namespace

ReportEvaluator::ReportEvaluator(ReportValues& values) : m_values(values) {}

// Defined here because destroying the map's parsers needs the complete mu::Parser, which the
// header only declares.
ReportEvaluator::~ReportEvaluator() = default;

void ReportEvaluator::Forget()
{
    m_compiled.clear();
}

// Returns false so that callers can report and leave in one statement. Success does not clear the
// text, so GetError tells something only after a call that returned false.
bool ReportEvaluator::Fail(const wxString& text)
{
    m_error = text;
    return false;
}

// Returns the parser for this exact text, compiled once and then kept; null means the error is
// set. The map owns it, so the pointer is valid only until Forget. Failed expressions are not kept
// and are tried again on the next call.
mu::Parser* ReportEvaluator::Compile(const wxString& expression)
{
    if (auto found = m_compiled.find(expression); found != m_compiled.end())
        return found->second.get();
    if (HasAssignment(expression)) {
        Fail(wxString::Format("%s: \"=\" assigns, which expressions may not; compare with \"==\"", Quoted(expression)));
        return nullptr;
    }
    auto parser = std::make_unique<mu::Parser>();
    try {
        parser->DefineNameChars(kNameChars);
        // Must come before the definitions below: muParser refuses to redefine its built-in
        // operators while they are enabled.
        parser->EnableBuiltInOprt(false);
        for (const Operator& entry : kOperators)
            parser->DefineOprt(entry.name, entry.function, static_cast<unsigned>(entry.precedence),
                               entry.associativity, true);
        parser->DefineFun("if", If);
        parser->DefineFun("valid", Valid);
        parser->DefineInfixOprt("!", Not);
        parser->DefineFun("round", Round);
        parser->SetVarFactory(FindName, &m_values);
        // UTF-8 here matches FindName, which decodes names from UTF-8. The evaluation that follows
        // uses the current values, so a division by a variable that is 0 at this moment also ends
        // in the handler.
        parser->SetExpr(expression.utf8_string());
        // Compiles: names, functions and syntax are checked here.
        parser->Eval();
    } catch (const mu::Parser::exception_type& error) {
        Fail(wxString::Format("%s: %s", Quoted(expression), Reason(error.GetMsg())));
        return nullptr;
    }
    // Taken before the move, which leaves the local pointer empty.
    mu::Parser* compiled = parser.get();
    m_compiled.emplace(expression, std::move(parser));
    return compiled;
}

// The result is to be used only after true; a failure can leave it untouched or not finite.
bool ReportEvaluator::Evaluate(const wxString& expression, double& result)
{
    if (expression.Strip(wxString::both).empty())
        return Fail("an expression is empty");
    mu::Parser* parser = Compile(expression);
    if (!parser)
        return false;
    try {
        int count = 0;
        const double* results = parser->Eval(count);
        // Commas separate several results in muParser, so "1, 2" arrives here with a count of 2.
        if (count != 1)
            return Fail(wxString::Format("%s: one value expected, %d given", Quoted(expression), count));
        result = results[0];
        // A missing value makes a missing result; anything else that is not a
        // number (a division by zero, the root of a negative number) is a
        // fault of the project.
        if (!std::isfinite(result)) {
            // One missing variable used anywhere in the expression is enough: sqrt(x) with x
            // missing succeeds with NaN, while sqrt(-1) uses no variable and fails.
            for (const auto& [name, value] : parser->GetUsedVar()) {
                if (std::isnan(*value)) {
                    result = std::numeric_limits<double>::quiet_NaN();
                    return true;
                }
            }
            return Fail(wxString::Format("%s: the result is not a finite number (a division by zero?)",
                                         Quoted(expression)));
        }
    } catch (const mu::Parser::exception_type& error) {
        return Fail(wxString::Format("%s: %s", Quoted(expression), Reason(error.GetMsg())));
    }
    return true;
}

bool ReportEvaluator::Condition(const wxString& condition, bool& result)
{
    // Handled before Evaluate, which treats an empty expression as an error.
    if (condition.Strip(wxString::both).empty()) {
        result = true;
        return true;
    }
    double value = 0;
    if (!Evaluate(condition, value))
        return false;
    result = !std::isnan(value) && value != 0;
    return true;
}

bool ReportEvaluator::CheckExpression(const wxString& expression)
{
    // Empty passes, in line with Condition. A compiled expression stays in the map, so a later
    // Evaluate reuses it.
    return expression.Strip(wxString::both).empty() || Compile(expression) != nullptr;
}

bool ReportEvaluator::CheckTemplate(const wxString& text)
{
    // Runs the full expansion on the current values, so faults of evaluation count as well as
    // those of syntax.
    wxString ignored;
    return Expand(text, ignored);
}

bool ReportEvaluator::ExpandPlaceholder(const wxString& content, wxString& result)
{
    const wxString name = content.Strip(wxString::both);
    // Tried before any expression, so a text such as "007" is inserted unchanged and not as the
    // number 7.
    if (const ReportValues::Slot* slot = m_values.Find(name)) {
        result += slot->text;
        return true;
    }
    // "{name|value=text|...}": the text for the variable's value, else the
    // value itself. "||" is the expressions' or.
    const int bar = content.Find('|');
    if (bar != wxNOT_FOUND && content.Mid(bar + 1, 1) != "|") {
        if (const ReportValues::Slot* slot = m_values.Find(content.Left(bar).Strip(wxString::both))) {
            wxString text = slot->text;
            // Empty choices are returned as tokens too, so "a=b||c=d" is reported and not silently
            // accepted.
            wxStringTokenizer choices(content.Mid(bar + 1), "|", wxTOKEN_RET_EMPTY_ALL);
            while (choices.HasMoreTokens()) {
                const wxString choice = choices.GetNextToken();
                const int equals = choice.Find('=');
                if (equals == wxNOT_FOUND)
                    return Fail(wxString::Format("%s: %s is not value=text", Quoted(content), Quoted(choice)));
                // The first match wins, and choices after it are not checked. With
                // "F=Werk|C=Kunde" the value "C" gives "Kunde" and "X" stays "X". "=none" gives a
                // text for an empty value. Spaces around the value are dropped, those in the text
                // are kept.
                if (choice.Left(equals).Strip(wxString::both) == slot->text) {
                    text = choice.Mid(equals + 1);
                    break;
                }
            }
            result += text;
            return true;
        }
    }
    wxString expression = content;
    wxString format = "%g";
    // Searches from the end, so the format is what follows the last semicolon.
    const int separator = content.Find(';', true);
    if (separator != wxNOT_FOUND) {
        expression = content.Left(separator);
        format = content.Mid(separator + 1).Strip(wxString::both);
        if (!IsNumberFormat(format))
            return Fail(wxString::Format("%s: %s is not a number format such as %%.1f", Quoted(content), Quoted(format)));
    }
    double value = 0;
    if (!Evaluate(expression, value))
        return false;
    // A missing value adds nothing, and the placeholder still succeeds.
    if (!std::isnan(value))
        result += ReportValues::FormatNumber(format, value, m_decimalSeparator);
    return true;
}

bool ReportEvaluator::Expand(const wxString& text, wxString& result)
{
    // The result must be another string than the text, which would be emptied here. After a
    // failure it holds the part expanded so far.
    result.clear();
    size_t index = 0;
    while (index < text.length()) {
        const wxUniChar c = text[index];
        // Doubled braces are taken first: with a = 5, "{{{a}}}" gives "{", then "5", then "}".
        const bool doubled = index + 1 < text.length() && text[index + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            result += c;
            index += 2;
            continue;
        }
        if (c == '}')
            return Fail(wxString::Format("%s: a \"}\" without \"{\" (write \"}}\" for the brace itself)", Quoted(text)));
        if (c != '{') {
            result += c;
            ++index;
            continue;
        }
        // The first closing brace ends the placeholder, so its content, choice texts included,
        // cannot contain one.
        const size_t end = text.find('}', index + 1);
        if (end == wxString::npos)
            return Fail(wxString::Format("%s: a \"{\" without \"}\"", Quoted(text)));
        if (!ExpandPlaceholder(text.substr(index + 1, end - index - 1), result))
            return false;
        // Continues behind the placeholder in the source text; braces inside an inserted value are
        // not expanded again.
        index = end + 1;
    }
    return true;
}
