// Quiescence search: stand pat, the lazy material cut-off, draws, promotions,
// cut-offs and the deepest row.

#include <cmath>

#include "SearchSupport.h"

namespace {

class Quiescence : public SearchFixture {
protected:
    void TearDown() override { zorv->ev.evalTrace = nullptr; }
    float stand() {
        zorv->topcaller = cb.whiteToMove();
        return zorv->evaluation();
    }
    float q(float alpha, float beta, int nominalDepth = 0) {
        zorv->qnodes = 0;
        return zorv->quiscentSearch(alpha, beta, nominalDepth, 0);
    }
};

TEST_F(Quiescence, QuietPositionStandsPatWithinTheWindow) {
    position("4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1");
    const float e = stand();
    EXPECT_EQ(q(e - 1.0f, e + 1.0f), e);
    EXPECT_EQ(zorv->qnodes, 1);
    EXPECT_EQ(q(e + 0.5f, e + 1.0f), e + 0.5f);  // alpha above the evaluation
    EXPECT_EQ(q(e - 2.0f, e - 1.0f), e - 1.0f);  // beta below it
    EXPECT_EQ(q(e - 2.0f, e), e);                // reaching beta returns beta
}

TEST_F(Quiescence, LazyCutOffSkipsTheEvaluationOutsideEndgames) {
    Evaluation::EvalTrace trace{};
    trace.result = NAN;
    zorv->ev.evalTrace = &trace;
    position("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kk - 0 1");  // a rook up, 73 on the board
    EXPECT_EQ(q(-1.0f, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(trace.result));
    position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");  // a rook up, but only 5 on the board
    q(-1.0f, 1.0f);
    EXPECT_FALSE(std::isnan(trace.result));
}

TEST_F(Quiescence, RepetitionScoresContemptBySide) {
    position("startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    ASSERT_TRUE(cb.isTwoFoldRepetition());
    zorv->topcaller = true;  // White moved at the root and is to move here
    EXPECT_EQ(q(-5.0f, 5.0f), -zorv->contempt);
    zorv->topcaller = false;
    EXPECT_EQ(q(-5.0f, 5.0f), zorv->contempt);
    EXPECT_EQ(zorv->contempt, 0.75f);
}

TEST_F(Quiescence, CaptureLeavingDeadMaterialIsExactlyADraw) {
    position("4k3/8/8/8/8/8/3n4/4K3 w - - 0 1");
    play({"e1d2"});
    EXPECT_EQ(q(-1.0f, 1.0f), 0.0f);
    EXPECT_EQ(q(2.0f, 3.0f), 0.0f);
}

TEST_F(Quiescence, FirstCaptureReachingBetaEndsTheNode) {
    position("4k3/8/8/2r1p3/3Q4/8/8/4K3 w - - 0 1");  // Qxc5 and Qxe5
    const float e = stand();
    EXPECT_EQ(q(e - 1.0f, e + 1.0f), e + 1.0f);
    EXPECT_EQ(zorv->qnodes, 2);  // this node and Qxc5 only
}

TEST_F(Quiescence, AfterAPromotionStandPatDoesNotCutOff) {
    position("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Move* quiet = move("e1d1");
    play({"a7a8q"});
    const float e = stand();
    // Black's stand-pat value already reaches beta, yet Rxa8 is searched.
    EXPECT_EQ(q(e - 2.0f, e - 1.0f), e - 1.0f);
    EXPECT_GE(zorv->qnodes, 2);
    zorv->currmove = quiet;  // the same position after a move that promotes nothing
    EXPECT_EQ(q(e - 2.0f, e - 1.0f), e - 1.0f);
    EXPECT_EQ(zorv->qnodes, 1);
}

TEST_F(Quiescence, NoRowBeyondTheDeepestPly) {
    position("4k3/8/8/2r1p3/3Q4/8/8/4K3 w - - 0 1");
    const float e = stand();
    zorv->comdepth = 0;
    EXPECT_EQ(q(e - 1.0f, e + 1.0f, -(Zorv::ROWS - 1)), e + 1.0f);  // the last row still searches
    EXPECT_EQ(q(e - 1.0f, e + 1.0f, -Zorv::ROWS), e);               // none past it: a leaf
    EXPECT_EQ(zorv->qnodes, 1);
    EXPECT_EQ(q(e - 3.0f, e - 2.0f, -Zorv::ROWS), e - 2.0f);
}

}  // namespace
