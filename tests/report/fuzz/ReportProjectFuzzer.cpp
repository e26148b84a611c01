// libFuzzer target of the project file reader: any bytes give a code and
// never a crash, and a project that reads writes back to the same project.
#include "report/ReportCodes.h"
#include "report/ReportProjectFile.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxInitialize();
    // The reader reports through its codes; nothing may pop up or print.
    delete wxLog::SetActiveTarget(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReportProject project;
    wxString detail;
    const int code = ReportProjectFile::Parse(bytes, project, detail);
    if (code == ReportCodes::Ok) {
        ReportProject again;
        if (ReportProjectFile::Parse(ReportProjectFile::Format(project), again, detail) != ReportCodes::Ok ||
            !(again == project))
            std::abort();
    } else if (code >= 0 || detail.empty()) {
        std::abort();
    }
    return 0;
}
