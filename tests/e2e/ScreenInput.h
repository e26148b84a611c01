#pragma once
#include "ProgramFolder.h"

#include <string>
#include <vector>

// The operator's input on the test's display, sent with xdotool to the
// window whose title matches a pattern (a regular expression, as xdotool
// takes it); each call is false when there is no such window (yet).
class ScreenInput
{
public:
    explicit ScreenInput(const ProgramFolder& folder) : m_folder(folder) {}

    bool Shown(const std::string& title) const;
    // Gives the window the input focus and presses the keys one after the other.
    bool Keys(const std::string& title, const std::vector<std::string>& keys) const;
    // Presses the keys for whichever window has the focus, as an operator
    // answers the box that just opened.
    bool KeysToFocus(const std::vector<std::string>& keys) const;
    // What xdotool said, for a failure's message.
    std::string Output() const;

private:
    bool Run(const std::vector<std::string>& args) const;

    const ProgramFolder& m_folder;
};
