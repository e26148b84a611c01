#pragma once
#include <wx/string.h>

// A fresh folder for one test, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path of a file inside the folder.
    wxString File(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};

// Whole-file helpers for fixtures: bytes in and out, no conversion.
bool WriteBytes(const wxString& path, const std::string& bytes);
std::string ReadBytes(const wxString& path);
