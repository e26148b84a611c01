/*
 * Appends each log line to the file named by the application's pattern; without a wxMyApp object
 * or with an empty pattern the line is dropped.
 */
#include "base/MyLogStderr.h"

#include "base/wxMyApp.h"

void MyLogStderr::WriteLine(const wxString& line)
{
    const auto* app = wxMyApp::Current();
    if (!app || app->GetLogFileNamePattern().empty())
        return;
    wxString path = app->GetLogFileNamePattern();
    if (wxMyApp::GetDirOfPath(path).empty())
        path = wxMyApp::GetProgramDir() + "/" + path;
    wxMyApp::AppendTextToFile(path, line + "\n", "a");
}

void MyLogStderr::DoLogText(const wxString& msg)
{
    WriteLine(msg);
}
