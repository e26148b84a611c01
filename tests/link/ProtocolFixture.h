#pragma once
#include "LinkFixture.h"
#include "link/wxMySerialPort.h"

// Port and protocol set up as the worker does: receive events off, port
// opened, protocol in plain mode with the 500 ms gap, attached last.
template <class Protocol>
class ProtocolFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(port.Open("COM3"));
        protocol.SetSerialPort(&port);
        protocol.SetAddressedMode(false);
        protocol.SetRxGapTimeout(500);
        port.SetProtocol(&protocol);
    }

    wxMySerialPort port;
    Protocol protocol;
};
