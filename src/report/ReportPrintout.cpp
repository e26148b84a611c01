#include "report/ReportPrintout.h"

#include "report/ReportRenderer.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/paper.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kMmPerInch = 25.4;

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
    // Millimetres of the page map to the paper one to one, from the paper's
    // corner, as in the PDF: the printer's resolution and where the paper
    // lies relative to the printable area come from the print framework. The DC keeps its own mapping untouched, so that a context
    // that follows it and one that does not start alike, in device pixels.
    dc->SetUserScale(1, 1);
    dc->SetDeviceOrigin(0, 0);
    dc->SetLogicalOrigin(0, 0);
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0)
        return false;
    const wxRect paper = GetPaperRectPixels();
    std::unique_ptr<wxGraphicsContext> own;
    wxGraphicsContext* gc = dc->GetGraphicsContext();
    if (!gc) {
        own.reset(wxGraphicsContext::CreateFromUnknownDC(*dc));
        gc = own.get();
        if (!gc)
            return false;
    }
    gc->PushState();
    gc->Translate(paper.x, paper.y);
    gc->Scale(ppiX / kMmPerInch, ppiY / kMmPerInch);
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
