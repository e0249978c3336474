// The clock budget of a position set up from a FEN reads the game's position
// number, also where the board stores only the last part of the made-up
// history (large move numbers): within a period of moves, the budget is that
// of the same place in the period at an ordinary number.

#include "SearchSupport.h"

namespace {

class SetUpClock : public SearchFixture {};

TEST_F(SetUpClock, PeriodBudgetsFollowTheFullMoveNumber) {
    struct Case {
        const char* number;  // full move and side, the FEN's last fields
        int expected;        // 40 moves in 300 s, 20 s left on both clocks
    };
    const Case cases[] = {
        // Position 79: the last move of a period, 2 moves left: 7500 + 2500.
        {"w - - 0 40", 10000},
        // 199999 = 2499 * 80 + 79: the same place in a later period.
        {"w - - 0 100000", 10000},
        // Position 80 starts a period: 7500 - 287500 / 41.
        {"b - - 0 40", 488},
        // 4000000000 = 50000000 * 80: the start of a period again.
        {"b - - 0 2000000000", 488},
        // 2 * 2147483646 + 1 = 4294967293 = 53687091 * 80 + 13, r = 6.
        {"w - - 0 2147483647", 7500 + (20000 - 7500 * 35) / 35},
    };
    for (const Case& c : cases) {
        const std::string fen = std::string("4k3/8/8/8/8/8/3N4/4K3 ") + c.number;
        position(fen);
        zorv->setTime(20000, 20000, 40, 300000, 0);
        zorv->poseval = 0.0f;
        EXPECT_EQ(zorv->getMaxTime(20000, 20000), c.expected) << fen;
    }
}

}  // namespace
