#include "WorkerSupport.h"

#include "app/MyApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

std::unique_ptr<nimbosim::Server> StartSimulator(const wxString& link)
{
    nimbosim::Options options;
    options.linkPath = link.utf8_string();
    auto server = std::make_unique<nimbosim::Server>(options);
    std::string error;
    if (!server->Open(error) || !server->Start())
        ADD_FAILURE() << "simulator: " << error;
    return server;
}

bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxGetApp().Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
