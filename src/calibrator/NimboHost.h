#pragma once
#include <wx/string.h>

class wxWindow;

// What the calibrator side (NimboThread and NimboStatus) needs from the
// application object. MyApp implements this interface and owns one
// NimboStatus, constructed with *this:
//
//   class MyApp : public wxMyApp, public NimboHost { ... NimboStatus m_nimbo{*this}; };
//
//   LogLine(text)      Any thread (the worker calls it). MyApp's LogLine: one
//                      line into the application log file only, under the
//                      log semaphore, "%" kept as it is.
//   LogInfo(text)      Any thread (the worker calls it). An informational
//                      message through the framework log, i.e. the log file
//                      and, when present, the main window's log control:
//                      wxLogMessage("%s", text).
//   IsClosingDown()    GUI thread. MyApp's ClosingDown flag, set at the start
//                      of Shutdown before the worker is stopped; notifications
//                      are then ignored without acknowledgement.
//   ShowStatus(text)   GUI thread. Field 0 of the main window's status bar;
//                      an empty text shows "Bereit" (translated). Nothing
//                      while there is no main window.
//   GetMainWindow()    GUI thread. The main window (MyFrame), or null before
//                      it exists and after Shutdown forgot it. It receives
//                      wxEVT_NIMBO_DEVICE_CHANGED and the menu command
//                      NimboStatus::kPressureAdjustCommand as posted events,
//                      and is the parent of the questions NimboStatus asks.
//   GetAutoPressureAdjust()  GUI thread. The command-line switch p.
//
// The worker's notifications need no help from MyApp: the worker posts them
// to the NimboStatus object (a wxEvtHandler), and the application's event
// loop dispatches them on the GUI thread like events posted to MyApp itself.
class NimboHost
{
public:
    virtual void LogLine(const wxString& text) = 0;
    virtual void LogInfo(const wxString& text) = 0;
    virtual bool IsClosingDown() const = 0;
    virtual void ShowStatus(const wxString& text) = 0;
    virtual wxWindow* GetMainWindow() const = 0;
    virtual bool GetAutoPressureAdjust() const = 0;

protected:
    ~NimboHost() = default;
};
