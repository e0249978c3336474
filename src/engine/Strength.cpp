// StrengthLevel and the choice of a limited level's move. Declared in engine/Strength.h.

#include "engine/Strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Settings.h"

namespace {

// The levels measured, weakest first: a level between two of them takes the
// budget's logarithm, the margin and the number of lines in proportion. The budgets grow faster
// than the labels near the top, where a level must come close to the full
// search (measured against Stockfish's levels at 40 moves in 30 s: the
// README's table).
struct Anchor {
    int elo;
    double nodes;
    float margin;
    int lines;
};
constexpr Anchor ANCHORS[] = {
    {800, 80.0, 2.5f, 6},      {1100, 700.0, 1.7f, 4},     {1350, 1800.0, 1.3f, 4},     {1500, 10000.0, 0.8f, 4},
    {1650, 48000.0, 0.32f, 4}, {1800, 120000.0, 0.22f, 4}, {1900, 1000000.0, 0.05f, 4},
};
static_assert(ANCHORS[0].elo == Settings::MIN_ELO && std::end(ANCHORS)[-1].elo == Settings::FULL_ELO);

}  // namespace

StrengthLevel StrengthLevel::forElo(int elo) {
    StrengthLevel level;
    level.elo = std::clamp(elo, Settings::MIN_ELO, Settings::FULL_ELO);
    size_t i = 1;
    while (i + 1 < std::size(ANCHORS) && ANCHORS[i].elo < level.elo) i++;
    const Anchor& lo = ANCHORS[i - 1];
    const Anchor& hi = ANCHORS[i];
    const double t = static_cast<double>(level.elo - lo.elo) / (hi.elo - lo.elo);
    level.nodes = static_cast<int64_t>(std::exp(std::log(lo.nodes) + t * (std::log(hi.nodes) - std::log(lo.nodes))));
    level.margin = lo.margin + static_cast<float>(t) * (hi.margin - lo.margin);
    level.lines = static_cast<int>(std::lround(lo.lines + t * (hi.lines - lo.lines)));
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
