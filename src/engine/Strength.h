#pragma once
// A limited playing strength: for a level on the UCI_Elo scale, the search's
// node budget and the choice among its best root lines. A level searches a
// few lines within its budget and plays one of those that come within its
// margin of the best, drawn at random with the better ones likelier: it takes
// free material and the mates it sees (no other line comes near them), and
// misses what lies beyond its budget.

#include <cstdint>
#include <random>
#include <vector>

#include "search/Zorv.h"

struct StrengthLevel {
    int elo = 0;
    int64_t nodes = 0;    // the node budget of a move
    int lines = 1;        // root lines searched
    float margin = 0.0f;  // pawns below the best line a move may come from

    // The level of `elo` (clamped to Settings::MIN_ELO ... FULL_ELO).
    static StrengthLevel forElo(int elo);
};

// The root line a level plays: one of `lines` (best first) within `margin`
// of the first, drawn with `rng`; null when there are none.
const Move* chooseLine(const std::vector<Zorv::Line>& lines, float margin, std::mt19937& rng);
