#include "ScreenInput.h"

namespace {

constexpr int kCallMs = 30000; // a loaded 2-core machine
// Time for the program to handle a key (a menu to open, a box to close)
// before the next one.
constexpr char kKeyDelayMs[] = "150";

} // namespace

bool ScreenInput::Shown(const std::string& title) const
{
    return Run({"search", "--name", title});
}

// Keys without a window go through the XTEST extension to the focus, as
// the operator's would; given a window, xdotool would send them as
// synthetic events instead.
bool ScreenInput::Keys(const std::string& title, const std::vector<std::string>& keys) const
{
    std::vector<std::string> press{"key", "--delay", kKeyDelayMs};
    press.insert(press.end(), keys.begin(), keys.end());
    return Run({"search", "--name", title, "windowfocus", "--sync"}) && Run(press);
}

bool ScreenInput::KeysToFocus(const std::vector<std::string>& keys) const
{
    std::vector<std::string> press{"key", "--delay", kKeyDelayMs};
    press.insert(press.end(), keys.begin(), keys.end());
    return Run(press);
}

std::string ScreenInput::Output() const
{
    return ReadBytes(m_folder.File("xdotool.txt"));
}

bool ScreenInput::Run(const std::vector<std::string>& args) const
{
    Process xdotool("/usr/bin/xdotool", args, m_folder.Home(), m_folder.File("xdotool.txt"));
    int exitCode = -1;
    return xdotool.WaitForExit(kCallMs, exitCode) && exitCode == 0;
}
