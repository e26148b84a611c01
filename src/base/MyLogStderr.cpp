/*
 * Appends finished log lines to the log file, with DoLogText and direct callers meeting in
 * WriteLine. Without an application object or a file name pattern the line is dropped.
 */
#include "base/MyLogStderr.h"

#include "base/wxMyApp.h"
#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "base/PathNames.h"

void MyLogStderr::WriteLine(const wxString& line)
{
    const auto* app = wxMyApp::Current();
    if (!app || app->GetLogFileNamePattern().empty())
        return;
    wxString path = app->GetLogFileNamePattern();
    if (PathNames::GetDirOfPath(path).empty())
        path = ProgramPaths::GetProgramDir() + "/" + path;
    TextFiles::AppendTextToFile(path, line + "\n", "a");
}

void MyLogStderr::DoLogText(const wxString& msg)
{
    WriteLine(msg);
}
