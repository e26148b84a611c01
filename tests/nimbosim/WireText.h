#pragma once
#include "nimbosim/ByteCodec.h"

#include <string>

// Frame data written the way the command table reads: hex bytes, "f<number>"
// for a 4-byte float and "s:<text>" for a zero-terminated text, separated by
// blanks, e.g. "06 00 f45" or "06 00 s:2.10".
namespace WireText {

nimbosim::Bytes Parse(const std::string& text);

} // namespace WireText
