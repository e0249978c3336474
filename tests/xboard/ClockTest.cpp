// The clock commands of the front end and the per-move budget of the clock they set.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "FrontEnd.h"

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
        // fractions of a minute, a second or an increment, to the millisecond
        {"level 0 5 0.5", true, 0, 300000, 500},
        {"level 0 0.5 0", true, 0, 30000, 0},
        {"level 40 0:30.5 0", true, 40, 30500, 0},
        {"level 0 0:05 0.1", true, 0, 5000, 100},
        {"level 0 1 0.12345", true, 0, 60000, 123},
        {"level 0 5 .5", false, 0, 0, 0},
        {"level 0 5 0.", false, 0, 0, 0},
        {"level 0 5 0.5.5", false, 0, 0, 0},
        {"level 0 5 -0.5", false, 0, 0, 0},
        {"level 0 5 1e3", false, 0, 0, 0},
        {"level 0 1.5:30 0", false, 0, 0, 0},  // minutes with a fraction and seconds
        {"level x 5 0", false, 0, 0, 0},
        {"level 40 5", false, 0, 0, 0},
        {"level", false, 0, 0, 0},
        {"level 0 99999 0", false, 0, 0, 0},  // minutes beyond the millisecond range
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
        {"time 30000", true, 300000},   {"otim 100", true, 1000},  {"time 0", true, 0},  {"time -50", true, -500},
        {"time +7", true, 70},          {"time 12 34", true, 120}, {"time", false, 0},   {"time abc", false, 0},
        {"time 1.5", false, 0},         {"time 12x", false, 0},    {"time -", false, 0}, {"time 300000000", false, 0},
        {"time 99999999999", false, 0},
    };
    for (const auto& c : cases) {
        int out = 42;
        EXPECT_EQ(WBZorv::parseCentiseconds(WBZorv::words(c.line), out), c.ok) << c.line;
        EXPECT_EQ(out, c.ok ? c.ms : 42) << c.line;
    }
}

using ClockCommand = FrontEnd;

