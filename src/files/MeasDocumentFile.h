#pragma once
#include "files/MeasDocument.h"

#include <wx/string.h>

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

// Reading fails only for a file of a newer format; a missing, empty or
// damaged file gives what it holds, down to an empty document.
bool ReadMeasDocument(const wxString& path, MeasDocument& document);

// What the operator is told when ReadMeasDocument refused a file (translated).
wxString MeasDocumentRefusedText();
