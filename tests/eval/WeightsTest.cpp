// The weights of the evaluation seen through the evaluation, setWeights, the
// square tables' shape and the integer piece values.

#include <gtest/gtest.h>

#include <vector>

#include "EvalFixture.h"

namespace {

// Every weight of `e` in setWeights order, then TURN, ALL_PAWNS, BLOCKED_PASSED_PAWN.
std::vector<float*> allWeights(Evaluation& e) {
    return {&e.CASTLE,
            &e.THREATDIFF,
            &e.CENTRECONTROL,
            &e.EXCHANGE,
            &e.ENDGAME,
            &e.GUARDED_PIECE,
            &e.PAWNPUSH,
            &e.PASSED_PAWN,
            &e.UG_PASSED_PAWN,
            &e.ISOLATED_PAWN,
            &e.BACKWARD_PAWN,
            &e.DOUBLE_PAWN,
            &e.TRIPLE_PAWN,
            &e.PAWN_STORM,
            &e.CONNECTED_ROOKS,
            &e.ROOK_OFILE,
            &e.ROOK_BEHIND_PP,
            &e.RANK7,
            &e.KNIGHTSC,
            &e.BISHOPSC,
            &e.BAD_BISHOP,
            &e.BISHOP_PAIR,
            &e.KINGSC,
            &e.KING_OFILE,
            &e.KING_IN_CENTRE_UC,
            &e.KING_IN_CENTRE_CD,
            &e.KINGS_SHIELD,
            &e.KING_OFILES,
            &e.KINGS_MOBILITY,
            &e.TURN,
            &e.ALL_PAWNS,
            &e.BLOCKED_PASSED_PAWN};
}

// The weights of a new evaluation object, in the same order.
std::vector<float> defaultWeights() {
    Evaluation fresh;
    std::vector<float> v;
    for (const float* w : allWeights(fresh)) v.push_back(*w);
    return v;
}

class Weights : public EvalFixture {};

struct WeightCase {
    int index;  // in setWeights order
    float value;
    const char* position;
    bool topcaller;
    float castle;
    float Evaluation::EvalTrace::*before;  // an accumulator the weight does not reach
    float Evaluation::EvalTrace::*after;   // the accumulator the weight's term goes into
    int direction;                         // +1 when the new value raises `after` (White's view), -1 when it lowers it
};

// One weight set through setWeights reaches its own term and nothing computed
// before it: the accumulator before the term stays bit for bit, the one after
// it and the evaluation move, in the direction the position gives (a larger
// penalty of White's weakness lowers White's score, a larger divisor shrinks
// its quotient), and the default weights set again give back the evaluation
// bit for bit. The terms' values themselves are those of the term tests.
TEST_F(Weights, EachWeightMovesItsOwnTermOnly) {
    using T = Evaluation::EvalTrace;
    const char* const endgameOpposition = "4k3/8/4K3/8/4P3/8/8/8 b - - 0 1";
    const char* const knights = "4k3/8/8/7n/N7/1P6/8/4K3 w - - 0 1";
    const char* const seventh = "6k1/3R4/8/8/8/4K3/8/8 w - - 0 1";
    const char* const kingWing = "1k2q3/pp2r3/2p5/8/8/7P/3R1P2/3Q2K1 w - - 0 1";
    const WeightCase cases[] = {
        // White has castled (castling score 0.5).
        {0, 0.9f, "startpos", true, 0.5f, &T::e, &T::S3, +1},
        // White's attacks outweigh Black's: a smaller divisor, a larger balance.
        {1, 10.0f, endgameOpposition, false, 0.0f, &T::e, &T::A, +1},
        // White controls the centre: a larger divisor, a smaller share.
        {2, 64.0f, endgameOpposition, false, 0.0f, &T::A, &T::e, -1},
        // A rook down: trading down weighs more.
        {3, 0.6f, "r3k3/8/8/8/8/8/8/4K3 w - - 0 1", true, 0.0f, &T::T15, &T::X, -1},
        // Na4 guarded by b3.
        {5, 0.5f, knights, true, 0.0f, &T::S3, &T::S, +1},
        // d4 pushes 2, Black's e6 pushes 1.
        {6, 0.2f, "4k3/2p5/4p3/1p6/1P1P4/8/5P2/4K3 w - - 0 1", true, 0.0f, &T::S3, &T::S, +1},
        // White's passed e4, its path attacked by Kd7, then free.
        {7, 2.0f, "8/3k4/8/8/4P3/8/8/K7 w - - 0 1", true, 0.0f, &T::T8, &T::T9, +1},
        {8, 2.0f, "k7/8/8/8/4P3/8/8/K7 w - - 0 1", true, 0.0f, &T::T8, &T::T9, +1},
        // White's isolated, backward, doubled and tripled pawns.
        {9, 0.8f, "4k3/p2pp3/8/8/8/8/P2P4/4K3 w - - 0 1", true, 0.0f, &T::T8, &T::T9, -1},
        {10, 0.7f, "4k3/2pp4/8/8/2P5/3P4/8/4K3 w - - 0 1", true, 0.0f, &T::T8, &T::T9, -1},
        {11, 0.9f, "4k3/3pp3/8/8/8/4P3/3PP3/4K3 w - - 0 1", true, 0.0f, &T::T8, &T::T9, -1},
        {12, 2.5f, "4k3/3pp3/8/8/4P3/4P3/3PP3/4K3 w - - 0 1", true, 0.0f, &T::T8, &T::T9, -1},
        // Ra1 and Ra3 over the passed a2: connected, both behind the pawn.
        {14, 0.5f, "4k3/8/8/8/8/R7/P7/R6K w - - 0 1", true, 0.0f, &T::S3, &T::S, +1},
        // Rd7 alone: open file, then the seventh rank.
        {15, 0.5f, seventh, true, 0.0f, &T::S3, &T::S, +1},
        {16, 0.9f, "4k3/8/8/8/R7/P7/7K/R7 w - - 0 1", true, 0.0f, &T::S3, &T::S, +1},
        {17, 0.6f, seventh, true, 0.0f, &T::S3, &T::S, +1},
        // White's knight on the rim reads worse than Black's.
        {18, 0.3f, knights, true, 0.0f, &T::S3, &T::S, -1},
        // Bb2 on the long diagonal, then Bh2, which the bad-bishop term charges.
        {19, 0.3f, "4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", true, 0.0f, &T::S3, &T::S, +1},
        {20, 0.25f, "4k3/8/8/8/8/8/7B/4K3 w - - 0 1", true, 0.0f, &T::S3, &T::S, -1},
        // White's pair against three Black bishops.
        {21, 0.7f, "2b1kb2/8/8/3b4/8/8/8/2B1KB2 w - - 0 1", true, 0.0f, &T::T5, &T::T7, +1},
        // Ke4 in the centre, Kh8 in the corner.
        {22, 2.0f, "7k/8/8/8/4K3/8/8/8 w - - 0 1", true, 0.0f, &T::T13, &T::T14, +1},
        // White's king in the centre without rights, its e-file open.
        {23, 0.35f, "rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR w kq - 0 1", true, 0.0f, &T::T10, &T::T11, -1},
        // White's king in the centre with its rights; Black has castled.
        {24, 0.45f, "rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", true, 0.0f, &T::T10, &T::T11, -1},
        {25, 0.9f, "rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR w kq - 0 1", true, 0.0f, &T::T10, &T::T11, -1},
        // Kg1 with f2 and h3: one shield pawn, g missing, no Black pawn on f, g, h.
        {26, 0.5f, kingWing, true, 0.0f, &T::T10, &T::T11, -1},
        {27, 0.8f, kingWing, true, 0.0f, &T::T10, &T::T11, -1},
        // Qe3 attacks three squares next to Ke1, Rb1 two next to Ka8.
        {28, 0.75f, "k7/8/8/8/8/4q3/8/1R2K3 w - - 0 1", true, 0.0f, &T::T12, &T::T13, -1},
    };
    const std::vector<float> defaults = defaultWeights();
    const std::vector<float> settable(defaults.begin(), defaults.begin() + Evaluation::WEIGHT_COUNT);
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.index << " = " << c.value << " in " << c.position);
        Trace plain, changed, again;
        const float before = evaluateTraced(c.position, c.topcaller, plain, c.castle);

