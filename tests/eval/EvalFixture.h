#pragma once
// Set-up for the evaluation tests: every test has a board and an evaluation
// object of its own (default weights, no castling score), the evaluation
// pointed at the board.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "eval/Evaluation.h"

class EvalFixture : public ::testing::Test {
protected:
    using Trace = Evaluation::EvalTrace;

    void SetUp() override { ev.cb = &cb; }

    // Sets the board to `position`.
    Chessboard& set(const std::string& position) {
        setPosition(cb, position);
        ev.cb = &cb;
        return cb;
    }

    // Evaluates `position` with the given root side and castling score, filling `trace`.
    float evaluateTraced(const std::string& position, bool topcaller, Trace& trace, float castle = 0.0f) {
        set(position);
        trace = Trace{};
        if (HasFatalFailure()) return 0.0f;
        return evaluateTraced(topcaller, trace, castle);
    }
    // The same for the position on the board.
    float evaluateTraced(bool topcaller, Trace& trace, float castle = 0.0f) {
        trace = Trace{};
        ev.topcaller = topcaller;
        ev.castle = castle;
        ev.evalTrace = &trace;
        const float v = ev.evaluation();
        ev.evalTrace = nullptr;
        return v;
    }

    Chessboard cb;
    Evaluation ev;
};
