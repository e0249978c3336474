// StrengthLevel and the choice of a limited level's move. Declared in engine/Strength.h.

#include "engine/Strength.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"

namespace {

// The budget doubles every ELO_PER_DOUBLING points from BASE_NODES at the
// lowest level; the margin falls from MAX_MARGIN there to MIN_MARGIN just
// below full strength.
// (A first pilot against Stockfish's levels, 1000 nodes doubling every 110
// points with margins from 1.2 pawns, played about 250 points above the
// labels from 1350 to 1650.)
constexpr double BASE_NODES = 200.0;
constexpr double ELO_PER_DOUBLING = 120.0;
constexpr float MAX_MARGIN = 2.0f;
constexpr float MIN_MARGIN = 0.05f;
constexpr int LINES = 4;

}  // namespace

StrengthLevel StrengthLevel::forElo(int elo) {
    StrengthLevel level;
    level.elo = std::clamp(elo, Settings::MIN_ELO, Settings::FULL_ELO);
    const double steps = (level.elo - Settings::MIN_ELO) / ELO_PER_DOUBLING;
    level.nodes = static_cast<int64_t>(BASE_NODES * std::pow(2.0, steps));
    level.lines = LINES;
    const float weakness = static_cast<float>(Settings::FULL_ELO - level.elo) /
                           static_cast<float>(Settings::FULL_ELO - Settings::MIN_ELO);
    level.margin = MIN_MARGIN + (MAX_MARGIN - MIN_MARGIN) * weakness;
    return level;
}

const Move* chooseLine(const std::vector<Zorv::Line>& lines, float margin, std::mt19937& rng) {
    if (lines.empty()) return nullptr;
    const float best = lines[0].value;
    // A mate seen is played (a mate's value is infinite: nothing else is near it).
    if (best == Zorv::INFINITE_SCORE) return lines[0].move;
    std::vector<double> weights;
    for (const Zorv::Line& l : lines) {
        const float gap = best - l.value;
        // Within the margin, the weight falls from 1 at the best to a quarter at the margin's edge.
        weights.push_back(gap <= margin ? 1.0 - 0.75 * (margin > 0.0f ? gap / margin : 0.0) : 0.0);
    }
    std::discrete_distribution<size_t> draw(weights.begin(), weights.end());
    return lines[draw(rng)].move;
}
