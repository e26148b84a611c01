#pragma once
#include <wx/string.h>

#include <string>

// Text files are code page 1252 on disk, byte for byte, so that they move
// between Windows and Linux installations unchanged. Readers also accept
// UTF-8 with or without BOM; a text that code page 1252 cannot hold is
// written as UTF-8 with BOM rather than losing characters.
namespace TextEncoding {

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool HasUtf8Bom(const std::string& bytes);

// UTF-8 when the bytes start with a BOM or are valid UTF-8, else code page 1252.
wxString Decode(const std::string& bytes);

// Code page 1252 only, one character per byte: for the device link, which
// never carries UTF-8, whatever its bytes happen to look like.
wxString FromCp1252(const std::string& bytes);

// Whether every character of the text exists in code page 1252.
bool FitsCp1252(const wxString& text);

// Code page 1252 bytes; characters outside it become their UTF-8 bytes, so
// nothing is lost even when a caller cannot switch the file's encoding.
std::string ToCp1252(const wxString& text);

// Bytes of a whole file: code page 1252 when it fits, else BOM + UTF-8.
std::string EncodeFile(const wxString& text);

} // namespace TextEncoding
