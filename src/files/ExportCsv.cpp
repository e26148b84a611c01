/*
 * Runs read, write and open in that order and leaves at the first failure with its text, so the
 * opener is called only with the path of a CSV that was just written.
 */
#include "files/ExportCsv.h"

#include "base/wxMyApp.h"
#include "files/CsvExport.h"
#include "files/MeasDocumentFile.h"

#include <wx/intl.h>

void OpenExportedFile(const wxString& csvPath)
{
    wxMyApp::OpenWithAssociatedProgram(csvPath, false);
}

wxString ExportCsv(const wxString& measPath, const CsvOpener& open)
{
    const wxString csvPath = CsvExport::CsvPath(measPath);
    MeasDocument document;
    wxString refusal;
    if (!ReadMeasDocument(measPath, document, &refusal))
        return refusal;
    wxString reason;
    if (!CsvExport::Write(csvPath, document, reason))
        return wxString::Format(_("Schreiben der Export-Datei fehlgeschlagen!\n\n%s\n%s"), csvPath, reason);
    open(csvPath);
    return wxString();
}