TEST_F(ClockCommand, AMalformedLineWritesOneErrorLineAndChangesNoValue) {
    wb.availableTime = 111;
    wb.opponentTime = 222;
    wb.moves = 33;
    wb.base = 444;
    wb.inc = 555;
    for (const char* line : {"level 40 5: 0", "level 7 5 0.5.5", "level 7 5 .5", "level 40", "time abc", "time", "otim",
                             "otim 1e3", "time 1.5"}) {
        wb.cmd = line;
        testing::internal::CaptureStdout();
        wb.clockCommand(WBZorv::words(line));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Error", 0), 0u) << out;
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(wb.availableTime, 111) << line;
        EXPECT_EQ(wb.opponentTime, 222) << line;
        EXPECT_EQ(wb.moves, 33) << line;
        EXPECT_EQ(wb.base, 444) << line;
        EXPECT_EQ(wb.inc, 555) << line;
    }
    testing::internal::CaptureStdout();
    for (const char* line : {"level 40 5 2", "time 30000", "otim 100"}) {
        wb.cmd = line;
        wb.clockCommand(WBZorv::words(wb.cmd));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(wb.moves, 40);
    EXPECT_EQ(wb.base, 300000);
    EXPECT_EQ(wb.inc, 2000);
    EXPECT_EQ(wb.availableTime, 300000);
    EXPECT_EQ(wb.opponentTime, 1000);
}

// The per-move budget of the clock the commands set, worked by hand from the
// clock rules: the commands go to a new front end, which hands its clock to
// the engine's search as for a move of its own (the search stops at depth 2;
// only the budget it worked out is looked at).
struct BudgetCase {
    std::vector<const char*> commands;
    const char* position;  // its position number counts
    float lastValue;       // the previous search's value
    int budget;
};

TEST(MaxTime, WorkedBudgetsOfTheClockCommands) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const char* start = "startpos";                // position number 1
    auto kings = [](const char* side, int move) {  // 2 * (move - 1) + 1 or + 2
        return std::string("8/8/8/3k4/8/8/8/3K4 ") + side + " - - 0 " + std::to_string(move);
    };
    const std::string n19 = kings("w", 10), n20 = kings("b", 10), n29 = kings("w", 15), n30 = kings("b", 15),
                      n40 = kings("b", 20), n79 = kings("w", 40), n80 = kings("b", 40);
    const BudgetCase cases[] = {
        {{"level 0 5 0", "time 30000", "otim 30000"}, start, 0.0f, 5000},   // sudden death: / 60
        {{"level 0 5 2", "time 30000", "otim 30000"}, start, 0.0f, 6332},   // + 2 * (2000 / 3)
        {{"level 40 5 0", "time 30000", "otim 30000"}, start, 0.0f, 7318},  // 7500 + (-7500 / 41)
        {{"level 0 1 0", "time 6000", "otim 6000"}, n19.c_str(), 0.0f, 1000},
        {{"level 0 1 0", "time 6000", "otim 6000"}, n20.c_str(), 0.0f, 1200},
        {{"level 0 1 0", "time 6000", "otim 6000"}, n29.c_str(), 0.0f, 1200},
        {{"level 0 1 0", "time 6000", "otim 6000"}, n30.c_str(), 0.0f, 1500},
        {{"level 0 1 0", "time 6000", "otim 6000"}, n40.c_str(), 0.0f, 1714},
        {{"level 0 1 1", "time 2100", "otim 2100"}, start, 0.0f, 350},   // 21000 is not above 21000
        {{"level 0 1 1", "time 2101", "otim 2101"}, start, 0.0f, 1016},  // 350 + 666
        {{"level 0 1 0", "time 6000", "otim 999"}, start, -6.0f, 250},   // hurry: a quarter
        {{"level 0 1 0", "time 6000", "otim 999"}, start, -4.0f, 1000},
        {{"level 0 1 0", "time 6000", "otim 999"}, start, -5.0f, 1000},  // strictly below -5
        {{"level 0 1 0", "time 6000", "otim 999"}, start, nan, 1000},
        {{"level 0 1 1", "time 6000", "otim 999"}, start, -6.0f, 1000 + 666},    // no hurry with an increment
        {{"level 0 1 0", "time 12000", "otim 6000"}, start, 0.0f, 2000},         // opponent not above 60000
        {{"level 0 1 0", "time 12000", "otim 6001"}, start, 0.0f, 6999},         // 2000 + 59990 / 12
        {{"level 40 5 0", "time 2000", "otim 2000"}, n79.c_str(), 0.0f, 10000},  // the period's last move
        {{"level 40 5 0", "time 2000", "otim 2000"}, n80.c_str(), 0.0f, 488},    // 7500 + (-287500 / 41)
        // the clock's order does not matter, and a later command replaces an earlier one
        {{"otim 30000", "time 99", "level 0 5 0", "time 30000"}, start, 0.0f, 5000},
        {{}, start, 0.0f, 0},  // no clock command at all
    };
    for (const BudgetCase& c : cases) {
        std::string what = c.position;
        for (const char* line : c.commands) what += std::string(", ") + line;
        Engine engine(frontEndSettings());
        WBZorv wb(engine);
        testing::internal::CaptureStdout();
        for (const char* line : c.commands) {
            wb.cmd = line;
            wb.clockCommand(WBZorv::words(wb.cmd));
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << what;
        std::string error;
        ASSERT_TRUE(engine.setPosition(c.position, error)) << what << ": " << error;
        engine.setPost(false);
        EngineAccess::setLastEvaluation(engine, c.lastValue);
        wb.depth = 2;
        ASSERT_NE(engine.think(wb.clockLimits()), nullptr) << what;
        EXPECT_EQ(EngineAccess::lastBudget(engine), c.budget) << what << " value " << c.lastValue;
    }
}

}  // namespace
