#include "CupsQueue.h"

#include <cups/cups.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(50);

const char* const kSchedulerConf = "Listen %s/cups.sock\n"
                                   "LogLevel warn\n"
                                   "WebInterface No\n"
                                   "Browsing No\n"
                                   "PreserveJobFiles Yes\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";

const char* const kFilesConf = "ServerRoot %s\n"
                               "RequestRoot %s/spool\n"
                               "CacheDir %s/cache\n"
                               "StateDir %s/state\n"
                               "ErrorLog %s/error_log\n"
                               "AccessLog %s/access_log\n"
                               "PageLog %s/page_log\n";

int RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CupsQueue::CupsQueue(const wxString& printer) : m_printer(printer)
{
    if (!Start(printer) && m_error.empty())
        m_error = "the scheduler did not start";
}

bool CupsQueue::Start(const wxString& printer)
{
    const wxString root = m_dir.Path();
    chmod(root.utf8_str(), 0755);
    for (const char* sub : {"spool", "cache", "state"})
        wxFileName::Mkdir(root + "/" + sub);
    const std::string path = root.utf8_string();
    const char* p = path.c_str();
    if (!WriteBytes(m_dir.File("cupsd.conf"), wxString::Format(kSchedulerConf, p).utf8_string()) ||
        !WriteBytes(m_dir.File("cups-files.conf"), wxString::Format(kFilesConf, p, p, p, p, p, p, p).utf8_string())) {
        m_error = "the scheduler's configuration could not be written";
        return false;
    }
    const std::string socket = path + "/cups.sock";
    // The tools started here read the variable, this process's CUPS library
    // (and GTK's printing through it) the server set for it.
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(socket.c_str());

    const std::string conf = path + "/cupsd.conf";
    const std::string files = path + "/cups-files.conf";
    std::vector<char*> argv = {const_cast<char*>("cupsd"), const_cast<char*>("-f"), const_cast<char*>("-c"),
                               const_cast<char*>(conf.c_str()), const_cast<char*>("-s"),
                               const_cast<char*>(files.c_str()), nullptr};
    if (posix_spawnp(&m_scheduler, "cupsd", nullptr, nullptr, argv.data(), environ) != 0) {
        m_scheduler = -1;
        m_error = "cupsd could not be started (is cups-daemon installed?)";
        return false;
    }
    // The queue is added once the scheduler answers.
    const std::vector<std::string> add = {"lpadmin", "-p", printer.utf8_string(), "-E", "-v", "file:///dev/null",
                                          "-m", "raw"};
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(m_scheduler, nullptr, WNOHANG) == m_scheduler) {
            m_scheduler = -1;
            m_error = "cupsd ended at its start, see " + m_dir.File("error_log");
            return false;
        }
        if (wxFileName::Exists(wxString::FromUTF8(socket)) && RunTool(add) == 0)
            return true;
        std::this_thread::sleep_for(kPoll);
    }
    m_error = "lpadmin could not add the queue";
    return false;
}

CupsQueue::~CupsQueue()
{
    if (m_scheduler > 0) {
        kill(m_scheduler, SIGTERM);
        waitpid(m_scheduler, nullptr, 0);
    }
    cupsSetServer(nullptr);
    unsetenv("CUPS_SERVER");
}

std::vector<wxString> CupsQueue::Documents(size_t count) const
{
    std::vector<wxString> documents;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    do {
        documents.clear();
        // A document counts once its job is done: then it is whole.
        cups_job_t* jobs = nullptr;
        const int done = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_printer.utf8_str(), 0, CUPS_WHICHJOBS_COMPLETED);
        cupsFreeJobs(done, jobs);
        if (done < static_cast<int>(count)) {
            std::this_thread::sleep_for(kPoll);
            continue;
        }
        wxArrayString files;
        // A job's documents are d<job>-<document> in the spool folder.
        wxDir::GetAllFiles(m_dir.File("spool"), &files, "d*-001", wxDIR_FILES);
        std::sort(files.begin(), files.end());
        documents.assign(files.begin(), files.end());
        if (documents.size() >= count)
            break;
        std::this_thread::sleep_for(kPoll);
    } while (std::chrono::steady_clock::now() < until);
    return documents;
}
