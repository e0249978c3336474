// The clock commands of the front end and the search's per-move budget.

#include <gtest/gtest.h>

#include <limits>

#include "xboard/WBZorv.h"
#include "search/Zorv.h"

namespace {

struct LevelCase {
    const char* line;
    bool ok;
    int moves, base, inc;
};

TEST(Level, MovesBaseAndIncrement) {
    const LevelCase cases[] = {
        {"level 40 5 0", true, 40, 300000, 0},
        {"level 0 2:30 12", true, 0, 150000, 12000},
        {"level 0 0:30 0", true, 0, 30000, 0},
        {"level 40 0:30 0", true, 40, 30000, 0},
        {"level 0 1:2:3 0", true, 0, 62000, 0},  // pieces after the second are ignored
        {"level 0 1 2 extra", true, 0, 60000, 2000},
        {"level -1 1 0", true, -1, 60000, 0},
        {"level 40 5: 0", false, 0, 0, 0},
        {"level 0 :30 0", false, 0, 0, 0},
        {"level 0 5 0.5", false, 0, 0, 0},
        {"level 0 0.5 0", false, 0, 0, 0},
        {"level x 5 0", false, 0, 0, 0},
        {"level 40 5", false, 0, 0, 0},
        {"level", false, 0, 0, 0},
        {"level 0 99999 0", false, 0, 0, 0},   // minutes beyond the millisecond range
        {"level 0 1 9999999", false, 0, 0, 0},
    };
    for (const LevelCase& c : cases) {
        int m = 7, b = 8, i = 9;
        EXPECT_EQ(WBZorv::parseLevel(WBZorv::words(c.line), m, b, i), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(m, c.moves) << c.line;
            EXPECT_EQ(b, c.base) << c.line;
            EXPECT_EQ(i, c.inc) << c.line;
        } else {
            EXPECT_EQ(m, 7) << c.line;  // nothing assigned
            EXPECT_EQ(b, 8) << c.line;
            EXPECT_EQ(i, 9) << c.line;
        }
    }
}

TEST(TimeAndOtim, CentisecondsToMilliseconds) {
    struct Case {
        const char* line;
        bool ok;
        int ms;
    } cases[] = {
        {"time 30000", true, 300000}, {"otim 100", true, 1000}, {"time 0", true, 0},
        {"time -50", true, -500},     {"time +7", true, 70},    {"time 12 34", true, 120},
        {"time", false, 0},           {"time abc", false, 0},   {"time 1.5", false, 0},
        {"time 12x", false, 0},       {"time -", false, 0},     {"time 300000000", false, 0},
        {"time 99999999999", false, 0},
    };
    for (const auto& c : cases) {
        int out = 42;
        EXPECT_EQ(WBZorv::parseCentiseconds(WBZorv::words(c.line), out), c.ok) << c.line;
        EXPECT_EQ(out, c.ok ? c.ms : 42) << c.line;
    }
}

TEST(ClockCommand, AMalformedLineWritesOneErrorLineAndChangesNoValue) {
    WBZorv::availableTime = 111;
    WBZorv::opponentTime = 222;
    WBZorv::moves = 33;
    WBZorv::base = 444;
    WBZorv::inc = 555;
    for (const char* line : {"level 40 5: 0", "level 7 5 0.5", "level 40", "time abc", "time",
                             "otim", "otim 1e3"}) {
        WBZorv::cmd = line;
        testing::internal::CaptureStdout();
        WBZorv::clockCommand(WBZorv::words(line));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Error", 0), 0u) << out;
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(WBZorv::availableTime, 111) << line;
        EXPECT_EQ(WBZorv::opponentTime, 222) << line;
        EXPECT_EQ(WBZorv::moves, 33) << line;
        EXPECT_EQ(WBZorv::base, 444) << line;
        EXPECT_EQ(WBZorv::inc, 555) << line;
    }
    testing::internal::CaptureStdout();
    WBZorv::cmd = "level 40 5 2";
    WBZorv::clockCommand(WBZorv::words(WBZorv::cmd));
    WBZorv::cmd = "time 30000";
    WBZorv::clockCommand(WBZorv::words(WBZorv::cmd));
    WBZorv::cmd = "otim 100";
    WBZorv::clockCommand(WBZorv::words(WBZorv::cmd));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(WBZorv::moves, 40);
    EXPECT_EQ(WBZorv::base, 300000);
    EXPECT_EQ(WBZorv::inc, 2000);
    EXPECT_EQ(WBZorv::availableTime, 300000);
    EXPECT_EQ(WBZorv::opponentTime, 1000);
    WBZorv::availableTime = WBZorv::opponentTime = WBZorv::moves = WBZorv::base = WBZorv::inc = 0;
}

// The per-move budget, worked by hand from the clock rules.
struct BudgetCase {
    int moves, base, inc;  // the control
    int movenr;            // position number of the board
    int myTime, oppTime;
    float lastValue;       // the previous search's value
    int budget;
};

TEST(MaxTime, WorkedBudgets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BudgetCase cases[] = {
        {0, 300000, 0, 1, 300000, 300000, 0.0f, 5000},      // sudden death: 300000 / 60
        {0, 300000, 2000, 1, 300000, 300000, 0.0f, 6332},   // + 2 * (2000 / 3)
        {40, 300000, 0, 1, 300000, 300000, 0.0f, 7318},     // 7500 + (-7500 / 41)
        {0, 60000, 0, 19, 60000, 60000, 0.0f, 1000},
        {0, 60000, 0, 20, 60000, 60000, 0.0f, 1200},
        {0, 60000, 0, 29, 60000, 60000, 0.0f, 1200},
        {0, 60000, 0, 30, 60000, 60000, 0.0f, 1500},
        {0, 60000, 0, 40, 60000, 60000, 0.0f, 1714},
        {0, 60000, 1000, 1, 21000, 21000, 0.0f, 350},       // 21000 is not above 21000
        {0, 60000, 1000, 1, 21001, 21001, 0.0f, 1016},      // 350 + 666
        {0, 60000, 0, 1, 60000, 9999, -6.0f, 250},          // hurry: a quarter
        {0, 60000, 0, 1, 60000, 9999, -4.0f, 1000},
        {0, 60000, 0, 1, 60000, 9999, -5.0f, 1000},         // strictly below -5
        {0, 60000, 0, 1, 60000, 9999, nan, 1000},
        {0, 60000, 1000, 1, 60000, 9999, -6.0f, 1000 + 666},  // no hurry with an increment
        {0, 60000, 0, 1, 120000, 60000, 0.0f, 2000},        // opponent not above 60000
        {0, 60000, 0, 1, 120000, 60001, 0.0f, 6999},        // 2000 + 59999 / 12
        {40, 300000, 0, 79, 20000, 20000, 0.0f, 10000},     // last move of the period
        {40, 300000, 0, 80, 20000, 20000, 0.0f, 488},       // 7500 + (-287500 / 41)
        {0, 0, 0, 1, 0, 0, 0.0f, 0},                        // no clock at all
    };
    Chessboard* saved = Zorv::cb;
    const float savedValue = Zorv::poseval;
    Chessboard& board = WBZorv::cb;
    const int savedNumber = board.movenr;
    Zorv::cb = &board;
    for (const BudgetCase& c : cases) {
        board.movenr = c.movenr;  // the budget reads nothing else of the board
        Zorv::poseval = c.lastValue;
        Zorv::setTime(c.myTime, c.oppTime, c.moves, c.base, c.inc);
        EXPECT_EQ(Zorv::getMaxTime(c.myTime, c.oppTime), c.budget)
            << c.moves << "/" << c.base << "+" << c.inc << " movenr " << c.movenr << " my "
            << c.myTime << " opp " << c.oppTime << " value " << c.lastValue;
        EXPECT_EQ(Zorv::maximumTime, c.budget);
    }
    board.movenr = savedNumber;
    Zorv::cb = saved;
    Zorv::poseval = savedValue;
    Zorv::setTime(0, 0, 0, 0, 0);
}

}  // namespace
