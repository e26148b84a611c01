#include "base/TextFiles.h"
#include "base/ProgramLauncher.h"

#include "RecorderScript.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OpenWithTest, RunsOpenCommandWithoutShell)
{
    const TempDir dir;
    const wxString script = WriteRecorderScript(dir);
    const wxString record = dir.File("args.txt");
    const wxString prefix = "'" + script + "' '" + record + "' ";
    // A name a shell would take apart: quotes, blank, variable, separator.
    const wxString name = "it's \"odd\" $HOME; x.";

    const struct {
        const char* name;
        const char* extension;
        wxString command; // empty: not registered
        bool expected;
        const char* arguments; // nullptr: not run; %s: the file
    } cases[] = {
        {"Registered", "nimboa", prefix + "--view %s", true, "--view\n%s\n"},
        {"FileInsideArgument", "nimbob", prefix + "--file=%s", true, "--file=%s\n"},
        {"ProgramFails", "nimboc", prefix + "--fail %s", false, "--fail\n%s\n"},
        {"ReadsStandardInput", "nimbod", prefix + "--stdin", false, nullptr},
        {"NotRegistered", "nimboe", wxString(), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.command.empty())
            RegisterFileType(c.extension, c.command);
        const wxString file = dir.File(name + c.extension);
        ASSERT_TRUE(WriteBytes(file, "1;2\n"));
        ::unlink(record.fn_str());

        EXPECT_EQ(ProgramLauncher::OpenWithAssociatedProgram(file, true), c.expected);
        if (c.arguments) {
            wxString expected(c.arguments);
            expected.Replace("%s", file);
            EXPECT_EQ(ReadBytes(record), expected.utf8_string());
        } else {
            EXPECT_FALSE(TextFiles::FileExists(record));
        }
    }
}

} // namespace
