// The clock budget with the most extreme values the protocol can hand over:
// every step of the formula must stay defined (no int overflow), and the
// budget that comes out is the formula's own, held to the range of an int.

#include "SearchSupport.h"

namespace {

class ClockExtremes : public SearchFixture {};

TEST_F(ClockExtremes, BudgetStepsDoNotOverflow) {
    struct Case {
        const char* position;
        int moves, base, inc, myTime, oppTime;
        int expected;
    };
    const char* start = "startpos";                    // position number 1
    const char* second = "startpos moves e2e4";        // number 2
    const int big = 2147483640;                        // "time 214748364"
    const Case cases[] = {
        // "level 2147483647 ...": 2 x moves and moves + 1 do not fit an int.
        // At number 2: r = 1, movesLeft = 2147483647, surplus = 1000, perMove = 0.
        {second, INT_MAX, 300000, 0, 1000, 1000, 0},
        // The same at number 1 (r = 0, movesLeft = 2^31): 0 + 1000 / 2^31 = 0.
        {start, INT_MAX, 0, 0, 1000, 1000, 0},
        // One move per period, no base: perMove = big, surplus = big over 2
        // moves left: big + big / 2 is above the int range, held to INT_MAX.
        {start, 1, 0, 0, big, big, INT_MAX},
        // An increment near the limit: inc + 20000 does not fit an int; big is
        // not above it, so no bonus: big / 60 = 35791394 (exactly).
        {start, 0, 0, 2147483000, big, big, 35791394},
        // Times of opposite signs: myTime - oppTime does not fit an int.
        {start, 0, 0, 0, -big, big, -35791394},
        {start, 0, 0, 0, big, -big, 35791394},  // the opponent's time is not above 60000
        // The time advantage at the top: (big - 60001) / 12 = 178951969.
        {start, 0, 0, 0, big, 60001, 35791394 + 178951969},
        // Most negative everything: budget -2147483648 / 60 = -35791394.
        {start, 0, INT_MIN, 0, INT_MIN, INT_MAX, -35791394},
    };
    for (const Case& c : cases) {
        position(c.position);
        Zorv::setTime(c.myTime, c.oppTime, c.moves, c.base, c.inc);
        Zorv::poseval = 0.0f;
        EXPECT_EQ(Zorv::getMaxTime(c.myTime, c.oppTime), c.expected)
            << c.position << " moves " << c.moves << " base " << c.base << " inc " << c.inc
            << " times " << c.myTime << " " << c.oppTime;
        EXPECT_EQ(Zorv::maximumTime, c.expected);
    }
}

// The driver runs on such a clock and still hands over a legal move.
TEST_F(ClockExtremes, SearchOnAnExtremeClockGivesALegalMove) {
    position("startpos moves e2e4");
    Zorv::depthLimit = 2;
    Zorv::set(&cb, 20);
    Zorv::setTime(1000, 1000, INT_MAX, 300000, 0);
    Zorv::run();
    ASSERT_NE(Zorv::bestSoFar, nullptr);
    EXPECT_TRUE(cb.isLegalMove(Zorv::bestSoFar));
    EXPECT_TRUE(Zorv::done);
}

}  // namespace
