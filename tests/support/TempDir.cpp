/*
 * Gives a test a uniquely named folder for the life of an object, and moves whole files in and out
 * in binary mode.
 */
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "nimbo-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so tmpl itself must be writable and holds the folder's
    // real name afterwards.
    char* made = mkdtemp(tmpl.data());
    if (!made)
        ADD_FAILURE() << "cannot create a temporary folder";
    m_path = wxString::FromUTF8(tmpl);
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

bool WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
