#pragma once
#include <wx/string.h>

// The parts of a path, as text only: nothing here looks at the disk. Paths
// use "/"; a "\\" in an input path counts as a separator too.
class PathNames
{
public:
    // "\\" replaced by "/".
    static wxString NormalizeSeparators(const wxString& path);
    // The folder cut before the first folder named VC_MSW (with any suffix,
    // such as vc_mswud), else before the first folder named RELEASE (names
    // compared in upper case), so that a program started from a build folder
    // uses the project folder. Only whole folder names count:
    // /opt/releases/nimbocal stays as it is.
    static wxString TrimBuildFolder(const wxString& dir);
    // The text before the last "/"; "/" for a file in the root folder,
    // empty when there is no folder part.
    static wxString GetDirOfPath(const wxString& path, bool trimBuildFolder = false);
    // The text after "#zip:" if present, then after the last "/".
    static wxString GetFileName(const wxString& path);
    // The text after the last "."; empty when there is none in the file name.
    static wxString GetExtension(const wxString& path);
    // Removes the extension with its "."; false (path unchanged) without one.
    static bool RemoveExtension(wxString& path);
    // The folder, one "/" and the name.
    static wxString Join(const wxString& dir, const wxString& name);
};
