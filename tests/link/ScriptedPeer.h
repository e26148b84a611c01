#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Bytes written as hex pairs separated by blanks: "5C 00 5C".
std::string FromHex(const std::string& hex);

// A frame as the calibrator sends it: address (low byte first; < 0: not
// addressed), command, length, data from hex, checksum.
std::string Frame(unsigned char cmd, const std::string& dataHex, int address = -1);

// Plays the calibrator on the master side of a pseudo-terminal pair, in a
// thread of its own: cuts the incoming bytes into request frames, records
// each with its arrival time and answers it with the next scripted reply.
class ScriptedPeer
{
public:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        int delayMs; // before the bytes are written
        std::string bytes;
    };
    using Reply = std::vector<Chunk>;
    struct Request {
        std::string bytes;
        Clock::time_point at;
    };

    // Request i gets replies[i]; later requests get the last reply when
    // repeatLast is set, else none.
    ScriptedPeer(int masterFd, std::vector<Reply> replies, bool repeatLast = false, bool addressed = false);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::vector<Request> Requests() const;
    // Waits until count requests have come; false after timeoutMs.
    bool WaitForRequests(size_t count, int timeoutMs) const;

private:
    void Run();
    void Answer(size_t index);
    // Sleeps, unless the peer is stopped first; false when stopped.
    bool Pause(int ms);

    const int m_master;
    const std::vector<Reply> m_replies;
    const bool m_repeatLast;
    const bool m_addressed;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<Request> m_requests;
    bool m_stop = false;
    int m_wakeFd;
    std::thread m_thread;
};
