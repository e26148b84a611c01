#pragma once
#include "report/ReportArea.h"
#include "report/ReportTable.h"

#include <optional>
#include <vector>

// A report project: the page, its header and footer, the table (list
// projects) and the area after the table. Sizes in millimetres; areas are
// placed inside the margins, the header at the top, the footer at the
// bottom, the table between them and the area after the table right below
// the table's last line.
struct ReportProject
{
    // The newest format version this engine reads and the one it writes.
    static constexpr int kFormatVersion = 1;

    double pageWidth = 210;
    double pageHeight = 297;
    double marginLeft = 20;
    double marginTop = 15;
    double marginRight = 15;
    double marginBottom = 15;

    ReportArea header;
    ReportArea footer;
    std::optional<ReportTable> table;
    ReportArea after;
    // The file's comments before its root element, kept through a save.
    std::vector<wxString> comments;

    double PrintableWidth() const { return pageWidth - marginLeft - marginRight; }
    // Where the table starts and ends on a page, from the page's top edge.
    double TableTop(bool firstPage) const { return marginTop + (firstPage ? header.firstHeight : header.height); }
    double TableBottom() const { return pageHeight - marginBottom - footer.height; }

    bool operator==(const ReportProject&) const = default;
};
