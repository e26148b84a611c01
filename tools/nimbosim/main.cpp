/*
 * Parses the command line, opens the server, prints the slave path and serves on this thread until
 * SIGTERM or SIGINT. Bad arguments exit with 2, a failed Open with 1.
 */
#include "nimbosim/Server.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<nimbosim::Server*> g_server{nullptr};
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int)
{
    g_signalled = 1;
    if (nimbosim::Server* server = g_server.load())
        server->RequestStop();
}

} // namespace

int main(int argc, char** argv)
{
    nimbosim::Options options;
    std::string error;
    if (!nimbosim::Options::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "nimbosim: %s\n%s", error.c_str(), nimbosim::Options::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(nimbosim::Options::Usage(), stdout);
        return 0;
    }

    // Handlers first: a signal during start-up still ends with the link removed.
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    nimbosim::Server server(options);
    if (!server.Open(error)) {
        std::fprintf(stderr, "nimbosim: %s\n", error.c_str());
        return 1;
    }
    g_server = &server;
    // Catches a signal that came before g_server was set, when OnSignal could only leave the flag.
    if (g_signalled) {
        g_server = nullptr;
        return 0;
    }

    std::printf("%s\n", server.SlavePath().c_str());
    // Flushed because Run blocks, and a reader on a pipe needs the path now.
    std::fflush(stdout);
    server.Run();
    // A late signal must not reach the server once it is being destroyed.
    g_server = nullptr;
    return 0;
}
