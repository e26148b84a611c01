/*
 * Hands laid-out pages to the wxWidgets print framework, which counts pages from 1. For each page
 * the DC is fitted to the paper, a graphics context carrying that mapping is obtained, and the
 * renderer draws on it in millimetres. SetPaper separately derives orientation and paper size from
 * a page.
 */
#include "report/ReportPrintout.h"

#include "report/ReportRenderer.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/paper.h>

#include <cmath>
#include <memory>

namespace {

// The page is mapped in tenths of a millimetre, which the DC's integer
// coordinates can still place precisely.
constexpr double kUnitsPerMm = 10;

} // namespace

ReportPrintout::ReportPrintout(const wxString& title, Pages pages) : wxPrintout(title), m_pages(std::move(pages)) {}

bool ReportPrintout::HasPage(int page)
{
    return page >= 1 && page <= static_cast<int>(m_pages->size());
}

void ReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = static_cast<int>(m_pages->size());
}

bool ReportPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    const ReportPage& content = (*m_pages)[page - 1];
    // A page of 210 x 297 mm is 2100 x 2970 units. The mapping must be set before the context is
    // fetched or its scale is read below.
    FitThisSizeToPaper(wxSize(static_cast<int>(std::lround(content.width * kUnitsPerMm)),
                              static_cast<int>(std::lround(content.height * kUnitsPerMm))));
    // The DC's context follows its mapping; a DC without one gets a context
    // of its own with the mapping applied by hand.
    std::unique_ptr<wxGraphicsContext> own;
    wxGraphicsContext* gc = dc->GetGraphicsContext();
    if (!gc) {
        own.reset(wxGraphicsContext::CreateFromUnknownDC(*dc));
        gc = own.get();
        if (!gc)
            return false;
        double scaleX = 1;
        double scaleY = 1;
        dc->GetUserScale(&scaleX, &scaleY);
        const wxPoint origin = dc->GetDeviceOrigin();
        // The origin is in device units, so it is applied before the scale; the other way round it
        // would be scaled too.
        gc->Translate(origin.x, origin.y);
        gc->Scale(scaleX, scaleY);
    }
    // The context may belong to the DC, so its transformation is restored after drawing.
    gc->PushState();
    gc->Scale(kUnitsPerMm, kUnitsPerMm);
    ReportRenderer(*gc).DrawPage(content);
    gc->PopState();
    return true;
}

// The paper is described upright and turned by the orientation: 297 x 210 mm becomes 210 x 297
// with wxLANDSCAPE.
void ReportPrintout::SetPaper(wxPrintData& data, const ReportPage& page)
{
    const bool landscape = page.width > page.height;
    const wxSize size(static_cast<int>(std::lround(landscape ? page.height : page.width)),
                      static_cast<int>(std::lround(landscape ? page.width : page.height)));
    data.SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT);
    // The database measures in tenths of a millimetre, the print data in whole ones. A size
    // without a match is set as custom paper.
    const wxPaperSize known = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->GetSize(size * 10) : wxPAPER_NONE;
    data.SetPaperId(known);
    if (known == wxPAPER_NONE)
        data.SetPaperSize(size);
}
