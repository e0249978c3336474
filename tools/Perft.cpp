// zorv-tool: the perft walk of the legal move tree. Declared in tools/Perft.h.

#include "Perft.h"

#include <vector>

uint64_t perft(Chessboard& cb, int depth) {
    if (depth == 0) return 1;
    // One row per ply, made once per thread: the walk itself allocates nothing.
    static thread_local std::vector<std::vector<Move*>> rows;
    const int ply = cb.moveNumber();
    if (static_cast<int>(rows.size()) <= ply) rows.resize(ply + 1, std::vector<Move*>(300));
    Move** moves = rows[ply].data();
    const int n = cb.legalMoves(moves);
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t total = 0;
    for (int i = 0; i < n; i++) {
        cb.doMove(moves[i]);
        total += perft(cb, depth - 1);
        cb.undoMove();
    }
    return total;
}
