#pragma once
#include "TempDir.h"

#include <wx/string.h>

#include <sys/types.h>

#include <vector>

// A CUPS scheduler of the test's own with raw queues: the print framework
// prints to them as to real printers (by name, no dialog), and every job's
// document is kept as the framework sent it (a PDF from GTK). The scheduler
// listens only on a socket in its own folder; this process and the tools it
// starts talk to it while the queue lives.
class CupsQueue
{
public:
    // `defaultPrinter`, when given, is made the system's default.
    explicit CupsQueue(const std::vector<wxString>& printers, const wxString& defaultPrinter = wxString());
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // Empty once the scheduler runs with the queue; else what failed.
    const wxString& GetError() const { return m_error; }
    struct Document
    {
        wxString printer;
        wxString path;
    };
    // The documents of the jobs the queues have done, oldest first; waits up
    // to a few seconds for at least `count` of them.
    std::vector<Document> Documents(size_t count) const;

private:
    bool Start(const std::vector<wxString>& printers, const wxString& defaultPrinter);

    TempDir m_dir;
    pid_t m_scheduler = -1;
    wxString m_error;
};
