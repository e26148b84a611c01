#pragma once
#include "TempDir.h"

#include <wx/mimetype.h>
#include <wx/string.h>

#include <sys/stat.h>

// A program for the file type registry: writes its arguments after the first,
// one per line, to the file named by the first, and exits with 3 when the
// second is "--fail".
inline wxString WriteRecorderScript(const TempDir& dir)
{
    const wxString script = dir.File("recorder.sh");
    WriteBytes(script, "#!/bin/sh\n"
                       "out=\"$1\"; shift\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n"
                       "[ \"$1\" = --fail ] && exit 3\n"
                       "exit 0\n");
    ::chmod(script.fn_str(), 0755);
    return script;
}

// Registers the extension with an open command for the recorder.
inline void RegisterFileType(const wxString& extension, const wxString& openCommand)
{
    wxTheMimeTypesManager->AddFallback(
        wxFileTypeInfo("application/x-nimbo-" + extension, openCommand, wxString(), "Nimbo test",
                       extension, nullptr));
}
