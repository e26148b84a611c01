#pragma once

class wxWindow;

// The program sends update-UI events at idle time only to the windows that
// ask for them (wxUPDATE_UI_PROCESS_SPECIFIED): sent to every window on
// screen after every event, they cost a running measurement about a fifth
// of its CPU. The windows that ask are those whose events an update-UI
// handler takes. Menus are updated when they open, in either mode.
class wxMyUpdateUI
{
public:
    // Once, at the program's start.
    static void ProcessSpecifiedOnly();

    // Every window of the top-level window (itself too, not other top-level
    // windows) whose update-UI event a handler takes asks for the events
    // from now on. The handlers run once for it, their answers unused.
    static void RequestForHandled(wxWindow& top);
};
