#pragma once
#include "TempDir.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A fresh copy of the staged program folder with a home folder of its own,
// so that runs in parallel meet neither each other's single-instance lock
// nor their settings and logs.
class ProgramFolder
{
public:
    ProgramFolder();

    wxString Dir() const { return m_dir.File("prog"); }
    wxString Home() const { return m_dir.File("home"); }
    wxString File(const wxString& name) const { return Dir() + "/" + name; }

    void WriteSettings(const std::string& ini) const;
    // The current month's log file.
    std::string Log() const;

private:
    TempDir m_dir;
};

// A child process with HOME set to the program folder's home; killed when
// still running at destruction.
class Process
{
public:
    Process(const wxString& program, const std::vector<std::string>& args, const wxString& home,
            const wxString& outputFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits up to the time-out for the end; the exit status on success.
    bool WaitForExit(int timeoutMs, int& exitCode);
    bool IsRunning();
    void Signal(int signal) const;

private:
    // True once the process has ended (and was waited for).
    bool Reap();

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
};

// Polls the condition every 50 ms until it holds or the time-out passes.
bool WaitUntil(int timeoutMs, const std::function<bool()>& condition);
