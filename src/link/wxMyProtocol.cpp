/*
 * Holds the link between a device protocol and its port; the receive and port hooks here accept
 * without acting, and Close ends the link for good.
 */
#include "link/wxMyProtocol.h"

#include "link/wxMySerialPort.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxMyProtocol, wxObject);

wxMyProtocol::~wxMyProtocol()
{
    Close();
}

void wxMyProtocol::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    Abort();
    // SetProtocol takes the port's protocol lock, so a running OnReceive finishes before the port
    // pointer is forgotten.
    if (m_port)
        m_port->SetProtocol(nullptr);
    SetSerialPort(nullptr);
}

bool wxMyProtocol::OnReceive(const unsigned char*, int)
{
    return true;
}

bool wxMyProtocol::OnSerPortOpen()
{
    return true;
}

bool wxMyProtocol::OnSerPortClose()
{
    return true;
}

void wxMyProtocol::Abort()
{
    m_aborted = true;
}

void wxMyProtocol::ClearAbort()
{
    m_aborted = false;
}

bool wxMyProtocol::IsAborted() const
{
    return m_aborted;
}

void wxMyProtocol::SetSerialPort(wxMySerialPort* port)
{
    m_port = port;
}

wxMySerialPort* wxMyProtocol::GetSerialPort() const
{
    return m_port;
}

void wxMyProtocol::SetThread(wxThread* thread)
{
    m_thread = thread;
}
