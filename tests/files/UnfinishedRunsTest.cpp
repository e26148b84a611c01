#include "files/UnfinishedRuns.h"

#include "SampleDocument.h"
#include "TempDir.h"
#include "files/MeasDocumentFile.h"

#include <gtest/gtest.h>

namespace {

// One folder with a file of each kind; only the run saved after a point and
// never ended, without a reason for its end, counts.
TEST(UnfinishedRunsTest, OnlyAStartedRunWithoutItsEndCounts)
{
    TempDir folder;
    const auto write = [&](const wxString& name, bool started, bool ended) {
        MeasDocument document = SampleDocument();
        if (!started)
            document.DateTimeStart = wxDateTime();
        if (!ended)
            document.DateTimeEnd = wxDateTime();
        ASSERT_TRUE(WriteMeasDocument(folder.File(name), document));
    };
    write("2024-05-18_09_00_00.nmf", true, false);
    write("2024-05-17_14_03_22.nmf", true, true);
    write("2024-05-16_08_15_00.nmf", true, false);
    // Ended before its last point on purpose: it says why.
    MeasDocument aborted = SampleDocument();
    aborted.DateTimeEnd = wxDateTime();
    aborted.EndReason = "aborted";
    ASSERT_TRUE(WriteMeasDocument(folder.File("2024-05-15_10_00_00.nmf"), aborted));
    // A configuration saved before any run, under either extension.
    write("config.nmf", false, false);
    write("run.ncf", true, false);
    ASSERT_TRUE(WriteBytes(folder.File("empty.nmf"), ""));
    ASSERT_TRUE(WriteBytes(folder.File("newer.nmf"), "[Head]\nFormatVersion=99\nStartTS=2024-05-18 09:00:00\n"));

    EXPECT_EQ(FindUnfinishedRuns(folder.Path()),
              (std::vector<wxString>{folder.File("2024-05-16_08_15_00.nmf"), folder.File("2024-05-18_09_00_00.nmf")}));
}

TEST(UnfinishedRunsTest, AMissingFolderHasNone)
{
    TempDir folder;
    EXPECT_TRUE(FindUnfinishedRuns(folder.File("MeasData")).empty());
}

} // namespace
