// Alpha-beta nodes: mate, stalemate, the horizon's mate test, draws inside the
// tree, the deepest row and running out of time.

#include "SearchSupport.h"

namespace {

class AlphaBeta : public SearchFixture {
protected:
    float root(int depth) {
        zorv->comdepth = depth;
        zorv->topcaller = cb.whiteToMove();
        zorv->castle = 0.0f;
        return zorv->abe(depth, -Zorv::INFINITE_SCORE, Zorv::INFINITE_SCORE, depth, 0.0f);
    }
    // A node `ply` plies below a root of depth `comdepth`.
    float node(int comdepth, int ply, int depth, float alpha, float beta) {
        zorv->comdepth = comdepth;
        return zorv->abe(depth, alpha, beta, comdepth - ply, 0.0f);
    }
};

TEST_F(AlphaBeta, StalemateIsZeroAndMateIsMinusInfinity) {
    position("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    EXPECT_EQ(root(2), 0.0f);
    position("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(root(2), -Zorv::INFINITE_SCORE);
}

TEST_F(AlphaBeta, HorizonMateNeedsThePotentialMateTest) {
    // Qb7#: the checker is guarded and the king has no free square.
    position("k7/7Q/1K6/8/8/8/8/8 w - - 0 1");
    play({"h7b7"});
    zorv->topcaller = true;
    EXPECT_EQ(node(3, 3, 0, -1.0f, 1.0f), -Zorv::INFINITE_SCORE);
    EXPECT_EQ(zorv->qnodes, 0);
    // Ra8#, but f8 behind the king looks free to the test: quiescence runs.
    position("4k3/3ppp2/8/8/8/8/8/R3K3 w - - 0 1");
    play({"a1a8"});
    ASSERT_TRUE(cb.legalMoves().empty());
    zorv->qnodes = 0;
    const float v = node(3, 3, 0, -50.0f, 50.0f);
    EXPECT_GT(v, -Zorv::INFINITE_SCORE);
    EXPECT_EQ(zorv->qnodes, 1);
}

TEST_F(AlphaBeta, RepetitionInsideTheTreeButNotAtTheRoot) {
    position("startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    zorv->topcaller = true;
    EXPECT_EQ(node(3, 1, 2, -5.0f, 5.0f), -zorv->contempt);
    zorv->topcaller = false;
    EXPECT_EQ(node(3, 1, 2, -5.0f, 5.0f), zorv->contempt);
    // In a null-move search the repetition is not looked for.
    zorv->nodes = 0;
    zorv->comdepth = 3;
    zorv->abe(1, -5.0f, 5.0f, 2, 0.0f, {.inNullSearch = true});
    EXPECT_GT(zorv->nodes + zorv->qnodes, 1);
    // The root searches on.
    zorv->nodes = 0;
    const float v = root(2);
    EXPECT_GT(zorv->nodes, 1);
    EXPECT_NE(zorv->computers_move, nullptr);
    EXPECT_LT(v, 5.0f);
}

TEST_F(AlphaBeta, DeadMaterialAfterACaptureIsZeroWithoutContempt) {
    position("4k3/8/8/8/8/8/3n4/4K3 w - - 0 1");
    play({"e1d2"});
    zorv->topcaller = true;
    EXPECT_EQ(node(4, 1, 3, -5.0f, 5.0f), 0.0f);
    EXPECT_EQ(node(4, 1, 3, 1.0f, 5.0f), 0.0f);
}

TEST_F(AlphaBeta, NoRowBeyondTheDeepestPly) {
    position("4k3/8/8/2r1p3/3Q4/8/8/4K3 w - - 0 1");
    zorv->topcaller = true;
    const float e = zorv->evaluation();
    zorv->nodes = zorv->qnodes = 0;
    EXPECT_EQ(node(0, Zorv::ROWS, 3, e - 1.0f, e + 1.0f), e);
    EXPECT_EQ(node(0, Zorv::ROWS, 3, e + 1.0f, e + 2.0f), e + 1.0f);
    EXPECT_EQ(zorv->nodes, 2);
    EXPECT_EQ(zorv->qnodes, 0);
}

TEST_F(AlphaBeta, DeadlineDuringTheFirstRootMove) {
    position("startpos");
    zorv->maximumTime = -1;  // already passed when the first move returns
    EXPECT_EQ(root(3), -Zorv::INFINITE_SCORE);
    EXPECT_FALSE(zorv->alphagood);
    EXPECT_TRUE(zorv->stop);
    EXPECT_EQ(zorv->computers_move, nullptr);
    EXPECT_EQ(cb.moveNumber(), 1);  // every move was taken back
}

// With the pruning switched off the search is plain alpha-beta with
// transposition cut-offs; it must find the same forced wins.
TEST_F(AlphaBeta, WinsMaterialWithAndWithoutPruning) {
    for (bool pruning : {true, false}) {
        Settings s = defaultSettings();
        s.useNullMove = s.useFutility = s.useLMR = pruning;
        start(s);
        position("4k3/8/8/8/3q4/8/3R4/3RK3 w - - 0 1");  // a queen for nothing: Rxd4
        root(3);
        ASSERT_NE(zorv->computers_move, nullptr);
        EXPECT_EQ(zorv->computers_move->toCoordinates(), "d2d4") << pruning;
        position("q3k3/8/8/1N6/8/8/8/4K3 w - - 0 1");  // the fork Nc7+ wins the queen
        root(4);
        ASSERT_NE(zorv->computers_move, nullptr);
        EXPECT_EQ(zorv->computers_move->toCoordinates(), "b5c7") << pruning;
    }
}

}  // namespace
