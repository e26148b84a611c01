#pragma once
#include "report/ReportPage.h"

#include <wx/print.h>

#include <memory>
#include <vector>

// Laid-out pages as a printout, for the printer and the preview frame.
class ReportPrintout : public wxPrintout
{
public:
    using Pages = std::shared_ptr<const std::vector<ReportPage>>;

    ReportPrintout(const wxString& title, Pages pages);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    // The paper of the first page for the platform's print data.
    static void SetPaper(wxPrintData& data, const ReportPage& page);

private:
    Pages m_pages;
};
