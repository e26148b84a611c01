/*
 * An event of one registered type, carrying a kind and a port pointer.
 */
#include "link/wxMySerialPortEvent.h"

wxDEFINE_EVENT(wxEVT_MY_SERIAL_PORT, wxMySerialPortEvent);

wxMySerialPortEvent::wxMySerialPortEvent(int kind, wxMySerialPort* port)
    : wxNotifyEvent(wxEVT_MY_SERIAL_PORT)
    , m_kind(kind)
    , m_port(port)
{
}
