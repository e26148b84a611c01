/*
 * Turns requests into checksummed frames, writes them to the port and picks the matching answer
 * out of the received bytes. The receive thread enters at OnReceive, which fills the ring under
 * m_rxMutex and signals m_rxCond; the worker thread enters at Transact, which clears the ring,
 * writes a frame and sleeps in WaitForAnswer until bytes, an abort or the deadline end the wait.
 * Methods ending in Locked expect the caller to hold m_rxMutex. Tracing takes m_logMutex, often
 * while m_rxMutex is held, so nothing under m_logMutex may lock m_rxMutex.
 */
#include "link/MyTraxProtocol.h"

#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "link/wxMySerialPort.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(MyTraxProtocol, wxMyProtocol);

namespace {

// The address this station sends in addressed mode.
constexpr unsigned char kOwnAddress[2] = {0x00, 0x00};

// Texts of the trace log.
const char* const kTraceOpenMarker = "==================== OnSerPortOpen ====================";
const char* const kTraceCloseMarker = "-------------------- OnSerPortClose --------------------";
const char* const kTraceClear = "ClearSCIRxBuf";
const char* const kTraceTx = "-TX- ";
const char* const kTraceRx = "*RX* ";
const char* const kTraceFrameFound = "IsValidFrame!";
const char* const kTraceParsed = "ParseTraxFrame: Cmd=%02X, DataLen=%d";
const char* const kTraceFolder = "TraxPLog";
const char* const kTraceFileName = "COM%03d.txt";

// Milliseconds on a clock that no change of the system time moves.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

MyTraxProtocol::~MyTraxProtocol()
{
    Close();
}

void MyTraxProtocol::SetRxGapTimeout(int ms)
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    m_rxGapTimeoutMs = ms;
}

void MyTraxProtocol::SetAddressedMode(bool addressed)
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    m_addressed = addressed;
}

void MyTraxProtocol::Abort()
{
    wxMyProtocol::Abort();
    // Taking the lock orders the flag before a waiter's next look at it.
    { std::lock_guard<std::mutex> lock(m_rxMutex); }
    // Ends the sleep in WaitForAnswer; without it an aborted transaction could sleep on until the
    // next chunk or its deadline.
    m_rxCond.notify_all();
}

bool MyTraxProtocol::OnReceive(const unsigned char* data, int count)
{
    if (count <= 0)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_rxMutex);
        if (m_rxGapTimeoutMs != 0) {
            const std::int64_t now = NowMs();
            // With the limit at 500 ms, a chunk 501 ms after the last one clears the ring first,
            // while one after 500 ms still joins it. Zero in m_lastRxMs means no chunk since the
            // last clear, so there is no gap to measure.
            if (m_lastRxMs != 0 && now - m_lastRxMs > m_rxGapTimeoutMs) {
                if (m_ring.Size() > 0)
                    ++m_faults.splitFrames;
                ClearLocked();
            }
            m_lastRxMs = now;
        }
        TraceBytes(kTraceRx, data, count);
        m_ring.Append(data, count);
        ++m_rxChunks;
    }
    m_rxCond.notify_all();
    return true;
}

LineFaults MyTraxProtocol::TakeLineFaults()
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    // Copy and reset share one lock, so a fault counted on another thread lands in this result or
    // in the next, not in both.
    const LineFaults faults = m_faults;
    m_faults = LineFaults();
    return faults;
}

void MyTraxProtocol::ClearSCIRxBuf()
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    ClearLocked();
}

void MyTraxProtocol::ClearLocked()
{
    m_ring.Clear();
    m_lastRxMs = 0;
    Trace(kTraceClear);
}

bool MyTraxProtocol::IsValidFrame()
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    return FindLocked(std::nullopt);
}

bool MyTraxProtocol::ParseTraxFrame(bool consume)
{
    std::lock_guard<std::mutex> lock(m_rxMutex);
    return ParseLocked(consume, std::nullopt);
}

