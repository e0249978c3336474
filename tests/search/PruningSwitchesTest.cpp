// The pruning switches in a real search: null move, futility and late-move
// reductions, each switched off alone, are honoured. White is a knight up, so
// that every one of them applies: the position is searched with more nodes
// without it, and the best move is still found.

#include "SearchSupport.h"

namespace {

class PruningSwitches : public SearchFixture {
protected:
    // Nodes of a driver search to depth 6 in a new search object with these
    // settings; `best` gets the move found.
    int64_t searched(const Settings& s, std::string& best) {
        start(s);
        position("r1bqkb1r/pppp1ppp/5n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
        Move* m = drive(6);
        EXPECT_NE(m, nullptr);
        EXPECT_TRUE(m && cb.isLegalMove(m));
        best = m ? m->toCoordinates() : "";
        return z().nodes + z().qnodes;
    }
};

TEST_F(PruningSwitches, EachSwitchOffSearchesMoreNodes) {
    std::string withAll;
    const int64_t all = searched(defaultSettings(), withAll);
    EXPECT_EQ(withAll, "f3e5");  // the free pawn
    const struct {
        const char* name;
        bool Settings::*flag;
    } switches[] = {
        {"useNullMove", &Settings::useNullMove},
        {"useFutility", &Settings::useFutility},
        {"useLMR", &Settings::useLMR},
    };
    for (const auto& c : switches) {
        SCOPED_TRACE(c.name);
        Settings s = defaultSettings();
        ASSERT_TRUE(s.*c.flag);  // on by default
        s.*c.flag = false;
        std::string best;
        const int64_t without = searched(s, best);
        EXPECT_GT(without, all);
        EXPECT_EQ(best, withAll);
    }
}

}  // namespace
