// The strength levels from the weakest to full strength: budgets that only
// grow and margins that only shrink, so that a higher label is never weaker.

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "engine/Strength.h"

TEST(StrengthLevel, StrongerLevelsSearchMoreAndStrayLess) {
    StrengthLevel previous = StrengthLevel::forElo(Settings::MIN_ELO);
    EXPECT_GT(previous.nodes, 0);
    for (int elo = Settings::MIN_ELO + 10; elo <= Settings::FULL_ELO; elo += 10) {
        const StrengthLevel level = StrengthLevel::forElo(elo);
        EXPECT_EQ(level.elo, elo);
        EXPECT_GT(level.nodes, previous.nodes) << elo;
        EXPECT_LT(level.margin, previous.margin) << elo;
        EXPECT_GT(level.margin, 0.0f) << elo;
        previous = level;
    }
    // Outside the scale the nearest end.
    EXPECT_EQ(StrengthLevel::forElo(Settings::MIN_ELO - 500).nodes, StrengthLevel::forElo(Settings::MIN_ELO).nodes);
    EXPECT_EQ(StrengthLevel::forElo(Settings::FULL_ELO + 500).nodes, StrengthLevel::forElo(Settings::FULL_ELO).nodes);
}
