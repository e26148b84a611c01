/*
 * Couples a serial line to one protocol: settings texts are checked and stored for the next Open,
 * port names become device paths, and a receive thread that lives as long as the port delivers
 * input. m_protocolMutex is held during deliveries, open and close notices and the lost-line
 * handler, so these never overlap. None of them may therefore call Open, Close or SetProtocol on
 * this port, which lock the same non-recursive mutex.
 */
#include "link/wxMySerialPort.h"

#include "base/SettingKey.h"
#include "link/WaitForRxThread.h"
#include "link/wxMyProtocol.h"
#include "util/wxMyString.h"

#include <wx/config.h>
#include <wx/time.h>

#include <cstdlib>

wxMySerialPort::wxMySerialPort()
{
    // Started before a line is open; the thread waits for the first Open. If it cannot start,
    // m_rxThread stays null and the port delivers no input.
    m_rxThread = new WaitForRxThread(this);
    if (m_rxThread->Create() != wxTHREAD_NO_ERROR || m_rxThread->Run() != wxTHREAD_NO_ERROR) {
        delete m_rxThread;
        m_rxThread = nullptr;
    }
}

wxMySerialPort::~wxMySerialPort()
{
    Close();
    wxMyProtocol* protocol;
    {
        std::lock_guard<std::mutex> lock(m_protocolMutex);
        protocol = m_protocol;
    }
    // Called with the lock released, so that SetSerialPort can itself reach SetProtocol without
    // blocking on the mutex.
    if (protocol)
        protocol->SetSerialPort(nullptr);
    SetProtocol(nullptr);
    if (m_rxThread) {
        // The thread uses this port until Stop has joined it, so it must end before the port's
        // members go.
        m_rxThread->Stop();
        delete m_rxThread;
    }
}

bool wxMySerialPort::ReadSettings(wxConfigBase* config, const wxString& group)
{
    using SettingKeys::Baud;
    using SettingKeys::Bits;
    wxString baud = Baud.defaultText;
    wxString bits = Bits.defaultText;
    if (config) {
        // As the settings class reads: the group stays the current path.
        config->SetPath(group.StartsWith("/") ? group : "/" + group);
        config->Read(Baud.key, &baud, Baud.defaultText);
        config->Read(Bits.key, &bits, Bits.defaultText);
    }
    return SetLineSettings(Baud.ConvertLong(baud), bits);
}

bool wxMySerialPort::SetLineSettings(long baud, const wxString& bits)
{
    wxMyString upper(bits);
    upper.MakeUpperDE();
    if (upper.length() <= 2)
        return false;
    if (!IsSupportedBaudRate(baud))
        return false;
    // Each part is stored as soon as it passes; in 8N1 the characters are data bits, parity and
    // stop bits, and any after the third are ignored.
    SetBaudRate(static_cast<int>(baud));

    const wxUniChar parity = upper[1];
    if (parity == 'N')
        SetParity(ParityNone);
    else if (parity == 'O')
        SetParity(ParityOdd);
    else if (parity == 'E')
        SetParity(ParityEven);
    else
        return false;
    const wxUniChar data = upper[0];
    if (data < '5' || data > '8')
        return false;
    SetDataBits(static_cast<int>(data - '0'));
    const wxUniChar stop = upper[2];
    if (stop != '1' && stop != '2')
        return false;
    SetStopBits(static_cast<int>(stop - '0'));
    SetRtsCts(false);
    SetXonXoff(false);
    return true;
}

std::vector<wxString> wxMySerialPort::SetLineSettingsOrDefaults(const wxString& baudText, const wxString& bitsText)
{
    using SettingKeys::Baud;
    using SettingKeys::Bits;
    std::vector<wxString> notes;
    long baud = Baud.ConvertLong(baudText);
    if (!IsSupportedBaudRate(baud)) {
        baud = Baud.ConvertLong(Baud.defaultText);
        notes.push_back(wxString::Format("Setting %s=\"%s\" cannot be used; %ld used", Baud.key, baudText, baud));
    }
    const wxString fallback = Bits.defaultText;
    wxMyString bits(bitsText);
    bits.MakeUpperDE();
    if (bits.length() <= 2) {
        notes.push_back(
            wxString::Format("Setting %s=\"%s\" cannot be used; %s used", Bits.key, bitsText, fallback));
        bits = fallback;
    }
    const struct {
        const char* part;
        size_t index;
        const char* allowed;
    } parts[] = {{"data bits", 0, "5678"}, {"parity", 1, "NOE"}, {"stop bits", 2, "12"}};
    // Each character is replaced on its own: 9X1 keeps its stop bit, takes data bits and parity
    // from the default and yields two notes. The default text must itself hold three usable
    // characters.
    for (const auto& p : parts) {
        if (wxString(p.allowed).Find(bits[p.index]) == wxNOT_FOUND) {
            notes.push_back(wxString::Format("Setting %s=\"%s\": %s '%s' cannot be used; %s used", Bits.key,
                                             bitsText, p.part, wxString(bits[p.index]), wxString(fallback[p.index])));
            bits[p.index] = fallback[p.index];
        }
    }
    SetLineSettings(baud, bits);
    return notes;
}

