#pragma once
#include "report/ReportPage.h"

#include <wx/image.h>

class wxGraphicsContext;

// Draws laid-out pages. The one drawing code of the printer, the preview,
// the PDF file and the designer: the context's user unit must be one
// millimetre of the page.
class ReportRenderer
{
public:
    // The family of every report text; installed with the program's fonts.
    static constexpr const char* kFontFace = "DejaVu Sans";

    static void DrawPage(wxGraphicsContext& gc, const ReportPage& page);
    static void DrawItem(wxGraphicsContext& gc, const ReportDrawItem& item);
    // The page on white at the given resolution.
    static wxImage RenderImage(const ReportPage& page, double pixelsPerMm);

private:
    static void DrawText(wxGraphicsContext& gc, const ReportDrawItem& item);
    static void DrawImage(wxGraphicsContext& gc, const ReportDrawItem& item);
    static void DrawChart(wxGraphicsContext& gc, const ReportDrawItem& item);
};
