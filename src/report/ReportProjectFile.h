#pragma once
#include "report/ReportProject.h"

#include <wx/string.h>

#include <string>

// The project file format (docs/report-format.md): XML with a format
// version. Reading checks the structure and every size, so a project that
// reads is one the engine can lay out; expressions are checked when printing
// starts. Results are ReportCodes; `detail` says what is wrong.
class ReportProjectFile
{
public:
    static int Read(const wxString& path, ReportProject& project, wxString& detail);
    static int Parse(const std::string& bytes, ReportProject& project, wxString& detail);
    // The size checks alone (the designer checks before saving).
    static int Validate(const ReportProject& project, wxString& detail);

    static std::string Format(const ReportProject& project);
    // Replaces the file atomically.
    static bool Write(const wxString& path, const ReportProject& project);
};
