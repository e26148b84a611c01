#include "link/WaitForRxThread.h"

#include "link/wxMyProtocol.h"
#include "link/wxMySerialPort.h"

#include <mutex>

namespace {
// Pause on a line that reports readiness without data but is not lost,
// which would otherwise wake the loop without end.
constexpr int kFaultPauseMs = 10;
constexpr int kChunkSize = 256;
}

WaitForRxThread::WaitForRxThread(wxMySerialPort* port)
    : wxThread(wxTHREAD_JOINABLE)
    , m_port(port)
{
}

void WaitForRxThread::Stop()
{
    m_stopRequested = true;
    m_port->WakeUp();
    Wait();
}

wxThread::ExitCode WaitForRxThread::Entry()
{
    SetNameForCurrent("NimboRx");
    unsigned char buf[kChunkSize];
    while (!m_stopRequested && !TestDestroy()) {
        if (m_port->WaitForInput() != SerialDevice::WaitResult::Ready)
            continue;
        if (!m_port->BytesAvailable()) {
            // A lost line would wake the poll without end; it waits to be closed.
            m_port->WaitForWakeUp(m_port->CheckLineLost() ? -1 : kFaultPauseMs);
            continue;
        }
        bool delivered = false;
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(m_port->m_protocolMutex);
            if (wxMyProtocol* protocol = m_port->m_protocol) {
                count = m_port->Read(buf, kChunkSize);
                if (count != 0)
                    protocol->OnReceive(buf, count);
                delivered = true;
            }
        }
        if (!delivered)
            m_port->WaitForWakeUp(-1); // the bytes wait in the driver until a protocol is attached
        else if (count < 0)
            m_port->WaitForWakeUp(kFaultPauseMs);
    }
    return nullptr;
}
