#pragma once
#include <wx/string.h>

#include <termios.h>

#include <condition_variable>
#include <mutex>

// A serial line on POSIX termios; opens real ttys and pseudo-terminals alike.
// One thread may wait for and read input while another opens, writes and
// closes: closing wakes the waiter and waits until it has let go of the line,
// so a descriptor is never closed (and its number reused) under a poll().
class SerialDevice
{
public:
    enum Parity { ParityNone = 0, ParityOdd = 1, ParityEven = 2 };
    enum class WaitResult { Ready, Idle };

    SerialDevice();
    virtual ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // The rates a line can be set to: 1200 ... 921600.
    static bool IsSupportedBaudRate(long baud);

    // Line settings; the next OpenDevice applies them.
    int GetBaudRate() const { return m_baudRate; }
    void SetBaudRate(int baud) { m_baudRate = baud; }
    int GetParity() const { return m_parity; }
    void SetParity(int parity) { m_parity = parity; }
    int GetDataBits() const { return m_dataBits; }
    void SetDataBits(int bits) { m_dataBits = bits; }
    int GetStopBits() const { return m_stopBits; }
    void SetStopBits(int bits) { m_stopBits = bits; }
    bool GetRtsCts() const { return m_rtsCts; }
    void SetRtsCts(bool on) { m_rtsCts = on; }
    bool GetXonXoff() const { return m_xonXoff; }
    void SetXonXoff(bool on) { m_xonXoff = on; }

    // Turns the stored settings into a raw, flow-control-free termios starting
    // from the line's current one; false for settings a line cannot take.
    bool MakeTermios(termios& tio) const;

    // Opens the line exclusively, raw, with the stored settings: 0, or
    // negative when the device is missing, in use or refuses the settings.
    int OpenDevice(const wxString& path);
    int CloseDevice();
    bool IsOpen() const;
    // 0 and the number of bytes in the driver's input queue, or -1.
    int QueryInputQueue(int& count);
    // Returns at once: the number of bytes read, 0 if none, -1 on error.
    int ReadBytes(void* buf, int len);
    // Blocks until every byte is handed to the driver: len, or -1.
    int WriteBytes(const void* buf, int len);

    // Blocks until the open line needs attention (input, hang-up, error): Ready;
    // or until WakeUp() or CloseDevice(): Idle. While closed, waits to be opened.
    WaitResult WaitForInput();
    // Blocks until WakeUp() or for at most timeoutMs (negative: no limit).
    void WaitForWakeUp(int timeoutMs);
    // Makes the current or next WaitForInput/WaitForWakeUp return.
    void WakeUp();

private:
    // Takes part in the line for one call; fails while closed or closing.
    int BeginUse();
    void EndUse();
    void SignalWakeFd();
    void DrainWakeFd();

    int m_baudRate = 19200;
    int m_parity = ParityNone;
    int m_dataBits = 8;
    int m_stopBits = 1;
    bool m_rtsCts = false;
    bool m_xonXoff = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_fd = -1;
    int m_users = 0;
    bool m_closing = false;
    bool m_wakePending = false;
    int m_wakeFd = -1;
};
