#pragma once
#include "TempDir.h"

#include <wx/string.h>

#include <sys/types.h>

#include <vector>

// A CUPS scheduler of the test's own with one raw queue: the print framework
// prints to it as to a real printer (by name, no dialog), and every job's
// document is kept as the framework sent it (a PDF from GTK). The scheduler
// listens only on a socket in its own folder; this process and the tools it
// starts talk to it while the queue lives.
class CupsQueue
{
public:
    explicit CupsQueue(const wxString& printer);
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // Empty once the scheduler runs with the queue; else what failed.
    const wxString& GetError() const { return m_error; }
    // The documents of the jobs received so far, oldest first; waits up to
    // a few seconds for at least `count` of them.
    std::vector<wxString> Documents(size_t count) const;

private:
    bool Start(const wxString& printer);

    TempDir m_dir;
    wxString m_printer;
    pid_t m_scheduler = -1;
    wxString m_error;
};
