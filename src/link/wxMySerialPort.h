#pragma once
#include "base/SerialDeviceMap.h"
#include "link/SerialDevice.h"

#include <wx/longlong.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>
#include <optional>

class wxConfigBase;
class wxMyProtocol;
class wxThread;
class WaitForRxThread;

// The one COM port of the system with its receive thread. The worker thread
// opens, writes, closes and attaches the protocol; the receive thread hands
// every received chunk to the attached protocol under the protocol lock.
class wxMySerialPort : public SerialDevice
{
public:
    wxMySerialPort();
    ~wxMySerialPort() override;

    // "Baud" (default "9600") and "Bits" (default "8N1") of group, applied
    // with SetLineSettings.
    bool ReadSettings(wxConfigBase* config, const wxString& group);
    // bits: data bits, parity letter N/O/E, stop bits ("8N1"). Each value is
    // stored as soon as it is checked, so a failure keeps what came before.
    bool SetLineSettings(long baud, const wxString& bits);
    // The settings' texts applied as far as they can be used: a baud rate
    // or a part of bits (data bits, parity, stop bits) that cannot is
    // replaced by its default ("Baud" 9600, "Bits" 8N1), and each
    // replacement gets a line (English, for the log) in the result.
    std::vector<wxString> SetLineSettingsOrDefaults(const wxString& baud, const wxString& bits);

    // name: a COM name as the operator types it ("com3", "5", "COM12"); the
    // device comes from the mapping handed over with SetDeviceMap, else from
    // the [SerialDevices] mapping of the global settings object.
    bool Open(const wxString& name);
    // The worker reads the mapping on the GUI thread and hands it over, so
    // that opening a port never touches the settings object.
    void SetDeviceMap(const SerialDeviceMap& map) { m_deviceMap = map; }
    // The COM name ("COM12") of name, and its number.
    static wxString MakeDeviceName(const wxString& name, int& number);
    bool Close();
    bool BytesAvailable();
    int Read(unsigned char* buf, int max);
    int Write(const unsigned char* buf, int len);

    // handler runs on the receive thread when the open line goes away (hung
    // up: an adapter pulled, the other end of a terminal closed). The line
    // stays lost, and the receive thread leaves it alone, until it is closed.
    void SetLineLostHandler(std::function<void()> handler);
    bool IsLineLost() const { return m_lineLost; }

    void SetProtocol(wxMyProtocol* protocol);
    void SetThread(wxThread* thread) { m_thread = thread; }
    wxThread* GetThread() const { return m_thread; }

    // Of the last successful Open; 0 / empty while closed.
    int GetPortNumber() const { return m_portNumber; }
    const wxString& GetPortName() const { return m_portName; }
    wxLongLong GetOpenTime() const { return m_openTime; }

private:
    friend class WaitForRxThread;

    // Receive thread, after the line woke it without data: true, and the
    // handler told, when the open line has failed.
    bool CheckLineLost();

    int m_portNumber = 0;
    wxString m_portName;
    wxLongLong m_openTime = 0;
    wxThread* m_thread = nullptr;

    std::atomic<bool> m_lineLost {false};

    // Also guards the line-lost handler, and makes Open, Close and the loss
    // of the line happen one after the other.
    std::mutex m_protocolMutex;
    std::function<void()> m_lineLostHandler;
    std::optional<SerialDeviceMap> m_deviceMap;
    wxMyProtocol* m_protocol = nullptr;
    WaitForRxThread* m_rxThread = nullptr;
};
