// Game end, resignation and the draw policy of the front end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "xboard/WBZorv.h"

namespace {

class GameEnd : public ::testing::Test {
protected:
    void TearDown() override {
        WBZorv::conf.resign = false;
        WBZorv::conf.resignVal = 9.0f;
        WBZorv::clearEvals();
        WBZorv::program_turn = 6;
        WBZorv::engineColour = -1;
        WBZorv::cb.reset();
    }
    // The line gameOver writes (empty when the game goes on) and its answer.
    static std::string check(bool& over) {
        testing::internal::CaptureStdout();
        over = WBZorv::gameOver();
        return testing::internal::GetCapturedStdout();
    }
};

struct EndCase {
    const char* position;
    const char* line;  // "" when the game goes on
};

TEST_F(GameEnd, ResultLinesOfFinishedPositions) {
    const EndCase cases[] = {
        {"startpos", ""},
        {"startpos moves f2f3 e7e5 g2g4 d8h4", "0-1 {Black mates}\n"},
        {"startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", "1-0 {White mates}\n"},
        {"startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", ""},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
        // a stalemate comes first even when the fifty-move rule also holds
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", "1/2-1/2 {Stalemate}\n"},
        {"startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "1/2-1/2 {Draw by repetition}\n"},
        {"startpos moves g1f3 g8f6 f3g1 f6g8", ""},
        // repeated and dead at once: the repetition is named
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1d1 e8d8 d1e1 d8e8 e1d1 e8d8 d1e1 d8e8",
         "1/2-1/2 {Draw by repetition}\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "1/2-1/2 {Draw. Insufficient material}\n"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "1/2-1/2 {Draw. Insufficient material}\n"},
        {"4k1n1/8/8/8/8/8/8/2B1K3 w - - 0 1", "1/2-1/2 {Draw. Insufficient material}\n"},
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", ""},
        {"4k3/8/8/8/8/8/8/4K2R w - - 100 60", "1/2-1/2 {Draw. 50-moves rule}\n"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 99 60", ""},
    };
    for (const EndCase& c : cases) {
        setPosition(WBZorv::cb, c.position);
        bool over;
        EXPECT_EQ(check(over), c.line) << c.position;
        EXPECT_EQ(over, c.line[0] != '\0') << c.position;
    }
}

TEST_F(GameEnd, AFinishedGameGivesItsLineAgainAndChangesNothing) {
    setPosition(WBZorv::cb, "startpos moves f2f3 e7e5 g2g4 d8h4");
    const int64_t key = WBZorv::cb.getHashKey();
    bool over;
    EXPECT_EQ(check(over), "0-1 {Black mates}\n");
    EXPECT_EQ(check(over), "0-1 {Black mates}\n");
    EXPECT_EQ(WBZorv::cb.getHashKey(), key);
    EXPECT_EQ(WBZorv::cb.movelist.size(), 4u);
}

TEST_F(GameEnd, ResignNeedsThreeEvaluationsBelowTheThreshold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool enabled;
        float resignVal;
        float e[3];
        bool resigns;
    } cases[] = {
        {true, 9.0f, {-10.0f, -10.0f, -9.0f}, false},
        {true, 9.0f, {-10.0f, -10.0f, -9.5f}, true},
        {true, 9.0f, {-9.5f, -10.0f, -100.0f}, true},
        {true, 9.0f, {-1.0f, -10.0f, -10.0f}, false},
        {true, 9.0f, {nan, -10.0f, -10.0f}, false},
        {false, 9.0f, {-100.0f, -100.0f, -100.0f}, false},
        {true, -1.0f, {0.0f, 0.0f, 0.0f}, true},  // a negative threshold resigns at once
        {true, 0.0f, {0.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        WBZorv::conf.resign = c.enabled;
        WBZorv::conf.resignVal = c.resignVal;
        WBZorv::clearEvals();
        for (float e : c.e) WBZorv::updateEvals(e);
        EXPECT_EQ(WBZorv::resign(), c.resigns) << c.e[0] << " " << c.e[1] << " " << c.e[2];
    }
}

TEST_F(GameEnd, UpdateEvalsKeepsTheLastThreeOldestFirst) {
    WBZorv::clearEvals();
    for (float e : {1.0f, 2.0f, 3.0f, 4.0f}) WBZorv::updateEvals(e);
    EXPECT_EQ(WBZorv::evals[0], 2.0f);
    EXPECT_EQ(WBZorv::evals[1], 3.0f);
    EXPECT_EQ(WBZorv::evals[2], 4.0f);
    WBZorv::clearEvals();
    for (float e : WBZorv::evals) EXPECT_EQ(e, 0.0f);
}

TEST_F(GameEnd, ResignationNamesTheEnginesOwnColour) {
    WBZorv::conf.resign = true;
    WBZorv::conf.resignVal = 9.0f;
    for (int i = 0; i < 3; i++) WBZorv::updateEvals(-20.0f);
    struct Case {
        const char* position;
        int program_turn;
        int engineColour;
        const char* line;
    } cases[] = {
        // before the engine's first search: the side to move is the engine's
        {"startpos", 0, -1, "0-1 {White resigns}\n"},
        {"startpos", 1, -1, "0-1 {White resigns}\n"},
        {"startpos moves e2e4", 1, -1, "1-0 {Black resigns}\n"},
        {"startpos moves e2e4", 0, -1, "1-0 {Black resigns}\n"},
        // after it: the colour it searched for, whoever is to move now
        {"startpos moves e2e4", 0, 1, "0-1 {White resigns}\n"},
        {"startpos moves e2e4 e7e5", 1, 0, "1-0 {Black resigns}\n"},
        // force mode: no resignation; the game goes on
        {"startpos moves e2e4", 6, -1, ""},
        {"startpos moves e2e4", 6, 0, ""},
    };
    for (const auto& c : cases) {
        setPosition(WBZorv::cb, c.position);
        WBZorv::program_turn = c.program_turn;
        WBZorv::engineColour = c.engineColour;
        bool over;
        EXPECT_EQ(check(over), c.line) << c.position << " " << c.program_turn;
    }
}

TEST_F(GameEnd, ForceModeSkipsResignationButStillFindsDeadDraws) {
    WBZorv::conf.resign = true;
    WBZorv::conf.resignVal = -1.0f;
    WBZorv::program_turn = 6;
    setPosition(WBZorv::cb, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    bool over;
    EXPECT_EQ(check(over), "1/2-1/2 {Draw. Insufficient material}\n");
    // a mate still comes before the resignation
    WBZorv::program_turn = 1;
    setPosition(WBZorv::cb, "startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(check(over), "0-1 {Black mates}\n");
}

TEST(DrawOffer, IsAlwaysDeclined) { EXPECT_FALSE(WBZorv::acceptDraw()); }

}  // namespace
