#pragma once
#include <wx/string.h>

// One drawing object of a report area. Positions and sizes are millimetres
// from the top left corner of the area the object belongs to; texts are
// templates in which "{...}" inserts a variable, a field or the value of an
// expression (ReportEvaluator).
struct ReportObject
{
    enum class Kind { Text, Line, Rect, Image, Chart };
    enum class Align { Left, Center, Right };
    // On which pages an object of the page header is drawn.
    enum class Pages { All, First, Following };

    Kind kind = Kind::Text;
    double x = 0;
    double y = 0;
    double width = 40;
    double height = 6;
    // Drawn only when this expression is true; empty: always.
    wxString condition;
    Pages pages = Pages::All;

    // Text: the template. Chart: its title.
    wxString text;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    // "#RRGGBB".
    wxString colour = "#000000";

    // A text of the area after the table that needs more room than its box
    // takes it: the objects below it move down and a frame around it grows
    // with it.
    bool grow = false;

    // Line, rectangle and chart frame.
    double lineWidth = 0.3;
    // Rectangle fill; empty: none.
    wxString fill;

    // Image: the file, relative to the project's folder unless absolute.
    wxString file;

    // Chart: expressions over the table's fields, evaluated for every table
    // line printed while `series` is true; the band is the allowed deviation
    // around zero deviation.
    wxString series;
    wxString xValue;
    wxString yValue;
    wxString band;
    wxString xLabel;
    wxString yLabel;

    bool operator==(const ReportObject&) const = default;
};
