/*
 * Gives the end-to-end tests a private copy of the staged program and child processes whose
 * lifetime they control. ProgramFolder copies the needed parts of the stage into a temporary
 * directory, and Process spawns a program with its own HOME and output file. Reap() collects the
 * child's end once and keeps the exit code, while WaitForExit() repeats it through WaitUntil().
 */
#include "ProgramFolder.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// What the program needs of the stage folder; no settings, logs or data.
constexpr const char* kStaged[] = {"nimbocal", "Data.stg", "lang", "images", "Designs"};

} // namespace

ProgramFolder::ProgramFolder()
{
    const fs::path stage = NIMBO_STAGE_DIR;
    const fs::path prog = Dir().utf8_string();
    fs::create_directories(prog);
    fs::create_directories(Home().utf8_string());
    for (const char* name : kStaged)
        fs::copy(stage / name, prog / name, fs::copy_options::recursive);
}

void ProgramFolder::WriteSettings(const std::string& ini) const
{
    ASSERT_TRUE(WriteBytes(File("NimboCal.ini"), ini));
}

std::string ProgramFolder::Log() const
{
    return ReadBytes(File(wxDateTime::Now().Format("!Log-%Y-%m.txt")));
}

Process::Process(const wxString& program, const std::vector<std::string>& args, const wxString& home,
                 const wxString& outputFile)
{
    std::vector<std::string> env;
    // The inherited HOME is left out so that the one added below is the only entry.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("HOME=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("HOME=" + home.utf8_string());
    // These pointers lead into the strings of env, so they are taken only once env is complete;
    // adding to it later could move the strings.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program.utf8_string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = outputFile.utf8_string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier runs that share the file, as the repeated xdotool
    // calls do.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process()
{
    // An ended child was already waited for and its id may belong to another process, so it must
    // not be signalled here.
    if (Started() && !m_ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool Process::Reap()
{
    if (!Started())
        return false;
    if (m_ended)
        return true;
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_ended = true;
    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool Process::WaitForExit(int timeoutMs, int& exitCode)
{
    // On failure exitCode keeps the caller's value.
    if (!Started() || !WaitUntil(timeoutMs, [this] { return Reap(); }))
        return false;
    exitCode = m_exitCode;
    return true;
}

bool Process::IsRunning()
{
    return Started() && !Reap();
}

void Process::Signal(int signal) const
{
    if (Started())
        kill(m_pid, signal);
}

bool WaitUntil(int timeoutMs, const std::function<bool()>& condition)
{
    // The condition is tested before the time, so it runs at least once even with a time-out of 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
