/*
 * Turns the blank-separated notation of the tests into bytes, one token at a time, with the
 * simulator's own codec for floats and hex.
 */
#include "WireText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace WireText {

nimbosim::Bytes Parse(const std::string& text)
{
    nimbosim::Bytes bytes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // A small f always starts a float, so hex bytes from F0 up need a capital: f45 is the
        // number 45, F4 a byte.
        if (token[0] == 'f') {
            nimbosim::ByteCodec::AppendFloat(bytes, std::strtof(token.c_str() + 1, nullptr));
        } else if (token.rfind("s:", 0) == 0) {
            bytes.insert(bytes.end(), token.begin() + 2, token.end());
            bytes.push_back(0);
        } else {
            uint8_t value = 0;
            // A bad token fails the running test, but a byte is still added and parsing goes on.
            if (!nimbosim::ByteCodec::ParseHexByte(token, value))
                ADD_FAILURE() << "bad wire token " << token;
            bytes.push_back(value);
        }
    }
    return bytes;
}

} // namespace WireText
