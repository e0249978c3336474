#pragma once
// Killer moves: per ply, the last three quiet moves that caused a cut-off
// there, in a ring. A move held twice of the three is the killer.

#include "core/Move.h"

class KillerMoves {
public:
    static constexpr int PLIES = 20;

    Move* killers[PLIES][3] = {};
    int nextpos[PLIES] = {};

    KillerMoves() = default;
    void add(Move* move, int ply) {
        if (ply >= PLIES) return;
        killers[ply][nextpos[ply]] = move;
        nextpos[ply] = nextpos[ply] == 2 ? 0 : nextpos[ply] + 1;
    }
    void clear();
    // Whether two slots agree (two empty slots do); ply must be below PLIES.
    bool hasKiller(int ply) const {
        Move* const* k = killers[ply];
        return k[0] == k[1] || k[1] == k[2] || k[0] == k[2];
    }
    // The move held twice, or null.
    Move* get(int ply) const {
        Move* const* k = killers[ply];
        if (k[0] == k[1]) return k[0];
        if (k[1] == k[2]) return k[1];
        if (k[0] == k[2]) return k[0];
        return nullptr;
    }
};
