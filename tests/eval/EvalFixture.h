#pragma once
// The evaluation tests share one board (building one loads the move tables).

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "eval/PawnStructure.h"
#include "search/Zorv.h"

inline Chessboard& evalBoard() {
    static Chessboard cb;
    return cb;
}

// Sets the shared board to `position` and makes it the search board.
inline Chessboard& setEvalPosition(const std::string& position) {
    Chessboard& cb = evalBoard();
    setPosition(cb, position);
    Zorv::cb = &cb;
    return cb;
}

// Evaluates `position` with the given root side and castling score, filling `trace`.
inline float evaluateTraced(const std::string& position, bool topcaller, Zorv::EvalTrace& trace,
                            float castle = 0.0f) {
    setEvalPosition(position);
    trace = Zorv::EvalTrace{};
    if (::testing::Test::HasFatalFailure()) return 0.0f;
    Zorv::topcaller = topcaller;
    Zorv::castle = castle;
    Zorv::evalTrace = &trace;
    const float v = Zorv::evaluation();
    Zorv::evalTrace = nullptr;
    return v;
}
