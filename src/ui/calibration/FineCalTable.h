#pragma once
#include <wx/string.h>

#include <vector>

// The rules of the humidity fine-calibration table, apart from the grid
// that shows it: the set points, the cell tests, the deviation and the
// calibration text sent to the calibrator.
class FineCalTable
{
public:
    // One row as the grid holds it, the texts as they stand.
    struct Row
    {
        wxString setpoint;
        wxString nimbo;
        wxString reference;
    };

    // The first test of a row that fails, in the order they are made.
    enum class Fault { None, NimboInvalid, NimboDeviation, ReferenceInvalid };

    enum Column { COL_SETPOINT, COL_NIMBO, COL_REFERENCE, COL_DEVIATION, COL_COUNT };

    static constexpr double kCellMin = -5.0;
    static constexpr double kCellMax = 105.0;

    // The fields of the ";"-separated set point list, trimmed.
    static std::vector<wxString> Setpoints(const wxString& list);
    // A number from kCellMin to kCellMax.
    static bool IsValidCell(const wxString& text);
    // The calibrator's reading lies within tolerance of the set point.
    static bool IsWithinDeviation(const Row& row, double tolerance);
    static Fault Check(const Row& row, double tolerance);
    // The cell the operator has to correct, and the message that says why.
    static Column FaultColumn(Fault fault);
    static wxString FaultText(Fault fault);
    // Calibrator reading minus reference ("%g"); empty unless both are given.
    static wxString Deviation(const Row& row);
    // "0;0;0;", a triple per row, "100;100;100".
    static wxString CalibrationText(const std::vector<Row>& rows);
};
