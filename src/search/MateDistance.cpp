// The distance of a mate the search found. Declared in search/MateDistance.h.
//
// The search's mate value carries no distance, and its stored line stops
// where every move of the losing side loses (no move raises the window
// there). The distance is found by a plain mate search from the position,
// deepening one move at a time, within a node budget.

#include "search/MateDistance.h"

#include <vector>

namespace {

struct Solver {
    Chessboard& cb;
    int64_t budget;

    bool out() const { return budget <= 0; }

    // The side to move mates within `moves` of its moves.
    bool mates(int moves) {
        if (moves <= 0 || out()) return false;
        const std::vector<Move*> legal = cb.legalMoves();
        // Checks first: most mates are made with them.
        for (int pass = 0; pass < 2; pass++)
            for (Move* m : legal) {
                if ((pass == 0) != m->check) continue;
                budget--;
                cb.doMove(m);
                const bool won = isMatedWithin(moves - 1);
                cb.undoMove();
                if (won) return true;
                if (out()) return false;
            }
        return false;
    }

    // The side to move is mated now, or within `moves` of the opponent's moves.
    bool isMatedWithin(int moves) {
        if (out()) return false;
        const std::vector<Move*> legal = cb.legalMoves();
        if (legal.empty()) return cb.isCheck();
        if (moves <= 0) return false;
        for (Move* m : legal) {
            budget--;
            cb.doMove(m);
            const bool lost = mates(moves);
            cb.undoMove();
            if (!lost) return false;
        }
        return true;
    }
};

}  // namespace

int mateDistance(Chessboard& cb, bool winning, int maxMoves, int64_t budget) {
    Solver s{cb, budget};
    for (int n = 1; n <= maxMoves && !s.out(); n++)
        if (winning ? s.mates(n) : s.isMatedWithin(n)) return n;
    return 0;
}
