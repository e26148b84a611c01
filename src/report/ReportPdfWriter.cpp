/*
 * Draws every page through ReportRenderer into one cairo PDF surface, scaling millimetres to
 * points. A failed surface or page ends the loop, but the surface is still finished and destroyed
 * before false is returned.
 */
#include "report/ReportPdfWriter.h"

#include "report/ReportRenderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/graphics.h>

#include <memory>

namespace {

// A point is 1/72 inch, so 210 mm become about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

} // namespace

bool ReportPdfWriter::Write(const wxString& path, const std::vector<ReportPage>& pages)
{
    if (pages.empty())
        return false;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.utf8_str(), pages.front().width * kPointsPerMm,
                                                        pages.front().height * kPointsPerMm);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    for (const ReportPage& page : pages) {
        if (!ok)
            break;
        cairo_pdf_surface_set_size(surface, page.width * kPointsPerMm, page.height * kPointsPerMm);
        cairo_t* cr = cairo_create(surface);
        {
            // The inner scope ends this context before the cairo context under it is checked and
            // destroyed.
            std::unique_ptr<wxGraphicsContext> gc(
                wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            gc->Scale(kPointsPerMm, kPointsPerMm);
            ReportRenderer(*gc).DrawPage(page);
        }
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_show_page(surface);
    }
    cairo_surface_finish(surface);
    // Finishing writes the remaining output, so the status is read once more afterwards.
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}
