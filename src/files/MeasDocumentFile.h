#pragma once
#include "files/MeasDocument.h"

#include <wx/filefn.h>
#include <wx/string.h>

#include <cstddef>

// The measurement and configuration files (".nmf", ".ncf"): one INI layout
// for both, numbers always with ".", code page 1252 or, when a text needs
// it, UTF-8 with BOM.

// The file dialogs' choice of measurement files.
inline constexpr char kMeasurementFilesWildcard[] = "Nimbo Measurement Files (*.nmf)|*.nmf||";
inline constexpr char kMeasurementFileExtension[] = "*.nmf";
inline constexpr char kConfigExtension[] = "*.ncf";

// Replaces the file atomically: on failure the old file, if any, stays as it
// was, the result is false and `reason` (when given) says why.
bool WriteMeasDocument(const wxString& path, const MeasDocument& document, wxString* reason = nullptr);

// No run needs a file larger than this or more points.
inline constexpr wxFileOffset kMaxMeasDocumentSize = 64 << 20;
inline constexpr size_t kMaxMeasPoints = 10000;

// Reading fails for a file of a newer format and for one beyond the limits
// above (refused before it takes the time and memory of its size); a
// missing, empty or damaged file gives what it holds, down to an empty
// document. On failure the document is empty and `refusal` (when given)
// holds what the operator is told (translated).
bool ReadMeasDocument(const wxString& path, MeasDocument& document, wxString* refusal = nullptr);

// What the operator is told when ReadMeasDocument refused a file of a newer
// format (translated).
wxString MeasDocumentRefusedText();
