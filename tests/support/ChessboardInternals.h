#pragma once
// The board's private state as tests reach it: the history of keys, the
// castling snapshots, the generator's count, the legality test's trial moves,
// and an attack plane to edit by hand. Only tests use it; the engine reads the
// board through its accessors.

#include <cstdint>
#include <vector>

#include "board/Chessboard.h"

struct ChessboardInternals {
    static void tryMove(Chessboard& cb, const Move* m) { cb.tryMove(m); }
    static void unTryMove(Chessboard& cb, const Move* m) { cb.unTryMove(m); }
    static const std::vector<int64_t>& keys(const Chessboard& cb) { return cb.hashKey; }
    // One of the sixteen shared castling snapshots, by rights bits (1 White
    // short, 2 White long, 4 Black short, 8 Black long).
    static const CastleStatus& snapshot(const Chessboard& cb, int rights) { return cb.cStats[rights]; }
    static int movecount(const Chessboard& cb) { return cb.movecount; }
    static Chessboard::Count (*blackThreats(Chessboard& cb))[12] { return cb.bthreats; }
};
