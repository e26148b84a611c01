/*
 * Pins the codes, texts and order of the three choice lists of Candidate by flattening each list
 * into code and text pairs and comparing the whole sequence at once.
 */
#include "files/Candidate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<int, std::string>>;

// Pairs in a vector compare with == and are printed by gtest on failure, so one EXPECT_EQ covers
// codes, texts, order and length together.
Entries EntriesOf(const ChoiceList& list)
{
    Entries entries;
    for (const ChoiceList::Entry& entry : list.Entries())
        entries.emplace_back(entry.code, entry.text);
    return entries;
}

// The grid offers them in this order; files and the CSV rely on the codes.
TEST(CandidateTest, ChoiceListsInOrder)
{
    EXPECT_EQ(EntriesOf(Candidate::OutputKinds()),
              (Entries{{0, "Manuelle Eingabe"}, {1000, "Analog (NimboCal)"}, {2000, "Digital"}}));
    EXPECT_EQ(EntriesOf(Candidate::AnalogRanges()), (Entries{{0, "<waehlen>"},
                                                             {100, "0..1 V"},
                                                             {200, "0..5 V"},
                                                             {300, "0..10 V"},
                                                             {500, "0..20 mA"},
                                                             {600, "4..20 mA"}}));
    // 400 lies between codes of the list but is none of them, so the lookup gives an empty text
    // and not a neighbour's.
    EXPECT_EQ(Candidate::AnalogRanges().TextOf(400), "");
    EXPECT_EQ(EntriesOf(Candidate::DigitalProtocols()),
              (Entries{{0, "<waehlen>"}, {1000, "Traxx Protokoll"}, {3000, "Modbus RTU"}, {5000, "QB-Interface"}}));
}

} // namespace
