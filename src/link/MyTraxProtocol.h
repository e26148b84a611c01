#pragma once
#include "link/LineFaults.h"
#include "link/TraxFrameRing.h"
#include "link/wxMyProtocol.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

// The Trax frame layer: frames of [address,] command, length, data and an
// additive checksum; the receive ring fed by the port's receive thread; one
// request/answer transaction at a time on the worker thread; the trace log.
class MyTraxProtocol : public wxMyProtocol
{
    wxDECLARE_DYNAMIC_CLASS(MyTraxProtocol);

public:
    static constexpr int kMaxDataLen = 255;
    // Size of the answer buffers callers pass to Transact.
    static constexpr int kAnswerSize = 256;

    MyTraxProtocol() = default;
    ~MyTraxProtocol() override;

    // Sends the request and waits timeoutMs for the answer with the same
    // command, sending again up to retries times. data may be null (no data).
    // On success answerLen is the answer's data length and answer, if not
    // null, holds its data.
    bool Transact(unsigned char cmd, const unsigned char* data, int len, unsigned char* answer,
                  int& answerLen, int timeoutMs, int retries);

    // Receive thread: drops a stale partial answer after a gap, then stores
    // what fits into the ring.
    bool OnReceive(const unsigned char* data, int count) override;
    // The line faults since the last call; resets them. Any thread.
    LineFaults TakeLineFaults();
    void ClearSCIRxBuf();
    // Moves the ring's head to the next complete frame with a good checksum.
    bool IsValidFrame();
    // IsValidFrame, then copies the frame into the last-frame fields; with
    // consume the frame leaves the ring.
    bool ParseTraxFrame(bool consume);

    // 0 switches the gap rule off.
    void SetRxGapTimeout(int ms);
    void SetAddressedMode(bool addressed);
    // An empty path names the file after the port: <program folder>/TraxPLog/COMnnn.txt.
    // Returns whether the log is on.
    bool SetRxTxLog(bool enable, const wxString& path);

    bool OnSerPortOpen() override;
    bool OnSerPortClose() override;
    void Abort() override;

    unsigned GetLastFrameAddress() const { return m_lastAddress; }
    unsigned char GetLastFrameCommand() const { return m_lastCommand; }
    int GetLastFrameDataLen() const { return m_lastDataLen; }
    const unsigned char* GetLastFrameData() const { return m_lastData; }

protected:
    // One line of the trace log, when it is on.
    void Trace(const wxString& text);
    void TraceBytes(const char* prefix, const unsigned char* data, int count);

private:
    using Clock = std::chrono::steady_clock;

    void ClearLocked();
    bool FindLocked(std::optional<unsigned char> deadlineCmd);
    bool ParseLocked(bool consume, std::optional<unsigned char> deadlineCmd);
    bool TakeAnswerLocked(unsigned char cmd, unsigned char* answer, int& answerLen, bool atDeadline);
    bool WaitForAnswer(unsigned char cmd, unsigned char* answer, int& answerLen, Clock::time_point deadline);
    int BuildFrame(unsigned char* frame, unsigned char cmd, const unsigned char* data, int len) const;

    // Guards the ring and everything the receive thread touches; the
    // condition tells a waiting transaction about new bytes and Abort.
    std::mutex m_rxMutex;
    std::condition_variable m_rxCond;
    TraxFrameRing m_ring;
    std::uint64_t m_rxChunks = 0;
    int m_rxGapTimeoutMs = 500;
    LineFaults m_faults; // guarded by m_rxMutex
    std::int64_t m_lastRxMs = 0;
    bool m_addressed = true;

    unsigned m_lastAddress = 0;
    unsigned char m_lastCommand = 0;
    int m_lastDataLen = 0;
    unsigned char m_lastData[kAnswerSize] = {};

    std::mutex m_logMutex;
    std::atomic<bool> m_logEnabled {false};
    wxString m_logPath;
    std::int64_t m_lastLogMs = 0;
};
