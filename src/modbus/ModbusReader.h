#pragma once
#include "modbus/ModbusBus.h"
#include "modbus/ModbusSettings.h"

#include <wx/string.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The thread that reads the devices of one serial port: requests wait in a
// queue and are read one after another, each answered through the callback
// on this thread. The calibrator's worker is never involved.
class ModbusReader
{
public:
    struct Request
    {
        enum What { READING, IDENTITY };
        What what = READING;
        // The candidate's index, handed back with the result.
        int index = -1;
        ModbusSettings settings;
    };

    struct Result
    {
        Request request;
        ModbusBus::Reading reading;
        ModbusBus::Identity identity;
    };

    using Callback = std::function<void(const Result&)>;

    ModbusReader(const wxString& devicePath, Callback callback);
    // Finishes the transaction on the line; requests still waiting are dropped.
    ~ModbusReader();
    ModbusReader(const ModbusReader&) = delete;
    ModbusReader& operator=(const ModbusReader&) = delete;

    void Submit(const std::vector<Request>& requests);
    const wxString& DevicePath() const { return m_path; }

private:
    void Run();

    const wxString m_path;
    Callback m_callback;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
