#include "files/UnfinishedRuns.h"

#include "files/MeasDocumentFile.h"

#include <wx/dir.h>
#include <wx/filefn.h>

#include <algorithm>

std::vector<wxString> FindUnfinishedRuns(const wxString& folder)
{
    std::vector<wxString> unfinished;
    if (!wxDirExists(folder))
        return unfinished;
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths, kMeasurementFileExtension, wxDIR_FILES);
    for (const wxString& path : paths) {
        MeasDocument document;
        // A configuration saved before any run has no start either.
        // A run ended early on purpose says why; only one that stopped
        // with the program is unfinished.
        if (ReadMeasDocument(path, document) && document.DateTimeStart.IsValid() && !document.DateTimeEnd.IsValid()
            && document.EndReason.empty())
            unfinished.push_back(path);
    }
    std::ranges::sort(unfinished);
    return unfinished;
}
