#pragma once
#include <wx/string.h>

#include <string>

// A pseudo-terminal pair: the port under test opens SlavePath(), the test
// plays the calibrator on Master(). The pair keeps a slave descriptor of its
// own, so the master stays usable while the port is closed and re-opened.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOk() const { return m_master >= 0; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }
    const wxString& SlavePath() const { return m_slavePath; }

    // Hangs the line up for the slave side.
    void CloseMaster();
    bool Send(const std::string& bytes);
    // Reads from the master until count bytes have come or timeoutMs passed.
    std::string Receive(size_t count, int timeoutMs);

private:
    int m_master = -1;
    int m_slave = -1;
    wxString m_slavePath;
};
