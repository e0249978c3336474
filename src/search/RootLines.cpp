// Zorv: the root's choice of moves and its several lines (MultiPV). Declared in search/Zorv.h.

#include <algorithm>

#include "search/Zorv.h"

bool Zorv::rootAllows(const Move* m) const {
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), m) == allowed.end()) return false;
    return std::find(barred.begin(), barred.end(), m) == barred.end();
}

int Zorv::filterRoot(Move* moves[], int n) const {
    int kept = 0;
    for (int i = 0; i < n; i++)
        if (rootAllows(moves[i])) moves[kept++] = moves[i];
    moves[kept] = nullptr;
    return kept;
}

std::vector<Move*> Zorv::chosenRootMoves() {
    std::vector<Move*> chosen;
    for (Move* m : cb->legalMoves())
        if (allowed.empty() || std::find(allowed.begin(), allowed.end(), m) != allowed.end()) chosen.push_back(m);
    return chosen;
}

float Zorv::searchLines(int depth) {
    // Each line is a search of the root without the moves of the lines before it.
    Move* const previous = computers_move;
    std::vector<Line> found;
    barred.clear();
    const int wanted = std::min(lines, MAX_LINES);
    const std::vector<Move*> choice = chosenRootMoves();
    float v = -INFINITE_SCORE;
    for (int k = 0; k < wanted && k < static_cast<int>(choice.size()); k++) {
        castle = 0.0f;
        computers_move = nullptr;
        alphagood = false;
        v = abe(depth, -INFINITE_SCORE, INFINITE_SCORE, depth, 0.0f);
        // Out of time before its first move was searched: the line is not had.
        if (!computers_move || !alphagood) break;
        Line line;
        line.move = computers_move;
        line.value = v;
        // The stored line when it starts with the line's move (both are this
        // board's own objects), the move alone otherwise.
        const std::vector<Move*> stored = bestline();
        if (!stored.empty() && stored[0] == computers_move) {
            for (Move* m : stored) {
                if (!m) break;
                line.moves.push_back(*m);
            }
        } else {
            line.moves.assign(1, *computers_move);
        }
        found.push_back(std::move(line));
        barred.push_back(computers_move);
        if (stop) break;
    }
    barred.clear();
    if (found.empty()) {
        computers_move = previous;
        alphagood = false;
        return v;
    }
    std::stable_sort(found.begin(), found.end(), [](const Line& a, const Line& b) { return a.value > b.value; });
    // The best line's move is the one played, and its entry the root's again.
    computers_move = const_cast<Move*>(found[0].move);
    if (storesRoot)
        storeHash(found[0].value, depth, computers_move, HashValue::PVNODE,
                  found.size() > 1 ? const_cast<Move*>(found[1].move) : nullptr);
    alphagood = true;
    rootLines = std::move(found);
    return rootLines[0].value;
}
