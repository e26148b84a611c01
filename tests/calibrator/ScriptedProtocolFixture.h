#pragma once
#include "ProtocolFixture.h"
#include "ScriptedPeer.h"
#include "calibrator/MyNimboProtocol.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Bytes as upper-case hex pairs separated by blanks ("5C 00 5C").
inline std::string Hex(const std::string& bytes)
{
    std::string out;
    char part[4];
    for (unsigned char c : bytes) {
        std::snprintf(part, sizeof part, out.empty() ? "%02X" : " %02X", c);
        out += part;
    }
    return out;
}

// The command set over a real port, the calibrator side scripted per test.
class ScriptedProtocolFixture : public ProtocolFixture<MyNimboProtocol>
{
protected:
    void Script(std::vector<ScriptedPeer::Reply> replies)
    {
        peer = std::make_unique<ScriptedPeer>(pty.Master(), std::move(replies));
    }

    // The requests as hex, one string each.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const ScriptedPeer::Request& request : peer->Requests())
            sent.push_back(Hex(request.bytes));
        return sent;
    }

    std::unique_ptr<ScriptedPeer> peer;
};
