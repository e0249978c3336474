// The weights of the evaluation, setWeights, the square tables and the
// integer piece values.

#include <gtest/gtest.h>

#include <vector>

#include "search/Zorv.h"

namespace {

// Every weight in setWeights order, then TURN, ALL_PAWNS, BLOCKED_PASSED_PAWN.
std::vector<float*> allWeights() {
    return {&Zorv::CASTLE,        &Zorv::THREATDIFF,     &Zorv::CENTRECONTROL,   &Zorv::EXCHANGE,
            &Zorv::ENDGAME,       &Zorv::GUARDED_PIECE,  &Zorv::PAWNPUSH,        &Zorv::PASSED_PAWN,
            &Zorv::UG_PASSED_PAWN, &Zorv::ISOLATED_PAWN, &Zorv::BACKWARD_PAWN,   &Zorv::DOUBLE_PAWN,
            &Zorv::TRIPLE_PAWN,   &Zorv::PAWN_STORM,     &Zorv::CONNECTED_ROOKS, &Zorv::ROOK_OFILE,
            &Zorv::ROOK_BEHIND_PP, &Zorv::RANK7,         &Zorv::KNIGHTSC,        &Zorv::BISHOPSC,
            &Zorv::BAD_BISHOP,    &Zorv::BISHOP_PAIR,    &Zorv::KINGSC,          &Zorv::KING_OFILE,
            &Zorv::KING_IN_CENTRE_UC, &Zorv::KING_IN_CENTRE_CD, &Zorv::KINGS_SHIELD, &Zorv::KING_OFILES,
            &Zorv::KINGS_MOBILITY, &Zorv::TURN,          &Zorv::ALL_PAWNS,       &Zorv::BLOCKED_PASSED_PAWN};
}

// The defaults of the weight table, same order.
const float DEFAULTS[32] = {0.5f, 20.0f, 32.0f, 0.3f, 30.0f, 0.05f, 0.07f, 1.0f, 1.0f, 0.4f, 0.3f,
                            0.5f, 1.6f, 0.15f, 0.2f, 0.2f, 0.4f, 0.3f, 0.1f, 0.12f, 0.1f, 0.2f,
                            1.0f, 0.1f, 0.3f, 0.6f, 0.3f, 0.6f, 0.55f, 0.1f, 0.15f, 0.2f};

// Puts the defaults back after a test that changes weights.
class WeightsTest : public ::testing::Test {
protected:
    void TearDown() override {
        const std::vector<float*> w = allWeights();
        for (size_t k = 0; k < w.size(); k++) *w[k] = DEFAULTS[k];
    }
};

TEST_F(WeightsTest, DefaultsAreTheTable) {
    const std::vector<float*> w = allWeights();
    ASSERT_EQ(w.size(), 32u);
    for (size_t k = 0; k < w.size(); k++) EXPECT_EQ(*w[k], DEFAULTS[k]) << "weight " << k;
    EXPECT_EQ(Zorv::KING_IN_CENTRE_CD, 2.0f * Zorv::KING_IN_CENTRE_UC);
    EXPECT_EQ(Zorv::PASSED_PAWN, 1.0f);
    EXPECT_EQ(Zorv::UG_PASSED_PAWN, 1.0f);
    // 0.3 stands for the float nearest to it.
    EXPECT_EQ(static_cast<double>(Zorv::EXCHANGE), 0.300000011920928955078125);
}

TEST_F(WeightsTest, SetWeightsStoresByIndexAndKeepsTheLastThree) {
    // Entry k is k + 1, so every weight shows where it came from.
    std::vector<float> values;
    for (int k = 0; k < 29; k++) values.push_back(static_cast<float>(k + 1));
    values.push_back(100.0f);  // past index 28: ignored
    values.push_back(200.0f);
    EXPECT_TRUE(Zorv::setWeights(values));
    const std::vector<float*> w = allWeights();
    for (int k = 0; k < 29; k++) EXPECT_EQ(*w[k], static_cast<float>(k + 1)) << "weight " << k;
    EXPECT_EQ(Zorv::TURN, 0.1f);
    EXPECT_EQ(Zorv::ALL_PAWNS, 0.15f);
    EXPECT_EQ(Zorv::BLOCKED_PASSED_PAWN, 0.2f);
}

TEST_F(WeightsTest, SetWeightsWithZerosLeavesTurnAllPawnsAndBlockade) {
    EXPECT_TRUE(Zorv::setWeights(std::vector<float>(29, 0.0f)));
    const std::vector<float*> w = allWeights();
    for (int k = 0; k < 29; k++) EXPECT_EQ(*w[k], 0.0f) << "weight " << k;
    EXPECT_EQ(Zorv::TURN, 0.1f);
    EXPECT_EQ(Zorv::ALL_PAWNS, 0.15f);
    EXPECT_EQ(Zorv::BLOCKED_PASSED_PAWN, 0.2f);
}

TEST_F(WeightsTest, ShortArrayIsRefusedWhole) {
    for (int n : {0, 1, 28}) {
        EXPECT_FALSE(Zorv::setWeights(std::vector<float>(n, 7.0f))) << n << " entries";
        const std::vector<float*> w = allWeights();
        for (size_t k = 0; k < w.size(); k++) EXPECT_EQ(*w[k], DEFAULTS[k]) << n << " entries, weight " << k;
    }
    EXPECT_FALSE(Zorv::setWeights(nullptr, 29));
}

struct TableCase {
    const char* what;
    const int (*table)[12];
    int row, col, expected;
};

TEST(SquareTables, ReadingsOfTheTables) {
    const TableCase cases[] = {
        {"white knight h4", Zorv::knightsCentrality, 5, 9, -2},
        {"white knight a4", Zorv::knightsCentrality, 5, 2, -3},
        {"black knight h5 reads row 11 - 6", Zorv::knightsCentrality, 11 - 6, 9, -2},
        {"white knight h5", Zorv::knightsCentrality, 6, 9, 0},
        {"white knight a1", Zorv::knightsCentrality, 2, 2, -5},
        {"white bishop b2", Zorv::bishopsCentrality, 3, 3, 4},
        {"black bishop b7 reads row 3", Zorv::bishopsCentrality, 11 - 8, 3, 4},
        {"white bishop g7", Zorv::bishopsCentrality, 8, 8, 2},
        {"bishop h4", Zorv::bishopsCentrality, 5, 9, 1},
        {"king e4", Zorv::kingsCentrality, 5, 6, 4},
        {"king h8", Zorv::kingsCentrality, 9, 9, -1},
        {"king c8", Zorv::kingsCentrality, 9, 4, 0},
        {"king g2", Zorv::kingsCentrality, 3, 8, 1},
    };
    for (const TableCase& c : cases) EXPECT_EQ(c.table[c.row][c.col], c.expected) << c.what;
}

TEST(SquareTables, BorderIsZeroAndKingTableIsSymmetric) {
    for (const auto* table : {Zorv::kingsCentrality, Zorv::knightsCentrality, Zorv::bishopsCentrality})
        for (int r = 0; r < 12; r++)
            for (int c = 0; c < 12; c++)
                if (r < 2 || r > 9 || c < 2 || c > 9) {
                    EXPECT_EQ(table[r][c], 0) << r << "," << c;
                }
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) {
            EXPECT_EQ(Zorv::kingsCentrality[r][c], Zorv::kingsCentrality[11 - r][c]) << r << "," << c;
            EXPECT_EQ(Zorv::kingsCentrality[r][c], Zorv::kingsCentrality[r][11 - c]) << r << "," << c;
        }
}

TEST(PieceValues, IntegerValuesOfBothColours) {
    const struct {
        char16_t piece;
        int value;
    } cases[] = {{u'p', 1}, {u'P', 1}, {u'n', 3}, {u'N', 3}, {u'b', 3}, {u'B', 3}, {u'r', 5},
                 {u'R', 5}, {u'q', 9}, {u'Q', 9}, {u'k', 0}, {u'K', 0}, {u'.', 0}, {u'+', 0}};
    for (const auto& c : cases) EXPECT_EQ(Zorv::pieceVal(c.piece), c.value) << static_cast<char>(c.piece);
    EXPECT_EQ(Zorv::min(3, 1), 1);
    EXPECT_EQ(Zorv::min(-2, 0), -2);
    EXPECT_EQ(Zorv::min(1, 1), 1);
}

}  // namespace
