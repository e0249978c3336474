#pragma once
// A transposition entry: the bound found for a position, the depth it was
// searched to and its best and second-best moves.

#include "core/Move.h"

struct HashValue {
    static constexpr int PVNODE = 0;     // exact score
    static constexpr int ALPHANODE = 1;  // upper bound: no move raised alpha
    static constexpr int BETANODE = 2;   // lower bound: `move` reached beta

    Move* move = nullptr;          // best move; null when no move raised alpha
    Move* nextBestMove = nullptr;  // the move that had raised alpha before `move`
    float score = 0.0f;            // side to move's view
    int depth = 0;                 // remaining depth, extensions included
    int nodetype = 0;

    void set(Move* move_, Move* nextBestMove_, float score_, int depth_, int nodetype_) {
        move = move_;
        nextBestMove = nextBestMove_;
        score = score_;
        depth = depth_;
        nodetype = nodetype_;
    }
};
