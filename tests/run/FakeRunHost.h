/*
 * Plays the window that a MeasRun talks to, so that a run can be driven without a screen, devices
 * or real time. The run calls the overrides: what it tells or requests is kept in lists or as the
 * last value, and what it asks is answered from fields the test has set before. Device requests
 * land in the inherited jobs list in the order in which they are made. The pointer run must be set
 * before a cell is reported, since the table takes its texts from that run's points.
 */
#pragma once
#include "run/MeasRun.h"
#include "run/PointCells.h"
#include "run/PointColumns.h"
#include "run/RunHost.h"

#include "RecordingJobs.h"

#include <wx/datetime.h>

#include <functional>
#include <string>
#include <vector>

// The points grid as a table of texts that learns the run's values only as
// the run tells of them, the jobs and the operator's boxes as records, and a
// clock a test moves by hand.
class FakeRunHost : public RunHost, public RecordingJobs
{
public:
    // The cells start empty, so a value the run did not report stays visible as a gap.
    FakeRunHost(int points, int candidates)
        : rows(points, std::vector<wxString>(PointColumns::Count(candidates)))
    {
    }

    CalibratorJobs& GetJobs() override { return *this; }
    void RequestDigitalValue(int index, const Candidate& candidate) override
    {
        // Tests compare this record as a whole, for instance "DigitalValue 0;COM3;1" for index,
        // port and address.
        jobs.push_back(wxString::Format("DigitalValue %d;%s;%d", index, candidate.UnitPort, candidate.Modbus.Slave)
                           .utf8_string());
    }
    void ReleaseSetpoint() override { jobs.push_back("Release"); }
    bool IsTempUnitCelsius() override { return celsius; }
    bool IsModeRangeSupported() override { return modeRange; }

    void PointChanged(int row, int col) override
    {
        // at() throws for a cell outside the table, so a report with a wrong row or column cannot
        // pass unnoticed.
        rows.at(row).at(col) = PointCells::Text(run->GetPoints().at(row), col);
    }
    // Both directions share one list: row 1 is recorded as 1 when marked and as -2 when unmarked.
    // The offset is needed because row 0 has no negative of its own.
    void MarkPointRow(int row, bool marked) override { marks.push_back(marked ? row : -1 - row); }

    void ShowCountdown(int gauge_, const wxString& label_) override
    {
        gauge = gauge_;
        label = label_;
    }
    void ShowInfo(const wxString& text, bool highlighted_) override
    {
        info = text;
        highlighted = highlighted_;
    }
    void SetRunControls(bool active) override
    {
        controls.push_back(active);
        // At the start every point is shown again.
        if (active) {
            for (size_t row = 0; row < rows.size(); ++row) {
                for (size_t col = 0; col < rows[row].size(); ++col)
                    PointChanged(static_cast<int>(row), static_cast<int>(col));
            }
        }
    }
    bool ConfirmIncompletePoint(const wxString& question) override
    {
        questions.push_back(question);
        return answerYes;
    }
    void ShowError(const wxString& text) override { errors.push_back(text); }
    void ReportLogFailure(const wxString& text) override { logFailures.push_back(text); }
    void ChartChanged() override { ++chartChanges; }
    bool SaveRun(const wxString& path, wxString& reason) override
    {
        savedPaths.push_back(path);
        // The hook comes before the answer, so it sees the run in the middle of a save, also of
        // one that is about to fail.
        if (onSave)
            onSave(path);
        reason = saveFailure;
        return saveFailure.empty();
    }

    std::vector<wxString> SaveProtocols(const wxString& measurementFile, const wxString& folder,
                                        wxString& failure) override
    {
        protocolSaves.push_back(measurementFile + " -> " + folder);
        failure = protocolFailure;
        return protocolsWritten;
    }

    // The clock of the run under test.
    wxDateTime Now() const { return now; }
    // Moves just the clock; the run learns of it at its next tick or reading.
    void Advance(long seconds) { now += wxTimeSpan::Seconds(seconds); }
    void AdvanceMs(long milliseconds) { now += wxTimeSpan::Milliseconds(milliseconds); }

    // The run whose points the table shows.
    const MeasRun* run = nullptr;
    std::vector<std::vector<wxString>> rows;
    std::vector<int> marks;
    std::vector<bool> controls;
    std::vector<wxString> questions;
    std::vector<wxString> errors;
    int chartChanges = 0;
    std::vector<wxString> logFailures;
    std::vector<wxString> savedPaths;
    std::vector<wxString> protocolSaves;
    std::vector<wxString> protocolsWritten;
    wxString protocolFailure;
    // Sees the run as it is at each save.
    std::function<void(const wxString&)> onSave;
    bool celsius = true;
    bool modeRange = true;
    // With no as the default, an incomplete point is held unless a test agrees to it.
    bool answerYes = false;
    wxString saveFailure;
    int gauge = -1;
    wxString label;
    wxString info;
    bool highlighted = false;
    // A fixed start lets tests write out file names and log lines in full.
    wxDateTime now{17, wxDateTime::May, 2024, 14, 3, 22};
};
