#pragma once

// Result codes of the report engine. 0 is success; every other code the
// engine returns is negative. The callers' error texts are keyed by these.
namespace ReportCodes {

inline constexpr int Ok = 0;
inline constexpr int JobNotOpen = -1;
inline constexpr int NoPrinter = -11;
inline constexpr int PrintingError = -12;
inline constexpr int NoPreviewFile = -17;
inline constexpr int NoTable = -21;
inline constexpr int ProjectNotFound = -22;
inline constexpr int ExpressionError = -23;
inline constexpr int BadProject = -24;
inline constexpr int TableModeWithoutTable = -28;
inline constexpr int UserAbort = -99;
// A table line or the area after the table does not fit on the rest of the
// page: the caller repeats the call after starting the next page.
inline constexpr int PageFull = -998;

// The engine's own codes.
inline constexpr int NewerProjectVersion = -40;
inline constexpr int ImageNotFound = -41;
inline constexpr int SizeOutOfRange = -42;
inline constexpr int LineTallerThanPage = -43;
inline constexpr int OutputFailed = -44;
inline constexpr int NotPrinting = -45;

} // namespace ReportCodes