        std::vector<float> weights = settable;
        weights[c.index] = c.value;
        ASSERT_TRUE(ev.setWeights(weights));
        const float after = evaluateTraced(c.topcaller, changed, c.castle);
        EXPECT_EQ(changed.*c.before, plain.*c.before);
        if (c.direction > 0)
            EXPECT_GT(changed.*c.after, plain.*c.after);
        else
            EXPECT_LT(changed.*c.after, plain.*c.after);
        EXPECT_NE(after, before);

        ASSERT_TRUE(ev.setWeights(settable));
        EXPECT_EQ(evaluateTraced(c.topcaller, again, c.castle), before);
        EXPECT_EQ(again.*c.after, plain.*c.after);
    }
}

// The endgame threshold decides whether the material left counts as an endgame.
TEST_F(Weights, EndgameThresholdDecidesTheEndgame) {
    std::vector<float> weights = defaultWeights();
    Trace t;
    evaluateTraced("r3k2r/ppppp3/8/8/8/8/PPPP4/R3K2R w - - 0 1", true, t);  // 29 on the board
    ASSERT_EQ(t.M, 29.0f);
    EXPECT_TRUE(t.endgame);
    EXPECT_EQ(t.T12, t.T9);  // no storm, no king safety
    const float endgame = t.result;
    weights[4] = 29.0f;
    ASSERT_TRUE(ev.setWeights(weights));
    evaluateTraced(true, t);
    EXPECT_FALSE(t.endgame);
    EXPECT_NE(t.T12, t.T9);  // both kings in the centre without rights pay now
    EXPECT_NE(t.result, endgame);
}

