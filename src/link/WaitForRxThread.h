#pragma once
#include <wx/thread.h>

#include <atomic>

class wxMySerialPort;

// The port's receive thread: blocks until the line has data, then hands each
// chunk of at most 256 bytes to the attached protocol.
class WaitForRxThread : public wxThread
{
public:
    explicit WaitForRxThread(wxMySerialPort* port);

    // Ends the loop and joins the thread.
    void Stop();

protected:
    ExitCode Entry() override;

private:
    wxMySerialPort* m_port;
    std::atomic<bool> m_stopRequested {false};
};
