/*
 * Takes paths apart as plain text. The splitting functions normalize separators first, so their
 * searches look for "/" alone.
 */
#include "base/PathNames.h"

#include "base/wxMyArchiveEntry.h"

#include <string>

namespace {

// Build folders in the order they are looked for, as folder names in upper
// case; the compiler's folders carry a suffix per configuration (vc_mswud).
struct BuildFolder {
    const char* name;
    bool withSuffix;
};
constexpr BuildFolder kBuildFolders[] = {{"VC_MSW", true}, {"RELEASE", false}};

} // namespace

wxString PathNames::NormalizeSeparators(const wxString& path)
{
    wxString normal(path);
    normal.Replace("\\", "/");
    return normal;
}

wxString PathNames::TrimBuildFolder(const wxString& dir)
{
    const wxString normal = NormalizeSeparators(dir);
    // Upper works character by character, so a position found in this copy also fits normal.
    const wxString upper = normal.Upper();
    // The names form the outer loop, so VC_MSW wins over RELEASE wherever it stands:
    // /release/x/vc_mswud gives /release/x, not "/".
    for (const BuildFolder& folder : kBuildFolders) {
        for (size_t slash = upper.find('/'); slash != wxString::npos; slash = upper.find('/', slash + 1)) {
            const size_t next = upper.find('/', slash + 1);
            // Without a further slash the name runs to the end, so /opt/nimbo/Release is cut to
            // /opt/nimbo.
            const wxString name = upper.Mid(slash + 1, next == wxString::npos ? wxString::npos : next - slash - 1);
            if (folder.withSuffix ? name.StartsWith(folder.name) : name == folder.name)
                return slash == 0 ? wxString("/") : normal.Left(slash);
        }
    }
    return normal;
}

wxString PathNames::GetDirOfPath(const wxString& path, bool trimBuildFolder)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t slash = normal.rfind('/');
    if (slash == wxString::npos)
        return wxString();
    // For /a.txt the slash is at 0 and Left(0) would be empty, which stands for no folder part.
    const wxString dir = slash == 0 ? wxString("/") : normal.Left(slash);
    return trimBuildFolder ? TrimBuildFolder(dir) : dir;
}

wxString PathNames::GetFileName(const wxString& path)
{
    wxString name = NormalizeSeparators(path);
    const size_t marker = name.find(kArchiveMarker);
    if (marker != wxString::npos)
        name = name.Mid(marker + std::char_traits<char>::length(kArchiveMarker));
    const size_t slash = name.rfind('/');
    return slash == wxString::npos ? name : name.Mid(slash + 1);
}

wxString PathNames::GetExtension(const wxString& path)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t dot = normal.rfind('.');
    const size_t slash = normal.rfind('/');
    // A dot before the last slash belongs to a folder name: /data.d/readme has no extension.
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return wxString();
    return normal.Mid(dot + 1);
}

bool PathNames::RemoveExtension(wxString& path)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t dot = normal.rfind('.');
    const size_t slash = normal.rfind('/');
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return false;
    // The position comes from the normalized copy, but replacing one character by one keeps it
    // valid here; backslashes in the caller's path stay.
    path.Truncate(dot);
    return true;
}

wxString PathNames::Join(const wxString& dir, const wxString& name)
{
    // An empty dir gives "/" and the name, a path in the root folder.
    return dir.EndsWith("/") ? dir + name : dir + "/" + name;
}
