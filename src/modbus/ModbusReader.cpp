/*
 * One thread takes requests from a queue, runs them on its own ModbusBus and hands each result to
 * the callback. The mutex guards the queue and the stop flag, but is released during the
 * transaction and the callback, so Submit does not wait for a slow device.
 */
#include "modbus/ModbusReader.h"

ModbusReader::ModbusReader(const wxString& devicePath, Callback callback)
    : m_path(devicePath), m_callback(std::move(callback))
{
    // Started in the body, when the mutex, queue and flag that Run uses are already constructed.
    m_thread = std::thread([this] { Run(); });
}

ModbusReader::~ModbusReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ModbusReader::Submit(const std::vector<Request>& requests)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.insert(m_queue.end(), requests.begin(), requests.end());
    }
    m_wake.notify_one();
}

void ModbusReader::Run()
{
    // The bus belongs to this thread alone, from its first open to its close.
    ModbusBus bus(m_path);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stop is tested before the queue, which is why waiting requests are dropped.
            if (m_stop)
                return;
            request = m_queue.front();
            m_queue.pop_front();
        }
        Result result;
        result.request = request;
        if (request.what == Request::IDENTITY)
            result.identity = bus.ReadIdentity(request.settings);
        else
            result.reading = bus.Read(request.settings);
        m_callback(result);
    }
}
