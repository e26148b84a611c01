#pragma once
#include <wx/event.h>
#include <wx/window.h>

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

    // Binds the handler of the update-UI events of the owner's window with
    // that id, and that window asks for the events: the one there now, or one
    // created later (when the toolkit has made it). A handler that skips
    // is updated all the same. Menu items need no such binding.
    template <typename Class, typename Handler>
    static void Bind(wxWindow& owner, int id, void (Class::*method)(wxUpdateUIEvent&), Handler* handler)
    {
        owner.Bind(wxEVT_UPDATE_UI, method, handler, id);
        Request(owner, id);
    }
    template <typename Functor>
    static void Bind(wxWindow& owner, int id, Functor functor)
    {
        owner.Bind(wxEVT_UPDATE_UI, functor, id);
        Request(owner, id);
    }

private:
    static void Request(wxWindow& owner, int id);
};