TEST_F(Weights, SetWeightsStoresByIndexAndKeepsTheLastThree) {
    const std::vector<float> defaults = defaultWeights();
    // Entry k is k + 1, so every weight shows where it came from.
    std::vector<float> values;
    for (int k = 0; k < 29; k++) values.push_back(static_cast<float>(k + 1));
    values.push_back(100.0f);  // past index 28: ignored
    values.push_back(200.0f);
    EXPECT_TRUE(ev.setWeights(values));
    const std::vector<float*> w = allWeights(ev);
    for (int k = 0; k < 29; k++) EXPECT_EQ(*w[k], static_cast<float>(k + 1)) << "weight " << k;
    for (int k = 29; k < 32; k++) EXPECT_EQ(*w[k], defaults[k]) << "weight " << k;
}

TEST_F(Weights, SetWeightsWithZerosLeavesTurnAllPawnsAndBlockade) {
    const std::vector<float> defaults = defaultWeights();
    EXPECT_TRUE(ev.setWeights(std::vector<float>(29, 0.0f)));
    const std::vector<float*> w = allWeights(ev);
    for (int k = 0; k < 29; k++) EXPECT_EQ(*w[k], 0.0f) << "weight " << k;
    for (int k = 29; k < 32; k++) EXPECT_EQ(*w[k], defaults[k]) << "weight " << k;
}

TEST_F(Weights, ShortArrayIsRefusedWhole) {
    const std::vector<float> defaults = defaultWeights();
    for (int n : {0, 1, 28}) {
        EXPECT_FALSE(ev.setWeights(std::vector<float>(n, 7.0f))) << n << " entries";
        const std::vector<float*> w = allWeights(ev);
        for (size_t k = 0; k < w.size(); k++) EXPECT_EQ(*w[k], defaults[k]) << n << " entries, weight " << k;
    }
    EXPECT_FALSE(ev.setWeights(nullptr, 29));
}

TEST(SquareTables, BorderIsZeroAndKingTableIsSymmetric) {
    for (const auto* table :
         {Evaluation::kingsCentrality, Evaluation::knightsCentrality, Evaluation::bishopsCentrality})
        for (int r = 0; r < 12; r++)
            for (int c = 0; c < 12; c++)
                if (r < 2 || r > 9 || c < 2 || c > 9) {
                    EXPECT_EQ(table[r][c], 0) << r << "," << c;
                }
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) {
            EXPECT_EQ(Evaluation::kingsCentrality[r][c], Evaluation::kingsCentrality[11 - r][c]) << r << "," << c;
            EXPECT_EQ(Evaluation::kingsCentrality[r][c], Evaluation::kingsCentrality[r][11 - c]) << r << "," << c;
        }
}

}  // namespace
