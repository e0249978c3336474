#pragma once
// One line of the engine's thinking, as the search reports it: what a front
// end needs to write it in its protocol's form, copied out of the search so
// that the front end reads nothing of the search's own state.

#include <cstdint>
#include <vector>

#include "core/Move.h"

struct ThinkingRecord {
    enum class Kind {
        Iteration,  // an iteration's end: its value and variation
        RootMove,   // a root move that raised the value during a deeper iteration
        BookMove,   // the opening book's answer, no search
        Progress,   // during an iteration: the figures so far and the root move being searched
    };
    Kind kind = Kind::Iteration;
    int depth = 0;       // the iteration searched (or being searched)
    float value = 0.0f;  // the search's value, from the root's side to move
    static constexpr int MATE_SCORE = 99999;
    int score = 0;         // the thinking line's score: centipawns, +-MATE_SCORE for a mate
    int mate = 0;          // moves to the mate: > 0 the side to move mates, < 0 it is mated, 0 none known
    int64_t ms = 0;        // since the search started
    int64_t nodes = 0;     // of every search thread
    int hashPermille = 0;  // the part of the table in use, in thousandths
    // Iteration: the variation from the root. RootMove, Progress: the root
    // move alone (Progress: none before the first). BookMove: the book's move
    // (its score is the book's weight).
    std::vector<Move> line;
    // RootMove, Progress: the root move's number among the root's count of moves.
    int number = 0, count = 0;
    int lineNumber = 1;  // Iteration: the line's rank among the root lines (MultiPV), 1 the best
    int seldepth = 0;    // the deepest ply reached in the iteration
};
