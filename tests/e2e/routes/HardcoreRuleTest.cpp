// The hardcore rule on maps and measures made to break it: each rule is
// named when, and only when, it is broken.
#include <gtest/gtest.h>

#include "tests/e2e/routes/HardcoreRule.h"

using namespace e2e;

namespace {

// Puts a scene line before the drawn rows, as the map text alone has no header. A map that does
// not parse is reported, and the test goes on with what came back.
quarvel::datagen::Level parsed(const std::string& map) {
    std::string error;
    quarvel::datagen::Level l = quarvel::datagen::parseLevel("scene: 29\nmap:\n" + map, "rule.level", error);
    EXPECT_EQ(error, "");
    return l;
}

const char* const kBase =
    "SSSSSSSSSSSS\n"
    "S..........S\n"
    "S....*.....S\n"
    "S.P.*..*.E.S\n"
    "SSSSSSSSSSSS\n";

// Which rules a fault line names.
std::string named(const std::vector<std::string>& faults) {
    // The words come out in the order of the faults, joined by commas, and a fault without a known
    // word adds nothing; the expected strings below rely on that order.
    std::string out;
    for (const std::string& f : faults) {
        for (const char* rule : {"cells", "hazards", "turns", "person-timing", "no map"})
            if (f.find(rule) != std::string::npos) out += std::string(out.empty() ? "" : ", ") + rule;
    }
    return out;
}

}  // namespace

// Runs the path from map text to faults. Turns and times stay unset, so these cases can break the
// layout and hazard rules alone.
TEST(HardcoreRule, JudgesTheLayoutAndTheHazardsOfTheMaps) {
    struct Case {
        const char* what;
        const char* hard;
        const char* broken;
        const char* base = kBase;
    };
    // The moved star changes 2 of 60 cells, which keeps the layout, yet 0 hazards against 0 is not
    // more. The other room has a sixth row, so 37 of 72 cells agree, about 51 %, under the 75 %
    // asked for.
    const std::vector<Case> cases = {
        {"spikes added", "SSSSSSSSSSSS\nS..........S\nS....*.....S\nS.P.*.^*.E.S\nSSSSSSSSSSSS\n", ""},
        {"a crusher and a brick added", "SSSSSSSSSSSS\nS....X.....S\nS....*.....S\nS.P.*..*.E.S\nSSSSSBSSSSSS\n", ""},
        {"the same map, a star moved", "SSSSSSSSSSSS\nS.....*....S\nS..........S\nS.P.*..*.E.S\nSSSSSSSSSSSS\n", "hazards"},
        {"another room with spikes",
         "SSSSSSSSSSSS\nSP.........S\nSSSSS......S\nS..^^^^..*.S\nS.*..*..E..S\nSSSSSSSSSSSS\n", "cells"},
        {"a hazard taken away", "SSSSSSSSSSSS\nS..........S\nS....*.....S\nS.P.*..*.E.S\nSSSSSSSSSSSS\n", "hazards",
         "SSSSSSSSSSSS\nS..........S\nS....*.....S\nS.P.*.^*.E.S\nSSSSSSSSSSSS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(named(hardcoreFaults(measureMaps(parsed(c.hard), parsed(c.base)))), c.broken);
    }
}

TEST(HardcoreRule, JudgesTheTurnsAndThePersonTimingWorstTime) {
    struct Case {
        const char* what;
        std::optional<int> turns, baseTurns;
        std::optional<double> worst, baseWorst;
        const char* broken;
    };
    // Equal times already break the rule, while two turns more are just enough. Leaving both
    // numbers of a pair empty switches its rule off.
    const std::vector<Case> cases = {
        {"two turns more, a second longer", 8, 6, 11.0, 10.0, ""},
        {"one turn more", 7, 6, 11.0, 10.0, "turns"},
        {"fewer turns", 5, 6, 11.0, 10.0, "turns"},
        {"as long as its base", 8, 6, 10.0, 10.0, "person-timing"},
        {"shorter than its base, one turn more", 7, 6, 9.5, 10.0, "turns, person-timing"},
        {"turns only measured", 8, 6, std::nullopt, std::nullopt, ""},
        {"times only measured", std::nullopt, std::nullopt, 9.0, 10.0, "person-timing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardcoreMeasure m;
        m.turns = c.turns, m.baseTurns = c.baseTurns, m.worst = c.worst, m.baseWorst = c.baseWorst;
        EXPECT_EQ(named(hardcoreFaults(m)), c.broken);
    }
    // Without a base the fault list stops at that one line.
    HardcoreMeasure orphan;
    orphan.baseFound = false;
    EXPECT_EQ(named(hardcoreFaults(orphan)), "no map");
}
