/*
 * Adds points to the window's present size, so a second call enlarges it again.
 */
#include "base/ApplyFontSize.h"

#include <wx/font.h>
#include <wx/window.h>

void ApplyFontSize(wxWindow& window, int points)
{
    if (points == 0)
        return;
    wxFont font = window.GetFont();
    font.SetPointSize(font.GetPointSize() + points);
    window.SetFont(font);
}
