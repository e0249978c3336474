// The time budget of one move from the clock: the formula by move number,
// moves per period, increment, the opponent's time and the last value, and
// the most extreme values the protocol can hand over (every step stays
// defined, and the budget is the formula's own, held to the range of an int).

#include <cmath>

#include "SearchSupport.h"

namespace {

class TimeBudget : public SearchFixture {};

TEST_F(TimeBudget, BudgetFromTheClock) {
    struct Case {
        const char* position;
        int moves, base, inc, myTime, oppTime;
        float lastValue;
        int expected;
    };
    const char* start = "startpos";              // position number 1
    const char* second = "startpos moves e2e4";  // number 2
    const char* bare = "8/8/8/3k4/8/8/8/3K4";
    const std::string at20 = std::string(bare) + " b - - 0 10", at30 = std::string(bare) + " b - - 0 15",
                      at40 = std::string(bare) + " b - - 0 20", at79 = std::string(bare) + " w - - 0 40",
                      at80 = std::string(bare) + " b - - 0 40";
    const int big = 2147483640;  // "time 214748364"
    const Case cases[] = {
        // Sudden death: a share of the own time by move number.
        {start, 0, 0, 0, 300000, 300000, 0.0f, 5000},
        {start, 0, 0, 0, 60000, 60000, 0.0f, 1000},
        {at20.c_str(), 0, 0, 0, 60000, 60000, 0.0f, 1200},
        {at30.c_str(), 0, 0, 0, 60000, 60000, 0.0f, 1500},
        {at40.c_str(), 0, 0, 0, 60000, 60000, 0.0f, 1714},
        // The increment adds two thirds of itself when the own time is above inc + 20000.
        {start, 0, 0, 2000, 300000, 300000, 0.0f, 5000 + 2 * 666},
        {start, 0, 0, 1000, 21000, 21000, 0.0f, 350},  // 21000 is not above 21000
        {start, 0, 0, 1000, 21001, 21001, 0.0f, 350 + 666},
        // Moves per period: the period's share plus the surplus over the moves left.
        {start, 40, 300000, 0, 300000, 300000, 0.0f, 7500 - 7500 / 41},
        {at79.c_str(), 40, 300000, 0, 300000, 300000, 0.0f, 7500 + (300000 - 7500 * 2) / 2},  // last of the period
        {at80.c_str(), 40, 300000, 0, 300000, 300000, 0.0f, 7500 - 7500 / 41},                // a new period
        // Lost on the board and short of time: hurry, but not with an increment.
        {start, 0, 0, 0, 60000, 9000, -6.0f, 1000 / 4},
        {start, 0, 0, 0, 60000, 9000, -4.0f, 1000},
        {start, 0, 0, 0, 60000, 9000, NAN, 1000},
        {start, 0, 0, 1000, 60000, 9000, -6.0f, 1000 + 666},
        // A twelfth of the time advantage, when the opponent has more than 60000.
        {start, 0, 0, 0, 120000, 60000, 0.0f, 2000},
        {start, 0, 0, 0, 120000, 60001, 0.0f, 2000 + 59999 / 12},
        // "level 2147483647 ...": 2 x moves and moves + 1 do not fit an int.
        // At number 2: r = 1, movesLeft = 2147483647, surplus = 1000, perMove = 0.
        {second, INT_MAX, 300000, 0, 1000, 1000, 0.0f, 0},
        // The same at number 1 (r = 0, movesLeft = 2^31): 0 + 1000 / 2^31 = 0.
        {start, INT_MAX, 0, 0, 1000, 1000, 0.0f, 0},
        // One move per period, no base: perMove = big, surplus = big over 2
        // moves left: big + big / 2 is above the int range, held to INT_MAX.
        {start, 1, 0, 0, big, big, 0.0f, INT_MAX},
        // An increment near the limit: inc + 20000 does not fit an int; big is
        // not above it, so no bonus: big / 60 = 35791394 (exactly).
        {start, 0, 0, 2147483000, big, big, 0.0f, 35791394},
        // Times of opposite signs: myTime - oppTime does not fit an int.
        {start, 0, 0, 0, -big, big, 0.0f, -35791394},
        {start, 0, 0, 0, big, -big, 0.0f, 35791394},  // the opponent's time is not above 60000
        // The time advantage at the top: (big - 60001) / 12 = 178951969.
        {start, 0, 0, 0, big, 60001, 0.0f, 35791394 + 178951969},
        // Most negative everything: budget -2147483648 / 60 = -35791394.
        {start, 0, INT_MIN, 0, INT_MIN, INT_MAX, 0.0f, -35791394},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " moves " << c.moves << " base " << c.base << " inc " << c.inc
                                        << " times " << c.myTime << " " << c.oppTime << " value " << c.lastValue);
        position(c.position);
        z().setTime(c.myTime, c.oppTime, c.moves, c.base, c.inc);
        z().poseval = c.lastValue;
        EXPECT_EQ(z().getMaxTime(c.myTime, c.oppTime), c.expected);
        EXPECT_EQ(z().maximumTime, c.expected);
    }
    EXPECT_TRUE(z().timedGame);
}

}  // namespace
