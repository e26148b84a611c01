#include "nimbosim/Server.h"

#include <csignal>
#include <cstdio>

namespace {

nimbosim::Server* g_server = nullptr;

void OnSignal(int)
{
    if (g_server)
        g_server->RequestStop();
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

    nimbosim::Server server(options);
    if (!server.Open(error)) {
        std::fprintf(stderr, "nimbosim: %s\n", error.c_str());
        return 1;
    }
    g_server = &server;
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", server.SlavePath().c_str());
    std::fflush(stdout);
    server.Run();
    g_server = nullptr;
    return 0;
}
