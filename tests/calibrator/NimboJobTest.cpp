/*
 * Checks the progress and error texts of jobs, including kinds that have none.
 */
#include "calibrator/NimboJob.h"

#include <gtest/gtest.h>

namespace {

TEST(NimboJob, TextsKeepTheDegreeSign)
{
    // The escape in a wide literal makes the expected degree sign independent of the source file's
    // encoding.
    EXPECT_EQ(NimboJob::ProgressText(NimboJob::TempUnitC), wxString(L"Schalte auf Temperatur-Einheit \u00B0C..."));
    EXPECT_EQ(NimboJob::ErrorText(NimboJob::TempUnitF),
              wxString(L"FEHLER beim Umschalten auf Temperatur-Einheit \u00B0F!"));
}

TEST(NimboJob, KindsWithoutTextsGiveEmptyTexts)
{
    EXPECT_TRUE(NimboJob::ProgressText(NimboJob::Reconnect).empty());
    EXPECT_TRUE(NimboJob::ErrorText(NimboJob::Reconnect).empty());
    EXPECT_TRUE(NimboJob::ProgressText(13).empty());
}

} // namespace
