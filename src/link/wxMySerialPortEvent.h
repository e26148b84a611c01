#pragma once
#include <wx/event.h>

class wxMySerialPort;

// Posted by the receive thread to the application object after it found data.
class wxMySerialPortEvent : public wxNotifyEvent
{
public:
    enum Kind { KindDataReceived = 1 };

    wxMySerialPortEvent(int kind = 0, wxMySerialPort* port = nullptr);
    wxEvent* Clone() const override { return new wxMySerialPortEvent(*this); }

    int GetKind() const { return m_kind; }
    wxMySerialPort* GetPort() const { return m_port; }

private:
    int m_kind;
    wxMySerialPort* m_port;
};

wxDECLARE_EVENT(wxEVT_MY_SERIAL_PORT, wxMySerialPortEvent);
