#pragma once
#include <wx/object.h>

#include <atomic>

class wxMySerialPort;
class wxThread;

// Base of the device protocols: the port it writes to, the owning worker
// thread and the abort flag of a waiting transaction. OnReceive is called on
// the port's receive thread; everything else on the worker thread, except
// Abort, which any thread may call.
class wxMyProtocol : public wxObject
{
    wxDECLARE_DYNAMIC_CLASS(wxMyProtocol);

public:
    wxMyProtocol() = default;
    // Derived classes call Close() in their own destructor, so that the port
    // stops delivering before their members go.
    ~wxMyProtocol() override;
    wxMyProtocol(const wxMyProtocol&) = delete;
    wxMyProtocol& operator=(const wxMyProtocol&) = delete;

    // Once: aborts, detaches from the port and forgets it.
    virtual void Close();
    virtual bool OnReceive(const unsigned char* data, int count);
    virtual bool OnSerPortOpen();
    virtual bool OnSerPortClose();
    virtual void Abort();
    virtual void ClearAbort();
    virtual bool IsAborted() const;
    virtual void SetSerialPort(wxMySerialPort* port);
    virtual wxMySerialPort* GetSerialPort() const;
    virtual void SetThread(wxThread* thread);
    wxThread* GetThread() const { return m_thread; }

private:
    std::atomic<bool> m_aborted {false};
    bool m_closed = false;
    wxMySerialPort* m_port = nullptr;
    wxThread* m_thread = nullptr;
};