bool MyTraxProtocol::FindLocked(std::optional<unsigned char> deadlineCmd)
{
    const bool found = m_ring.FindFrame(m_addressed, deadlineCmd);
    // Collected before the result is looked at, since a search that finds no frame may have
    // dropped noise as well.
    m_faults.badChecksums += m_ring.TakeBadFrames();
    if (!found)
        return false;
    Trace(kTraceFrameFound);
    return true;
}

bool MyTraxProtocol::ParseLocked(bool consume, std::optional<unsigned char> deadlineCmd)
{
    if (!FindLocked(deadlineCmd))
        return false;
    // After a find the frame starts at offset 0. Addressed bytes 34 12 07 01 AA F8 (hex) give
    // address 0x1234, low byte first, command 07, length 1 and data AA.
    const int cmdAt = m_addressed ? 2 : 0;
    m_lastAddress = m_addressed ? m_ring.At(0) | unsigned(m_ring.At(1)) << 8 : 0;
    m_lastCommand = m_ring.At(cmdAt);
    m_lastDataLen = m_ring.At(cmdAt + 1);
    for (int i = 0; i < m_lastDataLen; ++i)
        m_lastData[i] = m_ring.At(cmdAt + 2 + i);
    // Dropped only after the copy, which reads from the ring. Without consume the head stays, and
    // the next search finds the same frame again.
    if (consume)
        m_ring.Drop(m_ring.FrameLength(m_addressed));
    Trace(wxString::Format(kTraceParsed, m_lastCommand, m_lastDataLen));
    return true;
}

bool MyTraxProtocol::TakeAnswerLocked(unsigned char cmd, unsigned char* answer, int& answerLen,
                                      bool atDeadline)
{
    const auto deadlineCmd = atDeadline ? std::optional<unsigned char>(cmd) : std::nullopt;
    // Frames of other commands (late answers to earlier requests) are dropped.
    while (ParseLocked(true, deadlineCmd)) {
        if (m_lastCommand != cmd) {
            ++m_faults.foreignFrames;
            continue;
        }
        answerLen = m_lastDataLen;
        if (answer)
            std::memcpy(answer, m_lastData, static_cast<size_t>(std::min(m_lastDataLen, kAnswerSize)));
        return true;
    }
    return false;
}

bool MyTraxProtocol::WaitForAnswer(unsigned char cmd, unsigned char* answer, int& answerLen,
                                   Clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_rxMutex);
    bool scan = true;
    std::uint64_t seen = m_rxChunks;
    for (;;) {
        // Looked at before the ring, so an abort wins over an answer that has already arrived.
        if (IsAborted())
            return false;
        if (Clock::now() > deadline)
            break;
        // The first pass scans unconditionally: an answer may have come between the write and the
        // taking of the lock, and seen already counts it. Later passes scan only after a new
        // chunk.
        if (scan || m_rxChunks != seen) {
            scan = false;
            seen = m_rxChunks;
            if (TakeAnswerLocked(cmd, answer, answerLen, false))
                return true;
        }
        m_rxCond.wait_until(lock, deadline, [&] { return m_rxChunks != seen || IsAborted(); });
    }
    // An unfinished candidate in front of the answer (noise whose length byte
    // asks for more than ever comes) would hide it until the next sending;
    // before giving up, look behind such candidates, unless one of them may
    // be the answer itself with bytes lost: then the request is sent again.
    return TakeAnswerLocked(cmd, answer, answerLen, true);
}

int MyTraxProtocol::BuildFrame(unsigned char* frame, unsigned char cmd, const unsigned char* data,
                               int len) const
{
    int n = 0;
    if (m_addressed) {
        frame[n++] = kOwnAddress[0];
        frame[n++] = kOwnAddress[1];
    }
    frame[n++] = cmd;
    frame[n++] = static_cast<unsigned char>(len);
    if (len > 0)
        std::memcpy(frame + n, data, static_cast<size_t>(len));
    n += len;
    // The sum covers address, command, length and data, modulo 256: command 10 with data 01 02
    // goes out addressed as 00 00 10 02 01 02 15 (hex), seven bytes.
    unsigned char sum = 0;
    for (int i = 0; i < n; ++i)
        sum = static_cast<unsigned char>(sum + frame[i]);
    frame[n++] = sum;
    return n;
}

