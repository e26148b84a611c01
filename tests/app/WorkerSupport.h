#pragma once
#include "nimbosim/Server.h"

#include <wx/string.h>

#include <functional>
#include <memory>

// A simulated calibrator on a pseudo-terminal behind the link, running on
// a thread of its own.
std::unique_ptr<nimbosim::Server> StartSimulator(const wxString& link);

// Lets the GUI thread handle the worker's notifications until the condition
// holds or 20 s have passed.
bool PumpUntil(const std::function<bool()>& condition);
