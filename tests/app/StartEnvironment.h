#pragma once
#include <wx/filefn.h>
#include <wx/string.h>

#include <cstdlib>
#include <string>

// The environment variable and working folder the start steps change,
// restored when the test ends.
class StartEnvironment
{
public:
    explicit StartEnvironment(const wxString& home) : m_cwd(wxGetCwd())
    {
        if (const char* old = std::getenv("HOME"))
            m_home = old;
        ::setenv("HOME", home.utf8_str(), 1);
    }
    ~StartEnvironment()
    {
        ::setenv("HOME", m_home.c_str(), 1);
        wxSetWorkingDirectory(m_cwd);
    }
    StartEnvironment(const StartEnvironment&) = delete;
    StartEnvironment& operator=(const StartEnvironment&) = delete;

private:
    wxString m_cwd;
    std::string m_home;
};