bool MyTraxProtocol::Transact(unsigned char cmd, const unsigned char* data, int len, unsigned char* answer,
                              int& answerLen, int timeoutMs, int retries)
{
    ClearAbort();
    if (!data)
        len = 0;
    // The length byte cannot announce more.
    if (len < 0 || len > kMaxDataLen)
        return false;
    for (;;) {
        // Each sending starts from an empty ring, so bytes left from an earlier attempt cannot
        // hide the new answer.
        ClearSCIRxBuf();
        unsigned char frame[TraxFrameRing::kMaxFrame] = {};
        const int frameLen = BuildFrame(frame, cmd, data, len);
        wxMySerialPort* port = GetSerialPort();
        if (!port)
            return false;
        TraceBytes(kTraceTx, frame, frameLen);
        if (port->Write(frame, frameLen) == -1)
            return false;
        if (WaitForAnswer(cmd, answer, answerLen, Clock::now() + std::chrono::milliseconds(timeoutMs)))
            return true;
        if (IsAborted())
            return false;
        std::lock_guard<std::mutex> lock(m_rxMutex);
        // Counts the resends still allowed, not the sendings: with 2 the request goes out at most
        // three times, and giving up then has added 2 retries and 1 time-out. An abort returns
        // above and adds no time-out.
        if (retries <= 0) {
            ++m_faults.timeouts;
            return false;
        }
        ++m_faults.retries;
        --retries;
    }
}

bool MyTraxProtocol::SetRxTxLog(bool enable, const wxString& path)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Off first, so each early return below leaves the log off even if it was on before.
    m_logEnabled = false;
    m_logPath.clear();
    if (!enable)
        return false;
    wxFileName file(path);
    if (path.empty()) {
        const wxMySerialPort* port = GetSerialPort();
        if (!port)
            return false;
        file = wxFileName::DirName(ProgramPaths::GetProgramDir());
        file.AppendDir(kTraceFolder);
        file.SetFullName(wxString::Format(kTraceFileName, port->GetPortNumber()));
    }
    if (!file.GetPath().empty())
        TextFiles::CreateDirectoryTree(file.GetPath());
    m_logPath = file.GetFullPath();
    m_logEnabled = true;
    return true;
}

void MyTraxProtocol::Trace(const wxString& text)
{
    if (!m_logEnabled)
        return;
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The test above spares the lock while the log is off; this one decides, because SetRxTxLog
    // may have switched the log off in between.
    if (!m_logEnabled)
        return;
    const std::int64_t now = NowMs();
    // Milliseconds since the line before: clock readings 1000 and 1035 give dT=0035, and the first
    // line gets 0000.
    const long dT = m_lastLogMs == 0 ? 0 : static_cast<long>(now - m_lastLogMs);
    m_lastLogMs = now;
    TextFiles::AppendTextToFile(m_logPath, wxDateTime::Now().Format("%H:%M:%S")
                                             + wxString::Format("|dT=%04ld| ", dT) + text + "\n");
}

void MyTraxProtocol::TraceBytes(const char* prefix, const unsigned char* data, int count)
{
    if (!m_logEnabled)
        return;
    wxString line(prefix);
    for (int i = 0; i < count; ++i)
        line += wxString::Format("%02X ", data[i]);
    Trace(line);
}

bool MyTraxProtocol::OnSerPortOpen()
{
    // An empty text still writes a line with the time, which sets the sessions apart.
    Trace("");
    Trace(kTraceOpenMarker);
    return true;
}

bool MyTraxProtocol::OnSerPortClose()
{
    Trace(kTraceCloseMarker);
    return true;
}
