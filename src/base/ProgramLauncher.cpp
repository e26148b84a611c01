#include "base/ProgramLauncher.h"

#include "base/PathNames.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Stands for the file name while an open command is split into arguments,
// so that no character of the real name is ever parsed.
constexpr char kFileToken[] = "NimboCalOpenTargetFile";

// The file type registry is shared by all threads.
std::mutex& FileTypesLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

bool ProgramLauncher::OpenWithAssociatedProgram(const wxString& path, bool wait)
{
    wxLogNull noLog;
    wxString command;
    {
        const std::lock_guard<std::mutex> guard(FileTypesLock());
        std::unique_ptr<wxFileType> type(
            wxTheMimeTypesManager->GetFileTypeFromExtension(PathNames::GetExtension(path)));
        if (!type
            || !type->GetOpenCommand(&command, wxFileType::MessageParameters(kFileToken, wxString())))
            return false;
    }

    // Split like a shell would, but run without one: the file name is put
    // into the arguments only after splitting.
    const wxString file = PathNames::NormalizeSeparators(path);
    wxArrayString args = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    bool hasFile = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].Replace(kFileToken, file) == 0)
            continue;
        // A command that reads the file from its standard input needs a shell.
        if (i > 0 && args[i - 1] == "<")
            return false;
        hasFile = true;
    }
    if (args.empty() || !hasFile)
        return false;

    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    const long result = wxExecute(argv.data(), wait ? wxEXEC_SYNC : wxEXEC_ASYNC);
    return wait ? result == 0 : result != 0;
}
