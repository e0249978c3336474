// The terms of the static evaluation, one step at a time. Each case names the
// accumulator after one step and gives its value worked out by hand from the
// accumulator before that step: the weights are written as the literals of the
// weight table, the float operations in the order the evaluation does them.
// Positions are FENs; on the board White is lower case, rows 2..9 are ranks 1..8.

#include <gtest/gtest.h>

#include "EvalFixture.h"

namespace {

using Trace = Evaluation::EvalTrace;

struct TermCase {
    const char* name;
    const char* position;
    bool topcaller;
    float Trace::*field;
    float (*expected)(const Trace&);
};

// F for material W and B below 60.
constexpr float factor(float W, float B) { return ((60.0f - W) - B) / 60.0f + 1.0f; }

class EvaluationTerms : public EvalFixture {
protected:
    void runCases(const TermCase* cases, size_t n) {
        for (size_t i = 0; i < n; i++) {
            const TermCase& c = cases[i];
            SCOPED_TRACE(c.name);
            Trace t;
            evaluateTraced(c.position, c.topcaller, t);
            EXPECT_EQ(t.*c.field, c.expected(t));
        }
    }
};

// The square scan: S after it, from S3 (castling and centre).
TEST_F(EvaluationTerms, SquareScan) {
    const TermCase cases[] = {
        // Bb2 (row 3): a3 and c3 empty, table 4, nothing guards it.
        {"white bishop b2", "4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return t.S3 + 0.12f * 4.0f; }},
        // Bh2: g3 empty, the border beside h3 counts as occupied; table -1.
        {"white bishop h2 pays for the border", "4k3/8/8/8/8/8/7B/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 - 0.1f) + 0.12f * -1.0f; }},
        // Black Bb7 (row 8) reads row 3: 4; a6 and c6 empty.
        {"black bishop b7", "4k3/1b6/8/8/8/8/8/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return t.S3 - 0.12f * 4.0f; }},
        // Bd3 with its own pawns c4 and e4 in front: two bad-bishop squares, table 1;
        // then the pawns on row 5, files c and e, each 0.07 x 2.
        {"bishop d3 behind its pawns", "4k3/8/8/8/2P1P3/3B4/8/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return ((((t.S3 - 0.1f) - 0.1f) + 0.12f * 1.0f) + 0.07f * 2.0f) + 0.07f * 2.0f; }},
        // Na4 -3 guarded by the pawn b3 (b3 itself is on file b: no push);
        // black Nh5 reads row 11 - 6 = 5: -2, unguarded.
        {"knights", "4k3/8/8/7n/N7/1P6/8/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return ((t.S3 + 0.1f * -3.0f) + 0.05f) - 0.1f * -2.0f; }},
        // f2 on row 3 and b4 on file b push nothing; d4: 0.07 x 2; black b5 on file b
        // nothing; black e6 (row 7): 0.07 x 1; black c7 on row 8 nothing.
        {"pawn pushes", "4k3/2p5/4p3/1p6/1P1P4/8/5P2/4K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 + 0.07f * 2.0f) - 0.07f * 1.0f; }},
        // Ra1 finds Ra3 over the pawn a2 (square above untested): 2 x 0.2. a2 is a
        // passed pawn on row 3 > column 2, so both rooks get 0.4 behind it.
        {"rooks a1 a3 over a pawn", "4k3/8/8/8/8/R7/P7/R6K w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return ((t.S3 + 2.0f * 0.2f) + 0.4f) + 0.4f; }},
        // Ra1, pawn a3, Ra4: not connected; the passed a3 (row 4 > 2) gives 0.4 each.
        {"rooks a1 a4 blocked", "4k3/8/8/8/R7/P7/7K/R7 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 + 0.4f) + 0.4f; }},
        // Ra1 finds Ra3 over a black knight on a2; open a-file 0.2 per rook; the
        // knight a2 reads row 8: -4.
        {"rooks a1 a3 over an enemy knight", "4k3/8/8/8/8/R7/n7/R6K w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (((t.S3 + 2.0f * 0.2f) + 0.2f) - 0.1f * -4.0f) + 0.2f; }},
        // Ra1 (guarded by Rh1) finds Rh1: 0.05, 0.4, open 0.2; Rh1: 0.05, open 0.2;
        // Rd7 after them with the flag set and Kg8 on row 9: 2 x 0.3, open 0.2, 0.3.
        {"rank seven with the flag", "6k1/3R4/8/8/8/4K3/8/R6R w - - 0 1", true, &Trace::S,
         [](const Trace& t) {
             return (((((((t.S3 + 0.05f) + 2.0f * 0.2f) + 0.2f) + 0.05f) + 0.2f) + 2.0f * 0.3f) + 0.2f) + 0.3f;
         }},
        // Rd7 alone: open 0.2, then 0.3 for the seventh.
        {"rank seven without the flag", "6k1/3R4/8/8/8/4K3/8/8 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 + 0.2f) + 0.3f; }},
        // Two pairs a1-a2 and h3-h4, all guarded, all on open files: one bonus only.
        {"only the first pair", "4k3/8/8/8/7R/7R/R7/R3K3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) {
             return ((((((((t.S3 + 0.05f) + 2.0f * 0.2f) + 0.2f) + 0.05f) + 0.2f) + 0.05f) + 0.2f) + 0.05f) + 0.2f;
         }},
        // Black: Rd2 is scanned first (row 3), before a8 finds h8, so it gets no
        // 2 x 0.3: open 0.2 and the 0.3 for Kg1 on row 2. Then Ra8 guarded 0.05,
        // connected 2 x 0.2, open 0.2; Rh8 guarded 0.05, open 0.2.
        {"black rooks, scan order", "r6r/8/4k3/8/8/8/3r4/6K1 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return ((((((t.S3 - 0.2f) - 0.3f) - 0.05f) - 2.0f * 0.2f) - 0.2f) - 0.05f) - 0.2f; }},
        // Re1 (column 6) and the passed e5 (row 6): 6 > 6 fails; the pawn pushes 0.07 x 3.
        {"rook e1, passed e5: column test fails", "7k/8/8/4P3/8/8/8/K3R3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return t.S3 + 0.07f * 3.0f; }},
        // Passed e6 (row 7 > 6): 0.4, then the push 0.07 x 4.
        {"rook e1, passed e6", "7k/8/4P3/8/8/8/8/K3R3 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 + 0.4f) + 0.07f * 4.0f; }},
        // The rook in front of the pawn gets it too; the pawn is scanned first.
        {"rook e8 in front of passed e6", "4R3/8/4P3/8/k7/8/8/7K w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 + 0.07f * 4.0f) + 0.4f; }},
        // Black Re8 (column 6) and the passed e5 (row 6 < 6 fails): push 0.07 x 2 only.
        {"black rook e8, passed e5", "k3r3/8/8/4p3/8/8/8/K7 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return t.S3 - 0.07f * 2.0f; }},
        // Black rooks a2 h2 (row 3) with Kg1 on row 2: a2 guarded, finds h2, 2 x 0.3
        // with the flag, open, 0.3; h2 guarded, 2 x 0.3, open, 0.3.
        {"black rooks on the second rank", "4k3/8/8/8/8/8/r6r/6K1 w - - 0 1", true, &Trace::S,
         [](const Trace& t) {
             return ((((((((t.S3 - 0.05f) - 2.0f * 0.2f) - 2.0f * 0.3f) - 0.2f) - 0.3f) - 0.05f) - 2.0f * 0.3f) -
                     0.2f) -
                    0.3f;
         }},
        // Black Re8 (column 6) and the passed e4 (row 5 < 6): push 0.07 x 3, then 0.4.
        {"black rook e8, passed e4", "k3r3/8/8/8/4p3/8/8/K7 w - - 0 1", true, &Trace::S,
         [](const Trace& t) { return (t.S3 - 0.07f * 3.0f) - 0.4f; }},
    };
    runCases(cases, std::size(cases));
}

// The total, the bishop pair, the pawns still home.
// A lone pawn on every square it can stand on, for both sides: the square
// scan adds its push term exactly on files c to f, from rank 3 up for White
// and from rank 6 down for Black, and nothing anywhere else.
TEST_F(EvaluationTerms, PawnPushOnEverySquare) {
    for (int rank = 2; rank <= 7; rank++)
        for (int file = 0; file < 8; file++) {
            const std::string square = std::string(1, char('a' + file)) + char('0' + rank);
            for (bool white : {true, false}) {
                // The kings in the corners of the far wing, out of the pawn's reach.
                const int kingFile = file < 4 ? 7 : 0;
                std::string rows[8];
                for (int r = 8; r >= 1; r--) {
                    std::string row(8, '1');
                    if (r == 8) row[kingFile] = 'k';
                    if (r == 1) row[kingFile] = 'K';
                    if (r == rank) row[file] = white ? 'P' : 'p';
                    rows[8 - r] = row;
                }
                std::string fen;
                for (int r = 0; r < 8; r++) fen += rows[r] + (r < 7 ? "/" : "");
                fen += " w - - 0 1";
                Trace t;
                evaluateTraced(fen, true, t);
                ASSERT_FALSE(HasFatalFailure()) << fen;
                const bool centre = file >= 2 && file <= 5;
                float expected = t.S3;
                if (white && centre && rank >= 3) expected = t.S3 + 0.07f * static_cast<float>(rank - 2);
                if (!white && centre && rank <= 6) expected = t.S3 - 0.07f * static_cast<float>(7 - rank);
                EXPECT_EQ(t.S, expected) << (white ? "white" : "black") << " pawn " << square;
            }
        }
}

TEST_F(EvaluationTerms, BishopPairAndPawnsHome) {
    const TermCase cases[] = {
        // White Bc1 Bf1 (6), Black three bishops (9): M = 15, F = 1.75.
        {"bishop pair exactly two", "2b1kb2/8/8/3b4/8/8/8/2B1KB2 w - - 0 1", true, &Trace::T7,
         [](const Trace& t) { return t.T5 + 0.2f * factor(6.0f, 9.0f); }},
        // Three white bishops (9) earn nothing, Black's two (6) do: F = 1.75.
        {"three bishops", "2b1kb2/8/8/8/3B4/8/8/2B1KB2 w - - 0 1", true, &Trace::T7,
         [](const Trace& t) { return t.T5 - 0.2f * factor(9.0f, 6.0f); }},
        // Start: both pairs, F = 1.
        {"both pairs", "startpos", true, &Trace::T7, [](const Trace& t) { return (t.T5 + 0.2f * 1.0f) - 0.2f * 1.0f; }},
        // Move 11, White to move: position number 21 > 20.
        {"all pawns, topcaller White", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 11", true, &Trace::T8,
         [](const Trace& t) { return t.T7 - 0.15f; }},
        {"all pawns, topcaller Black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 11", false, &Trace::T8,
         [](const Trace& t) { return t.T7 - 0.15f; }},
        // Move 10, Black to move: position number 20, not above 20.
        {"all pawns at position 20", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 10", true, &Trace::T8,
         [](const Trace& t) { return t.T7; }},
        {"all pawns at position 20, Black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 10", false,
         &Trace::T8, [](const Trace& t) { return t.T7; }},
        // White without its h-pawn: only the Black root side pays.
        {"seven white pawns, topcaller White", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 11", true,
         &Trace::T8, [](const Trace& t) { return t.T7; }},
        {"seven white pawns, topcaller Black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 11", false,
         &Trace::T8, [](const Trace& t) { return t.T7 - 0.15f; }},
        // A real game of twenty knight moves: position number 21.
        {"after twenty real moves",
         "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 "
         "g1f3 g8f6 f3g1 f6g8",
         true, &Trace::T8, [](const Trace& t) { return t.T7 - 0.15f; }},
        {"after nineteen real moves",
         "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 "
         "g1f3 g8f6 f3g1",
         false, &Trace::T8, [](const Trace& t) { return t.T7; }},
    };
    runCases(cases, std::size(cases));
}

TEST_F(EvaluationTerms, BishopCountAndClamps) {
    Trace t;
    evaluateTraced("2b1kb2/8/8/3b4/8/8/8/2B1KB2 w - - 0 1", true, t);
    EXPECT_EQ(t.wbishops, 2);
    EXPECT_EQ(t.bbishops, 3);
    EXPECT_EQ(t.T7, t.T5 + 0.2f * 1.75f);  // three black bishops earn nothing
    // Four white queens in the centre: centre and attack balance both clamp at 1.
    evaluateTraced("4k3/8/8/3QQ3/3QQ3/8/8/4K3 b - - 0 1", true, t);
    EXPECT_GE(ev.centreControl(), 32);
    EXPECT_EQ(t.e, 1.0f);
    EXPECT_GE(t.A, 1.0f);
    EXPECT_EQ(t.T5, 1.0f + t.S);
    evaluateTraced("4k3/8/8/3qq3/3qq3/8/8/4K3 w - - 0 1", true, t);
    EXPECT_EQ(t.e, -1.0f);
    EXPECT_LE(t.A, -1.0f);
    EXPECT_EQ(t.T5, -1.0f + t.S);
}

// The pawn files: T after them, from T8.
TEST_F(EvaluationTerms, PawnFiles) {
    const TermCase cases[] = {
        // e2 e3 doubled (d2 beside them, d7 e7 opposite: nothing else). W 3, B 2.
        {"doubled", "4k3/3pp3/8/8/8/4P3/3PP3/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 - 0.5f * factor(3.0f, 2.0f); }},
        // e2 e3 e4: tripled once, not doubled too. W 4, B 2.
        {"tripled", "4k3/3pp3/8/8/4P3/4P3/3PP3/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 - 1.6f * factor(4.0f, 2.0f); }},
        // Black e7 e6 doubled, d7 beside them. W 2, B 3.
        {"black doubled", "4k3/3pp3/4p3/8/8/8/3PP3/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 + 0.5f * factor(2.0f, 3.0f); }},
        // Black e7 e6 e5 tripled. W 2, B 4.
        {"black tripled", "4k3/3pp3/4p3/4p3/8/8/3PP3/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 + 1.6f * factor(2.0f, 4.0f); }},
        // d2 with empty c and e files; the a-pawns are never isolated. W 2, B 3.
        {"isolated", "4k3/p2pp3/8/8/8/8/P2P4/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 - 0.4f * factor(2.0f, 3.0f); }},
        {"a-pawns alone", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", true, &Trace::T9, [](const Trace& t) { return t.T8; }},
        // b-pawns with empty a and c files: both isolated, White first. W 1, B 1.
        {"b-pawns isolated", "4k3/1p6/8/8/8/8/1P6/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return (t.T8 - 0.4f * factor(1.0f, 1.0f)) + 0.4f * factor(1.0f, 1.0f); }},
        // d3 (row 4) behind c4 (row 5), no e-pawn: backward, not scaled.
        {"backward, neighbour on the left", "4k3/2pp4/8/8/2P5/3P4/8/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 - 0.3f; }},
        // d3 (row 4) behind e4 (row 5), no c-pawn.
        {"backward, neighbour on the right", "4k3/3pp3/8/8/4P3/3P4/8/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 - 0.3f; }},
        // Black d7 (row 8) behind c6 (row 7), no e-pawn.
        {"black backward, neighbour on the left", "4k3/3p4/2p5/8/8/8/2PP4/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 + 0.3f; }},
        // Black e7 (row 8) behind f6 (row 7), no d-pawn.
        {"black backward, neighbour on the right", "4k3/4p3/5p2/8/8/8/4PP2/4K3 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return t.T8 + 0.3f; }},
        // Passed e4 (row 5, v 2), isolated first; free path e5..e8 in the endgame.
        {"passed, free path", "k7/8/8/8/4P3/8/8/K7 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) {
             const float F = factor(1.0f, 0.0f);
             return ((t.T8 - 0.4f * F) + (2.0f * 1.0f) / 2.0f) + ((1.0f * F) * 2.0f) / 2.0f;
         }},
        // Kd7 attacks e6: the walk stops on row 7.
        {"passed, path attacked", "8/3k4/8/8/4P3/8/8/K7 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return (t.T8 - 0.4f * factor(1.0f, 0.0f)) + (2.0f * 1.0f) / 2.0f; }},
        // Black Ne5 in front: no free path, and the blockade 0.2. W 1, B 3.
        {"passed, blocked by a knight", "k7/8/8/4n3/4P3/8/8/K7 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return ((t.T8 - 0.4f * factor(1.0f, 3.0f)) + 1.0f) - 0.2f; }},
        // Own Ne5 in front: no free path, no blockade. W 4.
        {"passed, own knight in front", "k7/8/8/4N3/4P3/8/8/K7 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return (t.T8 - 0.4f * factor(4.0f, 0.0f)) + 1.0f; }},
        // e7 (row 8, v 5) under a black rook on e8: free-path bonus all the same, then
        // the blockade. W 1, B 5.
        {"passed on the seventh, blocked", "k3r3/4P3/8/8/8/8/8/K7 w - - 0 1", true, &Trace::T9,
         [](const Trace& t) {
             const float F = factor(1.0f, 5.0f);
             return (((t.T8 - 0.4f * F) + (5.0f * 1.0f) / 2.0f) + ((1.0f * F) * 5.0f) / 2.0f) - 0.2f;
         }},
        // Three queens: M = 31, no endgame, so no walk at all.
        {"passed, not an endgame", "n7/7k/8/8/4P3/8/QQQ5/7K w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return (t.T8 - 0.4f * factor(28.0f, 3.0f)) + 1.0f; }},
        // Black d5 (row 6, v 2), free down to the border.
        {"black passed, free path", "k7/8/8/3p4/8/8/8/7K w - - 0 1", true, &Trace::T9,
         [](const Trace& t) {
             const float F = factor(0.0f, 1.0f);
             return ((t.T8 + 0.4f * F) - (2.0f * 1.0f) / 2.0f) - ((1.0f * F) * 2.0f) / 2.0f;
         }},
        // Nd1 ends the walk on row 2 without attacking d2..d4: the bonus holds.
        {"black passed, walk ends on the first rank", "k7/8/8/3p4/8/8/8/3N3K w - - 0 1", true, &Trace::T9,
         [](const Trace& t) {
             const float F = factor(3.0f, 1.0f);
             return ((t.T8 + 0.4f * F) - (2.0f * 1.0f) / 2.0f) - ((1.0f * F) * 2.0f) / 2.0f;
         }},
        // A white bishop on d4 blocks it. W 3, B 1.
        {"black passed, blocked by a bishop", "k7/8/8/3p4/3B4/8/8/7K w - - 0 1", true, &Trace::T9,
         [](const Trace& t) { return ((t.T8 + 0.4f * factor(3.0f, 1.0f)) - 1.0f) + 0.2f; }},
    };
    runCases(cases, std::size(cases));
}

// Pawn storm and king safety, outside the endgame.
TEST_F(EvaluationTerms, PawnStormAndKingSafety) {
    const TermCase cases[] = {
        // Kg1 against Kb8 (columns 8 and 3): White's a4 b2 c3 (rows 5 3 4), Black's
        // f6 g7 h5 (rows 7 8 6). M = 34.
        {"storm on the queen's wing", "1k1q4/3r2p1/5p2/7p/P7/2P5/1P1R4/3Q2K1 w - - 0 1", true, &Trace::T10,
         [](const Trace& t) {
             return (((((t.T9 + 2.0f * 0.15f) + 0.0f * 0.15f) + 1.0f * 0.15f) - 1.0f * 0.15f) - 0.0f * 0.15f) -
                    2.0f * 0.15f;
         }},
        // Kb1 against Kg8: White's f4 g2 h4 (rows 5 3 5), Black's a6 b7 c5 (rows 7 8 6).
        {"storm on the king's wing", "3q2k1/1p1r4/p7/2p5/5P1P/8/3R2P1/1K1Q4 w - - 0 1", true, &Trace::T10,
         [](const Trace& t) {
             return (((((t.T9 + 2.0f * 0.15f) + 0.0f * 0.15f) + 2.0f * 0.15f) - 1.0f * 0.15f) - 0.0f * 0.15f) -
                    2.0f * 0.15f;
         }},
        // Ke1 and Kg8 are two columns apart: no storm, although both sides have
        // pawns on the wings that a storm would count.
        {"no storm two columns apart", "3q2k1/1p1r4/p7/2p5/5P1P/8/3R2P1/3QK3 w - - 0 1", true, &Trace::T10,
         [](const Trace& t) { return t.T9; }},
        // Start: both kings in the centre with their rights.
        {"white king in the centre, may castle", "startpos", true, &Trace::T11,
         [](const Trace& t) { return t.T10 - 0.3f; }},
        {"black king in the centre, may castle", "startpos", true, &Trace::T12,
         [](const Trace& t) { return t.T11 + 0.3f; }},
        {"one right is enough", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qk - 0 1", true, &Trace::T11,
         [](const Trace& t) { return t.T10 - 0.3f; }},
        // No White rights, no e-pawn: open file and the larger centre penalty; d2 f2
        // still shield it (2 pawns), and e1 is on neither wing.
        {"white king in the centre, no rights", "rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR w kq - 0 1", true,
         &Trace::T11, [](const Trace& t) { return (t.T10 - 0.1f) - 0.6f; }},
        {"black king in the centre, no rights", "rnbqkbnr/pppp1ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", true,
         &Trace::T12, [](const Trace& t) { return (t.T11 + 0.1f) + 0.6f; }},
        // Kg1 with f2 and h3: no g-pawn (0.1); one pawn on f2 g2 h2, so the shield
        // (0.3); of its own files only g and h count, g is missing although f2
        // stands (2 - 0 - 1 = 1); no Black pawn on f, g, h: 3 x 0.6.
        {"white king on the king's wing", "1k2q3/pp2r3/2p5/8/8/7P/3R1P2/3Q2K1 w - - 0 1", true, &Trace::T11,
         [](const Trace& t) { return (((t.T10 - 0.1f) - 0.3f) - 1.0f * 0.6f) - 3.0f * 0.6f; }},
        // Kb8 with a7 b7 c6: a7 b7 shield it; own a, b, c all held; no White pawn
        // on a, b, c: 3 x 0.6.
        {"black king on the queen's wing", "1k2q3/pp2r3/2p5/8/8/7P/3R1P2/3Q2K1 w - - 0 1", true, &Trace::T12,
         [](const Trace& t) { return (t.T11 + 0.0f * 0.6f) + 3.0f * 0.6f; }},
        // Kc1 with a2 b2: no c-pawn (0.1), one shield pawn (0.3), own c missing of
        // a, b, c (1 x 0.6), no Black pawn on a, b, c (3 x 0.6).
        {"white king on the queen's wing", "3q2k1/4rpp1/8/8/8/8/PP2R3/2KQ4 w - - 0 1", true, &Trace::T11,
         [](const Trace& t) { return (((t.T10 - 0.1f) - 0.3f) - 1.0f * 0.6f) - 3.0f * 0.6f; }},
        // Kg8 with f7 g7: shielded; only g and h count for its own pawns, h is
        // missing (1 x 0.6) although f7 stands; no White pawn on f, g, h (3 x 0.6).
        {"black king on the king's wing", "3q2k1/4rpp1/8/8/8/8/PP2R3/2KQ4 w - - 0 1", true, &Trace::T12,
         [](const Trace& t) { return (t.T11 + 1.0f * 0.6f) + 3.0f * 0.6f; }},
        // Kg1 behind Nf2 and g2: the knight is no shield pawn (1 < 2); h is missing
        // (2 - 1 - 0); Black has f7 g7 h7 (3 - 3 = 0).
        {"a knight is no shield", "3q2k1/3r1ppp/8/8/8/8/3R1NP1/3Q2K1 w - - 0 1", true, &Trace::T11,
         [](const Trace& t) { return ((t.T10 - 0.3f) - 1.0f * 0.6f) - 0.0f * 0.6f; }},
        // Kg8 fully shielded, both own files held; White has only g2 of f, g, h
        // (3 - 0 - 1 - 0 = 2).
        {"black king shielded", "3q2k1/3r1ppp/8/8/8/8/3R1NP1/3Q2K1 w - - 0 1", true, &Trace::T12,
         [](const Trace& t) { return (t.T11 + 0.0f * 0.6f) + 2.0f * 0.6f; }},
        // In the endgame (M = 14) storm and king safety are skipped.
        {"endgame skips king safety", "k7/8/8/8/8/4q3/8/1R2K3 w - - 0 1", true, &Trace::T12,
         [](const Trace& t) { return t.T9; }},
    };
    runCases(cases, std::size(cases));
}

// Attacks next to the kings, centralisation, pawn endings.
TEST_F(EvaluationTerms, KingsAndPawnEndings) {
    const TermCase cases[] = {
        // Qe3 attacks d2 e2 f2 next to Ke1 (row 1 is border): 3. Rb1 attacks b7 b8
        // next to Ka8 (three squares in the corner): 2.
        {"attacks next to the kings", "k7/8/8/8/8/4q3/8/1R2K3 w - - 0 1", true, &Trace::T13,
         [](const Trace& t) { return (t.T12 + -3.0f * 0.55f) + 2.0f * 0.55f; }},
        // Bare kings: Ke4 reads 4, Kh8 reads -1.
        {"centralisation, bare kings", "7k/8/8/8/4K3/8/8/8 w - - 0 1", true, &Trace::T14,
         [](const Trace& t) { return (t.T13 + 1.0f * 4.0f) - 1.0f * -1.0f; }},
        // Black has queen and rook (14 > 9): only the Black king is centralised.
        {"centralisation, black pieces", "1q5k/r7/8/8/4K3/8/P7/8 w - - 0 1", true, &Trace::T14,
         [](const Trace& t) { return t.T13 - 1.0f * -1.0f; }},
        // Queen and pawn: 10 - 1 = 9 <= 9 still counts.
        {"centralisation, a queen's worth", "1q5k/7p/8/8/4K3/8/8/8 w - - 0 1", true, &Trace::T14,
         [](const Trace& t) { return (t.T13 + 1.0f * 4.0f) - 1.0f * -1.0f; }},
        // a4 against Kf8: 9 - 5 = 4 < |7 - 2|, outside the square.
        {"outside the square", "5k2/8/8/8/P7/8/8/7K w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 + 24.0f; }},
        // Ke8 inside, White does not reach a8.
        {"inside the square", "4k3/8/8/8/P7/8/8/7K w - - 0 1", true, &Trace::T15, [](const Trace& t) { return t.T14; }},
        // a5, Kd7 inside (3 >= 3); Kb7 guards a8 off the a-file.
        {"rook pawn, king guards a8", "8/1K1k4/8/P7/8/8/8/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 + 24.0f; }},
        // Ka7 guards a8 but stands on the pawn's file.
        {"rook pawn, king on the file", "8/K2k4/8/P7/8/8/8/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // e5, Kg6 inside (3 >= 2); Kd7 guards e8.
        {"king guards the promotion square", "8/3K4/6k1/4P3/8/8/8/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 + 24.0f; }},
        // e4, Ke6 in front of it (5 < 7), Ke8: White holds the opposition with Black to move.
        {"opposition, Black to move", "4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", false, &Trace::T15,
         [](const Trace& t) { return t.T14 + 24.0f; }},
        {"opposition, White to move", "4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // Kd5 beside e5 (row 6, not below 6): no bonus although White has the opposition.
        {"king beside its pawn", "8/3k4/8/3KP3/8/8/8/8 b - - 0 1", false, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        {"two passed pawns", "4k3/8/8/8/P6P/8/8/4K3 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // One passed pawn each, both outside the enemy king's square: neither rule.
        {"a passed pawn each", "5k2/8/8/7p/P7/8/8/2K5 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // h5 against Kc1: 6 - 2 = 4 < |4 - 9|.
        {"black pawn outside the square", "k7/8/8/7p/8/8/8/2K5 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 - 24.0f; }},
        // d5, Kd3 ahead of it (4 < 6), Kd1: Black holds the opposition with White to move.
        {"black opposition, White to move", "8/8/8/3p4/8/3k4/8/3K4 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 - 24.0f; }},
        {"black opposition, Black to move", "8/8/8/3p4/8/3k4/8/3K4 b - - 0 1", false, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // h4, Ke2 inside (3 >= 3); Kg2 guards h1 off the h-file.
        {"black rook pawn, king guards h1", "8/8/8/8/7p/8/4K1k1/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14 - 24.0f; }},
        // Ke5 beside d5 (row 6, not below 6): no bonus although Black has the opposition.
        {"black king beside its pawn", "8/8/8/3pk3/8/4K3/8/8 w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
        // A knight: not a pawn ending.
        {"not a pawn ending", "5k2/8/8/8/P7/8/8/6NK w - - 0 1", true, &Trace::T15,
         [](const Trace& t) { return t.T14; }},
    };
    runCases(cases, std::size(cases));
}

// The material left, the endgame factor, and the castling score.
TEST_F(EvaluationTerms, MaterialFactorAndCastling) {
    const struct {
        const char* position;
        float M, F;
        bool endgame;
    } cases[] = {
        {"r3kb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 60.0f, 1.0f, false},  // 39 + 21
        {"r3kb1r/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", 59.0f, factor(38.0f, 21.0f), false},
        {"r3k2r/ppppp3/8/8/8/8/PPPPP3/R3K2R w - - 0 1", 30.0f, factor(15.0f, 15.0f), false},
        {"r3k2r/ppppp3/8/8/8/8/PPPP4/R3K2R w - - 0 1", 29.0f, factor(14.0f, 15.0f), true},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 0.0f, 2.0f, true},
    };
    for (const auto& c : cases) {
        Trace t;
        evaluateTraced(c.position, true, t);
        EXPECT_EQ(t.M, c.M) << c.position;
        EXPECT_EQ(t.F, c.F) << c.position;
        EXPECT_EQ(t.G, c.F - 1.0f) << c.position;
        EXPECT_EQ(t.endgame, c.endgame) << c.position;
    }

    // The start position has no centre balance, so S3 is the castling term alone.
    const struct {
        float castle, term;
    } castles[] = {{0.0f, 0.0f},        {0.5f, 0.5f * 0.5f}, {-1.0f, 0.5f * -1.0f},
                   {1.0f, 0.5f * 1.0f}, {1.5f, 1.0f},        {-2.0f, -1.0f}};
    for (const auto& c : castles) {
        Trace t;
        evaluateTraced("startpos", true, t, c.castle);
        EXPECT_EQ(t.e, 0.0f);
        EXPECT_EQ(t.S3, c.term) << "castle " << c.castle;
    }
}

// The final score from the accumulators.
TEST_F(EvaluationTerms, FinalScore) {
    const char* positions[] = {"startpos", "5k2/8/8/8/P7/8/8/7K w - - 0 1", "5k2/8/8/8/P7/8/8/7K b - - 0 1",
                               "1q5k/r7/8/8/4K3/8/P7/8 w - - 0 1", "1q5k/r7/8/8/4K3/8/P7/8 b - - 0 1",
                               "r3kb1r/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1",
                               "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", "4k3/pppp4/8/8/8/8/8/1QR1K3 b - - 0 1",
                               // Material where ((D x G) x G) and D x (G x G) round apart.
                               "r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "r3k3/pp6/8/8/8/8/7P/4K3 w - - 0 1"};
    for (const char* p : positions) {
        Trace t;
        const float v = evaluateTraced(p, true, t);
        const bool white = cb.whiteToMove();
        EXPECT_EQ(t.D, t.W - t.B) << p;
        EXPECT_EQ(t.X, ((t.D * t.G) * t.G) * 0.3f + t.T15 / 4.0f) << p;
        EXPECT_EQ(t.Y, white ? t.X + 0.1f : t.X - 0.1f) << p;
        EXPECT_EQ(v, (t.D + t.Y) * (white ? 1.0f : -1.0f)) << p;
        EXPECT_EQ(v, t.result) << p;
    }
}

}  // namespace
