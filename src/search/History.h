#pragma once
// History table of the move ordering: per colour, ply, origin and destination
// square, a running average of how early the move cut off or raised alpha.

#include "core/Coordinates.h"
#include "core/Move.h"
#include "core/Piece.h"

class History {
public:
    static constexpr int PLIES = 20;
    static constexpr float lambda = 0.957f;
    static constexpr float alpha = 1.0f - lambda;  // 0.0429999828...
    static constexpr float max = 21.0f;
    static constexpr float min = 1.0f;
    static constexpr float init = 0.01f;
    static constexpr float unit = 2.37f;

    // [colour: 0 White, 1 Black][ply][from square][to square]
    float history[2][PLIES][64][64];

    History() { clear(); }
    static int colour(char16_t piece) { return isWhite(piece) ? 0 : 1; }
    float get(const Move* m, int ply) const {
        if (ply >= PLIES) return 0.0f;
        return history[colour(m->piece)][ply][from(m)][to(m)];
    }
    void add(const Move* m, float value, int ply) {
        if (ply >= PLIES) return;
        const float v = value > max ? max : value;
        float& h = history[colour(m->piece)][ply][from(m)][to(m)];
        const float fresh = v * alpha;
        h = h * lambda + fresh;
    }
    void clear();
    // The entries of one colour's moves at a ply, by entryOf: what get reads
    // for them, read without its tests; beyond the table's plies a row of
    // zeros, as get reads 0 there.
    const float* entries(bool white, int ply) const {
        return ply < PLIES ? &history[white ? 0 : 1][ply][0][0] : beyond;
    }
    static int entryOf(const Move* m) { return from(m) * 64 + to(m); }

private:
    static constexpr float beyond[64 * 64] = {};
    static int from(const Move* m) { return squareIndex(m->orow, m->ocol); }
    static int to(const Move* m) { return squareIndex(m->drow, m->dcol); }
};
