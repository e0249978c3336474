#pragma once
// A transposition entry: the bound found for a position, the depth it was
// searched to and its best and second-best moves.

#include <cstdint>

#include "core/Move.h"
#include "core/SharedWords.h"

struct HashValue {
    static constexpr int PVNODE = 0;     // exact score
    static constexpr int ALPHANODE = 1;  // upper bound: no move raised alpha
    static constexpr int BETANODE = 2;   // lower bound: `move` reached beta

    Move* move = nullptr;          // best move; null when no move raised alpha
    Move* nextBestMove = nullptr;  // the move that had raised alpha before `move`
    float score = 0.0f;            // side to move's view
    // Remaining depth, extensions included: a search's depths stay far inside
    // 16 bits (search/TransTable.cpp checks the bound), and the narrow fields
    // let an entry fit with its key in a table's bucket of 32 bytes.
    int16_t depth = 0;
    int8_t nodetype = 0;

    // Fields are written and copied whole: a shared table's entry may be
    // copied by one thread while another writes it (the copy is then dropped).
    void set(Move* move_, Move* nextBestMove_, float score_, int depth_, int nodetype_) {
        storeShared(move, move_);
        storeShared(nextBestMove, nextBestMove_);
        storeShared(score, score_);
        storeShared(depth, static_cast<int16_t>(depth_));
        storeShared(nodetype, static_cast<int8_t>(nodetype_));
    }
    void copyTo(HashValue& out) const {
        out.move = loadShared(move);
        out.nextBestMove = loadShared(nextBestMove);
        out.score = loadShared(score);
        out.depth = loadShared(depth);
        out.nodetype = loadShared(nodetype);
    }
};
