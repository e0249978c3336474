// Game end, resignation and the draw policy of the front end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FrontEnd.h"
#include "TestSupport.h"

namespace {

class GameEnd : public FrontEnd {
protected:
    // The line gameOver writes (empty when the game goes on) and its answer.
    std::string check(bool& over) {
        testing::internal::CaptureStdout();
        over = wb.gameOver();
        return testing::internal::GetCapturedStdout();
    }
};

constexpr int FORCE = 6;  // program_turn in force mode: the engine plays neither side

struct EndCase {
    const char* position;
    int program_turn;
    int engineColour;  // -1: the engine has not searched in this game yet
    bool hopeless;     // resigning on, and the last three evaluations below the threshold
    const char* line;  // "" when the game goes on
};

// Every way gameOver can answer, in the order it tests the rules: mates,
// stalemate, repetition, resignation (not in force mode, naming the engine's
// own colour), dead material, the fifty-move rule. Each position is asked
// twice: a finished game gives its line again and the board stays as it was.
TEST_F(GameEnd, ResultLinesResignationAndTheirOrder) {
    const char* bare = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    const char* foolsMate = "startpos moves f2f3 e7e5 g2g4 d8h4";
    const char* repeated = "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8";
    const EndCase cases[] = {
        {"startpos", FORCE, -1, false, ""},
        {foolsMate, FORCE, -1, false, "0-1 {Black mates}\n"},
        {"startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", FORCE, -1, false, "1-0 {White mates}\n"},
        {"startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", FORCE, -1, false, ""},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", FORCE, -1, false, "1/2-1/2 {Stalemate}\n"},
        // a stalemate comes first even when the fifty-move rule also holds
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", FORCE, -1, false, "1/2-1/2 {Stalemate}\n"},
        {repeated, FORCE, -1, false, "1/2-1/2 {Draw by repetition}\n"},
        {"startpos moves g1f3 g8f6 f3g1 f6g8", FORCE, -1, false, ""},
        // repeated and dead at once: the repetition is named
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1d1 e8d8 d1e1 d8e8 e1d1 e8d8 d1e1 d8e8", FORCE, -1, false,
         "1/2-1/2 {Draw by repetition}\n"},
        {bare, FORCE, -1, false, "1/2-1/2 {Draw. Insufficient material}\n"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", FORCE, -1, false, "1/2-1/2 {Draw. Insufficient material}\n"},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", FORCE, -1, false,
         "1/2-1/2 {Draw. Insufficient material}\n"},  // bishops on dark squares both
        // a mate can still be set up: no claim
        {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", FORCE, -1, false, ""},  // bishops on squares of both colours
        {"4k1n1/8/8/8/8/8/8/2B1K3 w - - 0 1", FORCE, -1, false, ""},
        {"4k1n1/8/8/8/8/8/8/1N2K3 w - - 0 1", FORCE, -1, false, ""},
        {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", FORCE, -1, false, ""},  // opposite colours
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", FORCE, -1, false, ""},
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", FORCE, -1, false, ""},
        {"4k3/8/8/8/8/8/8/4K2R w - - 100 60", FORCE, -1, false, "1/2-1/2 {Draw. 50-moves rule}\n"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 99 60", FORCE, -1, false, ""},
        // resignation: before the engine's first search the side to move is the engine's
        {"startpos", 0, -1, true, "0-1 {White resigns}\n"},
        {"startpos", 1, -1, true, "0-1 {White resigns}\n"},
        {"startpos moves e2e4", 1, -1, true, "1-0 {Black resigns}\n"},
        {"startpos moves e2e4", 0, -1, true, "1-0 {Black resigns}\n"},
        // after it: the colour it searched for, whoever is to move now
        {"startpos moves e2e4", 0, 1, true, "0-1 {White resigns}\n"},
        {"startpos moves e2e4 e7e5", 1, 0, true, "1-0 {Black resigns}\n"},
        // force mode: no resignation; the game goes on, and dead draws are still found
        {"startpos moves e2e4", FORCE, -1, true, ""},
        {"startpos moves e2e4", FORCE, 0, true, ""},
        {bare, FORCE, -1, true, "1/2-1/2 {Draw. Insufficient material}\n"},
        // mates, stalemates and repetitions come before the resignation ...
        {foolsMate, 1, -1, true, "0-1 {Black mates}\n"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, -1, true, "1/2-1/2 {Stalemate}\n"},
        {repeated, 0, -1, true, "1/2-1/2 {Draw by repetition}\n"},
        // ... dead material and the fifty-move rule after it
        {bare, 1, -1, true, "0-1 {White resigns}\n"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 100 60", 1, 0, true, "1-0 {Black resigns}\n"},
    };
    for (const EndCase& c : cases) {
        const std::string what = std::string(c.position) + " program_turn " + std::to_string(c.program_turn) +
                                 " colour " + std::to_string(c.engineColour) + (c.hopeless ? " hopeless" : "");
        settings().resign = c.hopeless;
        settings().resignVal = 9.0f;
        wb.clearEvals();
        if (c.hopeless)
            for (int i = 0; i < 3; i++) wb.updateEvals(-20.0f);
        wb.program_turn = c.program_turn;
        wb.engineColour = c.engineColour;
        // Through the engine, as setboard does: the game starts at the position,
        // and looking back for repetitions stops there.
        std::string why;
        ASSERT_TRUE(engine.setPosition(c.position, why)) << what << ": " << why;
        const int64_t key = wb.cb.getHashKey();
        const size_t played = wb.cb.moveList().size();
        for (int ask = 0; ask < 2; ask++) {
            bool over;
            EXPECT_EQ(check(over), c.line) << what;
            EXPECT_EQ(over, c.line[0] != '\0') << what;
        }
        EXPECT_EQ(wb.cb.getHashKey(), key) << what;
        EXPECT_EQ(wb.cb.moveList().size(), played) << what;
    }
}

TEST_F(GameEnd, ResignNeedsThreeEvaluationsBelowTheThreshold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool enabled;
        float resignVal;
        float e[3];
        bool resigns;
    } cases[] = {
        {true, 9.0f, {-10.0f, -10.0f, -9.0f}, false}, {true, 9.0f, {-10.0f, -10.0f, -9.5f}, true},
        {true, 9.0f, {-9.5f, -10.0f, -100.0f}, true}, {true, 9.0f, {-1.0f, -10.0f, -10.0f}, false},
        {true, 9.0f, {nan, -10.0f, -10.0f}, false},   {false, 9.0f, {-100.0f, -100.0f, -100.0f}, false},
        {true, -1.0f, {0.0f, 0.0f, 0.0f}, true},  // a negative threshold resigns at once
        {true, 0.0f, {0.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        settings().resign = c.enabled;
        settings().resignVal = c.resignVal;
        wb.clearEvals();
        for (float e : c.e) wb.updateEvals(e);
        EXPECT_EQ(wb.resign(), c.resigns) << c.e[0] << " " << c.e[1] << " " << c.e[2];
    }
}

TEST_F(GameEnd, UpdateEvalsKeepsTheLastThreeOldestFirst) {
    wb.clearEvals();
    for (float e : {1.0f, 2.0f, 3.0f, 4.0f}) wb.updateEvals(e);
    EXPECT_EQ(wb.evals[0], 2.0f);
    EXPECT_EQ(wb.evals[1], 3.0f);
    EXPECT_EQ(wb.evals[2], 4.0f);
    wb.clearEvals();
    for (float e : wb.evals) EXPECT_EQ(e, 0.0f);
}

TEST_F(GameEnd, DrawOffersAreAlwaysDeclined) { EXPECT_FALSE(wb.acceptDraw()); }

}  // namespace