wxString wxMySerialPort::MakeDeviceName(const wxString& name, int& number)
{
    wxMyString com(name);
    com.MakeUpperDE();
    if (!com.StartsWith("COM"))
        com.Prepend("COM");
    // The name 3 becomes COM3 with number 3; a name without digits after COM gives 0.
    number = std::atoi(com.Mid(3).mb_str());
    return com;
}

bool wxMySerialPort::Open(const wxString& name)
{
    int number = 0;
    const wxString com = MakeDeviceName(name, number);
    const wxString path = m_deviceMap ? m_deviceMap->DevicePath(com)
                                      : SerialDeviceMap::Read(wxConfigBase::Get(false)).DevicePath(com);
    // Held so that the open marker precedes the first delivery of the new line.
    std::lock_guard<std::mutex> lock(m_protocolMutex);
    if (OpenDevice(path) != 0)
        return false;
    m_portNumber = number;
    m_portName = name;
    m_openTime = wxGetLocalTimeMillis();
    if (m_protocol)
        m_protocol->OnSerPortOpen();
    return true;
}

bool wxMySerialPort::Close()
{
    // Held so that no delivery follows the close marker.
    std::lock_guard<std::mutex> lock(m_protocolMutex);
    if (m_protocol)
        m_protocol->OnSerPortClose();
    m_portNumber = 0;
    m_portName.clear();
    m_openTime = 0;
    // Waits until the receive thread has let go of the line. That thread waits for input without
    // holding m_protocolMutex, so the two cannot block each other here.
    const bool closed = CloseDevice() == 0;
    // The receive thread waits for this close; now it waits for the next open.
    if (m_lineLost.exchange(false))
        WakeUp();
    return closed;
}

void wxMySerialPort::SetLineLostHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_protocolMutex);
    m_lineLostHandler = std::move(handler);
}

bool wxMySerialPort::CheckLineLost()
{
    std::lock_guard<std::mutex> lock(m_protocolMutex);
    // Asked again under the lock: a close in between is no failure of the line.
    int queued = 0;
    if (!IsOpen() || QueryInputQueue(queued) == 0)
        return false;
    // The exchange lets only the first check after a loss call the handler; later ones just return
    // true until Close resets the flag.
    if (!m_lineLost.exchange(true) && m_lineLostHandler)
        m_lineLostHandler();
    return true;
}

bool wxMySerialPort::BytesAvailable()
{
    int queued = 0;
    // False both for an empty queue and for a failed query; the receive thread then asks
    // CheckLineLost which it was.
    return QueryInputQueue(queued) == 0 && queued > 0;
}

int wxMySerialPort::Read(unsigned char* buf, int max)
{
    return ReadBytes(buf, max);
}

int wxMySerialPort::Write(const unsigned char* buf, int len)
{
    return WriteBytes(buf, len);
}

void wxMySerialPort::SetProtocol(wxMyProtocol* protocol)
{
    {
        std::lock_guard<std::mutex> lock(m_protocolMutex);
        // The old protocol gets its close notice before the new one gets its open notice; setting
        // the same one again sends neither. Deliveries run under this lock, so the old protocol
        // gets none after SetProtocol returns.
        if (m_protocol && m_protocol != protocol && IsOpen())
            m_protocol->OnSerPortClose();
        if (protocol && protocol != m_protocol && IsOpen())
            protocol->OnSerPortOpen();
        m_protocol = protocol;
    }
    // Bytes may be waiting in the driver for a protocol.
    if (protocol)
        WakeUp();
}
