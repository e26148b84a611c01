#pragma once

class wxWindow;

// Enlarges the window's font by the program's FontSize (points added to the
// default size) before its controls are made; 0 leaves it as it is.
void ApplyFontSize(wxWindow& window, int points);
