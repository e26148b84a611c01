#include "CupsQueue.h"

#include <cups/cups.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
                               "PageLog %s/page_log\n"
                               "Printcap %s/printcap\n";

int RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Only the exit status counts; the tools' chatter stays out of the
    // test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CupsQueue::CupsQueue(const std::vector<wxString>& printers, const wxString& defaultPrinter)
{
    if (!Start(printers, defaultPrinter) && m_error.empty())
        m_error = "the scheduler did not start";
}

bool CupsQueue::Start(const std::vector<wxString>& printers, const wxString& defaultPrinter)
{
    const wxString root = m_dir.Path();
    chmod(root.utf8_str(), 0755);
    for (const char* sub : {"spool", "cache", "state"})
        wxFileName::Mkdir(root + "/" + sub);
    const std::string path = root.utf8_string();
    const char* p = path.c_str();
    if (!WriteBytes(m_dir.File("cupsd.conf"), wxString::Format(kSchedulerConf, p).utf8_string()) ||
        !WriteBytes(m_dir.File("cups-files.conf"), wxString::Format(kFilesConf, p, p, p, p, p, p, p, p).utf8_string())) {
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
    m_scheduler = fork();
    if (m_scheduler == 0) {
        // The scheduler ends with the test process, also when that one
        // crashes, and holds none of its output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_scheduler < 0) {
        m_error = "cupsd could not be started";
        return false;
    }
    // The queues are added once the scheduler answers.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (const wxString& printer : printers) {
        const std::vector<std::string> add = {"lpadmin", "-p", printer.utf8_string(), "-E", "-v", "file:///dev/null",
                                              "-m", "raw"};
        while (RunTool(add) != 0) {
            if (waitpid(m_scheduler, nullptr, WNOHANG) == m_scheduler) {
                m_scheduler = -1;
                m_error = "cupsd did not start (is cups-daemon installed?), see " + m_dir.File("error_log");
                return false;
            }
            if (std::chrono::steady_clock::now() > until) {
                m_error = "lpadmin could not add the queue " + printer;
                return false;
            }
            std::this_thread::sleep_for(kPoll);
        }
    }
    if (!defaultPrinter.empty() && RunTool({"lpadmin", "-d", defaultPrinter.utf8_string()}) != 0) {
        m_error = "lpadmin could not make " + defaultPrinter + " the default";
        return false;
    }
    return true;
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

std::vector<CupsQueue::Document> CupsQueue::Documents(size_t count) const
{
    std::vector<Document> documents;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        // A done job's document is whole; the spool keeps it as
        // d<job>-<document>.
        cups_job_t* jobs = nullptr;
        const int done = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_COMPLETED);
        documents.clear();
        for (int index = 0; index < done; ++index)
            documents.push_back({wxString::FromUTF8(jobs[index].dest),
                                 m_dir.File(wxString::Format("spool/d%05d-001", jobs[index].id))});
        cupsFreeJobs(done, jobs);
        if (documents.size() >= count || std::chrono::steady_clock::now() > until)
            break;
        std::this_thread::sleep_for(kPoll);
    }
    std::sort(documents.begin(), documents.end(),
              [](const Document& a, const Document& b) { return a.path < b.path; });
    return documents;
}
