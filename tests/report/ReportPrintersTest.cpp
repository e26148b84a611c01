/*
 * Compares what ReportPrinters::Query returns with the print queues a CupsQueue was given: three
 * with a default, one alone, and none. The blocks keep the queues of one case from living on into
 * the next.
 */
#include "report/ReportPrinters.h"

#include "CupsQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(ReportPrintersTest, TheSystemsPrintersWithItsDefault)
{
    {
        const CupsQueue queues({"Labor", "Buero", "Keller"}, "Keller");
        ASSERT_TRUE(queues.GetError().empty()) << queues.GetError();
        const ReportPrinters printers = ReportPrinters::Query();
        std::vector<wxString> names = printers.names;
        // Sorted first, so the test does not depend on the order in which the system lists its
        // printers.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<wxString>{"Buero", "Keller", "Labor"}));
        EXPECT_EQ(printers.defaultName, "Keller");
    }
    {
        const CupsQueue queues({"Labor"});
        ASSERT_TRUE(queues.GetError().empty()) << queues.GetError();
        EXPECT_EQ(ReportPrinters::Query().names, std::vector<wxString>{"Labor"});
    }
    {
        const CupsQueue none({});
        ASSERT_TRUE(none.GetError().empty()) << none.GetError();
        const ReportPrinters printers = ReportPrinters::Query();
        EXPECT_TRUE(printers.names.empty());
        EXPECT_TRUE(printers.defaultName.empty());
    }
}
