#pragma once
// The positions of zorv-tool bench, in the order its per-position counts are printed.

#include <string>
#include <vector>

// Openings, middlegames with tactics, endgames and pawn endings (FEN or "startpos").
const std::vector<std::string>& benchPositions();
