// The small helpers of the evaluation: centre control, connected rooks, the
// square of a passed pawn and the opposition.

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "EvalFixture.h"

namespace {

class CentreControl : public EvalFixture {};
class ConnectedRooks : public EvalFixture {};
class PassedPawnSquare : public EvalFixture {};
class Opposition : public EvalFixture {};

TEST_F(CentreControl, HandCountedPositions) {
    // Start: White attacks c3 3 times (b2, d2, Nb1), d3 2, e3 2, f3 3 (e2, g2, Ng1),
    // weighted 2, 3, 3, 2: 24; Black the same on row 7, also weighted 2, 3, 3, 2.
    set("startpos");
    EXPECT_EQ(ev.centreControl(), 0);
    // Ke6, Pe4 against Ke8: d5 2 x 4, e5 1 x 4, f5 2 x 3, d6 1 x 3, f6 1 x 2 = 23;
    // Black's king reaches row 8 and 9 only, outside c3..f6.
    set("4k3/8/4K3/8/4P3/8/8/8 b - - 0 1");
    EXPECT_EQ(ev.centreControl(), 23);
    // A black knight on e5 alone: d3 (row 4, weight 3), f3 (weight 2), c4 (3),
    // c6 (2), f7/d7/g4/g6 outside: -(3 + 2 + 3 + 2) = -10.
    set("7k/8/8/4n3/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(ev.centreControl(), -10);
}

struct RookCase {
    const char* position;
    int row, col;
    char16_t piece;
    bool expected;
    const char* why;
};

TEST_F(ConnectedRooks, ScansUpThenRight) {
    const RookCase cases[] = {
        {"4k3/8/8/8/8/R7/P7/R6K w - - 0 1", 2, 2, u'r', true, "a1-a3: the pawn on a2 right above is not tested"},
        {"4k3/8/8/8/8/R7/n7/R6K w - - 0 1", 2, 2, u'r', true, "a1-a3 over a black knight on a2"},
        {"4k3/8/8/8/8/R7/P7/R6K w - - 0 1", 4, 2, u'r', false, "a3 looks up and right only"},
        {"4k3/8/8/8/R7/P7/7K/R7 w - - 0 1", 2, 2, u'r', false, "a1-a4: a2 empty, then the pawn on a3 stops"},
        {"4k3/8/8/8/R7/P7/7K/R7 w - - 0 1", 5, 2, u'r', false, "a4: empty file and rank"},
        {"4k3/8/8/8/8/8/R7/R3K3 w - - 0 1", 2, 2, u'r', true, "a1-a2 next to each other"},
        {"6k1/3R4/8/8/8/4K3/8/R6R w - - 0 1", 2, 2, u'r', true, "a1-h1 along the empty rank"},
        {"6k1/3R4/8/8/8/4K3/8/R6R w - - 0 1", 2, 9, u'r', false, "h1 in the corner: border at once"},
        {"4k3/8/8/8/8/r7/8/R6K w - - 0 1", 2, 2, u'r', false, "a black rook is not a partner"},
        {"r6r/8/4k3/8/8/8/3r4/6K1 w - - 0 1", 9, 2, u'R', true, "black a8-h8"},
        {"r6r/8/4k3/8/8/8/3r4/6K1 w - - 0 1", 9, 9, u'R', false, "black h8 in the corner"},
        {"r6r/8/4k3/8/8/8/3r4/6K1 w - - 0 1", 3, 5, u'R', false, "black d2 alone"},
    };
    for (const RookCase& c : cases) {
        set(c.position);
        EXPECT_EQ(ev.connectedRooks(c.row, c.col, c.piece), c.expected) << c.why;
    }
}

// The evaluation asks a rook for a partner only when a rook of its side
// stands on a higher square index: along random games, every rook that finds
// one has such a rook, and each answer is the one the board's letters give
// (the scan up, then right, each stepping over the square next to the rook).
TEST_F(ConnectedRooks, PartnersStandOnHigherSquares) {
    std::mt19937 random(31);
    int found = 0;
    for (int game = 0; game < 30; game++) {
        set("r3k2r/1pp2ppp/8/8/8/8/1PP2PPP/R3K2R w KQkq - 0 1");
        for (int ply = 0; ply < 60; ply++) {
            for (const bool white : {true, false}) {
                const uint64_t rooks = (white ? cb.whitePieces() : cb.blackPieces()) & cb.straightSliders() &
                                       ~cb.diagonalSliders();
                const char16_t letter = white ? WHITE_ROOK : BLACK_ROOK;
                for (uint64_t r = rooks; r; r &= r - 1) {
                    const int sq = std::countr_zero(r);
                    const int row = rowOfSquare(sq), col = colOfSquare(sq);
                    bool byLetters = cb.at(row + 1, col) == letter;
                    for (int i = row + 2; !byLetters && i <= LAST; i++) {
                        if (cb.at(i, col) == EMPTY) continue;
                        byLetters = cb.at(i, col) == letter;
                        break;
                    }
                    byLetters = byLetters || cb.at(row, col + 1) == letter;
                    for (int j = col + 2; !byLetters && j <= LAST; j++) {
                        if (cb.at(row, j) == EMPTY) continue;
                        byLetters = cb.at(row, j) == letter;
                        break;
                    }
                    const bool connected = ev.connectedRooks(row, col, letter);
                    ASSERT_EQ(connected, byLetters) << "rook on square " << sq << ", ply " << ply;
                    if (connected) {
                        found++;
                        ASSERT_NE(rooks >> sq >> 1, 0u) << "rook on square " << sq << ", ply " << ply;
                    }
                }
            }
            Move* row[300];
            const int n = cb.legalMoves(row);
            if (n == 0) break;
            cb.doMove(row[random() % n]);
        }
    }
    EXPECT_GT(found, 0);
}

struct SquareCase {
    const char* position;
    int row, col;
    bool expected;
    const char* why;
};

TEST_F(PassedPawnSquare, SimplifiedRule) {
    const SquareCase cases[] = {
        {"4k3/8/8/8/P7/8/8/7K w - - 0 1", 5, 2, true, "a4, Ke8: 9 - 5 = 4 >= |6 - 2| = 4, 9 >= 5"},
        {"5k2/8/8/8/P7/8/8/7K w - - 0 1", 5, 2, false, "a4, Kf8: 4 >= 5 fails"},
        {"8/8/8/8/P7/1k6/8/7K w - - 0 1", 5, 2, false, "a4, Kb3 below the pawn: 4 >= 5 fails"},
        {"8/8/8/8/P7/1k6/8/7K b - - 0 1", 5, 2, false, "the side to move does not matter"},
        {"k7/8/8/7p/8/8/8/2K5 w - - 0 1", 6, 9, false, "h5, Kc1: 6 - 2 = 4 >= |4 - 9| = 5 fails"},
        {"k7/8/8/7p/8/8/8/3K4 w - - 0 1", 6, 9, true, "h5, Kd1: 4 >= 4, 2 <= 6"},
        {"k7/8/3K4/7p/8/8/8/8 w - - 0 1", 6, 9, false, "h5, Kd6 above the pawn: 7 <= 6 fails"},
    };
    for (const SquareCase& c : cases) {
        set(c.position);
        EXPECT_EQ(ev.insidePassedPawnsSquare(c.row, c.col), c.expected) << c.why;
    }
}

TEST_F(Opposition, KingsTwoApartOnALine) {
    const struct {
        const char* position;
        int expected;
    } cases[] = {
        {"8/8/4k3/8/4K3/8/8/8 b - - 0 1", 1},  // e4, e6, Black to move: White has it
        {"8/8/4k3/8/4K3/8/8/8 w - - 0 1", 2},  // White to move: Black has it
        {"8/8/5k2/8/4K3/8/8/8 w - - 0 1", 0},  // e4, f6
        {"8/8/5k2/8/4K3/8/8/8 b - - 0 1", 0}, {"8/8/8/8/2K1k3/8/8/8 w - - 0 1", 2},  // c4, e4 on a rank
        {"8/8/8/8/2K1k3/8/8/8 b - - 0 1", 1}, {"8/4k3/8/8/4K3/8/8/8 b - - 0 1", 0},  // e4, e7: three rows
    };
    for (const auto& c : cases) {
        set(c.position);
        EXPECT_EQ(ev.opposition(), c.expected) << c.position;
    }
}

}  // namespace
