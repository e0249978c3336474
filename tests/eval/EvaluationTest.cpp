// Whole evaluations worked out by hand, the side-to-move and the colour
// symmetries, and the promise that an evaluation allocates nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "EvalFixture.h"
#include "board/Position.h"

namespace {

long allocations = 0;
bool countAllocations = false;

}  // namespace

// Every allocation of this test program passes here.
void* operator new(std::size_t n) {
    if (countAllocations) allocations++;
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Trace = Evaluation::EvalTrace;

class StaticEvaluation : public EvalFixture {};

TEST_F(StaticEvaluation, BareKings) {
    // Ka1 against Kh1. Attacks: White b1, a2, b2; Black g1, g2, h2. Scan of A:
    // row 2: +0.05 - 0.05 = 0; row 3: +0.05 +0.05 -0.05 -0.05 = 0 (exact). No centre.
    // S = 0.5 x 0 + 0 = 0, T = 0. M = 0: endgame, F = 2. Nothing next to either
    // king is attacked. Centralisation: T += 1 x (-1) for a1, T -= 1 x (-1) for h1:
    // 0. No passed pawn. D = 0, G = 1, X = 0 x 1 x 1 x 0.3 + 0 / 4 = 0.
    // White to move: 0 + 0.1; Black to move: -(0 - 0.1) = 0.1.
    for (const char* p : {"8/8/8/8/8/8/8/K6k w - - 0 1", "8/8/8/8/8/8/8/K6k b - - 0 1"}) {
        set(p);
        ev.castle = 0.0f;
        ev.topcaller = true;
        EXPECT_EQ(ev.evaluation(), 0.1f) << p;
    }
}

TEST_F(StaticEvaluation, KingAndPawnWithTheOpposition) {
    // Ke6 and Pe4 against Ke8, Black to move, topcaller Black.
    // Attacks: White king d5 e5 f5 d6 f6 d7 e7 f7, pawn d5 f5; Black king d7 e7 f7 d8 f8.
    // White counts: d5 2, e5 1, f5 2, d6 1, f6 1, d7 e7 f7 1. Black: d7 e7 f7 d8 f8 1.
    // Centre: d5 2x4 + e5 1x4 + f5 2x3 + d6 1x3 + f6 1x2 = 23, e = 23/32.
    // A, in scan order: d5 +2/20, e5 +1/20, f5 +2/20, d6 +1/20, f6 +1/20, d7..f7 0,
    // d8 -1/20, f8 -1/20.
    float A = 0.0f;
    A += 2.0f / 20.0f;
    A += 1.0f / 20.0f;
    A += 2.0f / 20.0f;
    A += 1.0f / 20.0f;
    A += 1.0f / 20.0f;
    A += -1.0f / 20.0f;
    A += -1.0f / 20.0f;
    const float e = 23.0f / 32.0f;
    // S: castling 0.5 x 0, then e; the pawn e4 (row 5, file e) pushes 0.07 x 2.
    float S = 0.5f * 0.0f + e;
    S += 0.07f * 2.0f;
    float T = A + S;  // A is below 1
    const float W = 1.0f, B = 0.0f;
    const float F = ((60.0f - W) - B) / 60.0f + 1.0f;
    // e-pawn isolated; passed, v = 5 - 3 = 2; the walk stops at once on e6 (the
    // White king), so no free path; e5 is empty, no blockade.
    T -= 0.4f * F;
    T = T + (2.0f * 1.0f) / 2.0f;
    // Endgame: no storm, no king safety. Next to Ke6 Black attacks d7 e7 f7 (3);
    // next to Ke8 White attacks d7 e7 f7 (3).
    T += -3.0f * 0.55f;
    T += 3.0f * 0.55f;
    // Centralisation: Ke6 (row 7, col 6) reads 3; Ke8 reads 0.
    T += 1.0f * 3.0f;
    T -= 1.0f * 0.0f;
    // Pawn ending: one passed pawn, Ke8 inside its square (4 >= 0, 9 >= 5), e8 not
    // attacked by White, the king is ahead (5 < 7) and has the opposition.
    T += 24.0f;
    const float D = W - B, G = F - 1.0f;
    const float X = ((D * G) * G) * 0.3f + T / 4.0f;
    const float expectedBlack = (D + (X - 0.1f)) * -1.0f;

    Trace t;
    const float v = evaluateTraced("4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", false, t);
    EXPECT_EQ(t.A, A);
    EXPECT_EQ(t.e, e);
    EXPECT_EQ(t.S, S);
    EXPECT_EQ(t.T15, T);
    EXPECT_EQ(v, expectedBlack);

    // White to move: the same but without the 24, since Black then holds the opposition.
    const float T2 = T - 24.0f;
    const float X2 = ((D * G) * G) * 0.3f + T2 / 4.0f;
    EXPECT_EQ(evaluateTraced("4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", true, t), (D + (X2 + 0.1f)) * 1.0f);
}

TEST_F(StaticEvaluation, AttackBalanceFollowsItsDivisor) {
    // The same position as above with THREATDIFF 10, then back at 20.
    Trace t;
    ev.THREATDIFF = 10.0f;
    evaluateTraced("4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", false, t);
    float A = 0.0f;
    for (float d : {2.0f, 1.0f, 2.0f, 1.0f, 1.0f, -1.0f, -1.0f}) A += d / 10.0f;
    EXPECT_EQ(t.A, A);
    ev.THREATDIFF = 20.0f;
    evaluateTraced("4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", false, t);
    A = 0.0f;
    for (float d : {2.0f, 1.0f, 2.0f, 1.0f, 1.0f, -1.0f, -1.0f}) A += d / 20.0f;
    EXPECT_EQ(t.A, A);
}

TEST_F(StaticEvaluation, StartPositionIsTheMoveBonus) {
    // Every term has an exact mirror; only the order of the float sums leaves a
    // trace in the last bits.
    Trace t;
    const float white = evaluateTraced("startpos", true, t);
    EXPECT_NEAR(white, 0.1f, 1e-6f);
    EXPECT_NEAR(t.T15, 0.0f, 1e-6f);
    EXPECT_EQ(t.W, 39.0f);
    EXPECT_EQ(t.B, 39.0f);
    EXPECT_EQ(t.F, 1.0f);
    EXPECT_EQ(t.wbishops, 2);
    EXPECT_EQ(t.bbishops, 2);
    const float black = evaluateTraced("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", false, t);
    EXPECT_NEAR(black, 0.1f, 1e-6f);
}

// Positions of every kind from the term tests, without the side to move.
const char* const FLIP_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR KQkq",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R KQkq",
    "r3k2r/pp1n1ppp/2pbpn2/q2p4/2PP4/2NBPN2/PPQ2PPP/R3K2R KQkq",
    "1k2q3/pp2r3/2p5/8/8/6PP/3R1P2/3Q2K1 -",
    "3q2k1/1p1r4/p7/2p5/5P1P/8/3R2P1/1K1Q4 -",
    "6k1/3R4/8/8/8/4K3/8/R6R -",
    "r6r/8/4k3/8/8/8/3r4/6K1 -",
    "k3r3/4P3/8/8/8/8/8/K7 -",
    "k7/8/8/3p4/3B4/8/8/7K -",
    "5k2/8/8/8/P7/8/8/7K -",
    "8/8/8/8/7p/8/4K1k1/8 -",
    "2b1kb2/8/8/3b4/8/8/8/2B1KB2 -",
    "4k3/3pp3/8/8/4P3/4P3/3PP3/4K3 -",
};

TEST_F(StaticEvaluation, FlippingTheSideToMoveOnlyChangesTheLastStep) {
    int compared = 0;
    for (const char* p : FLIP_POSITIONS) {
        for (bool topcaller : {true, false}) {
            Trace tw, tb;
            std::string placement(p), error;
            const size_t space = placement.find(' ');
            const std::string fenW = placement.substr(0, space) + " w" + placement.substr(space) + " - 0 1";
            const std::string fenB = placement.substr(0, space) + " b" + placement.substr(space) + " - 0 1";
            if (!setUpPosition(cb, fenW, error)) continue;
            ev.topcaller = topcaller;
            ev.castle = 0.0f;
            ev.evalTrace = &tw;
            const float vw = ev.evaluation();
            if (!setUpPosition(cb, fenB, error)) {
                ev.evalTrace = nullptr;
                continue;
            }
            ev.evalTrace = &tb;
            const float vb = ev.evaluation();
            ev.evalTrace = nullptr;
            SCOPED_TRACE(p);
            // Up to the pawn endings the accumulators are the same bit for bit (none of these
            // is a pawn ending decided by the opposition).
            EXPECT_EQ(tw.T15, tb.T15);
            EXPECT_EQ(tw.X, tb.X);
            EXPECT_EQ(vw, tw.D + (tw.X + 0.1f));
            EXPECT_EQ(vb, -(tb.D + (tb.X - 0.1f)));
            EXPECT_NEAR(vw + vb, 0.2f, 1e-5f * (1.0f + std::fabs(vw)));
            compared++;
        }
    }
    EXPECT_GE(compared, 20);
}

// The position with the colours exchanged: ranks in the other order, each
// piece of the other colour, castling rights swapped, the other side to move.
std::string mirrored(const std::string& placement, char side, const std::string& castling) {
    std::vector<std::string> ranks;
    std::string rank;
    for (size_t i = 0; i <= placement.size(); i++) {
        const char ch = i < placement.size() ? placement[i] : '/';
        if (ch == '/') {
            ranks.insert(ranks.begin(), rank);
            rank.clear();
        } else {
            rank += std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                                                                 : static_cast<char>(std::toupper(ch));
        }
    }
    std::string out;
    for (const std::string& r : ranks) {
        if (!out.empty()) out += '/';
        out += r;
    }
    std::string rights = castling;
    for (char& ch : rights)
        if (ch != '-')
            ch = std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                                                              : static_cast<char>(std::toupper(ch));
    std::sort(rights.begin(), rights.end());  // FEN's order: KQkq
    out += ' ';
    out += side == 'w' ? 'b' : 'w';
    out += ' ';
    out += rights;
    out += " - 0 1";
    return out;
}

// Every term reads Black's squares as White's mirrored (the square tables'
// rows, the pawns' directions, the kings' wings): the same position with the
// colours exchanged is worth the same to the side to move, and each White-view
// accumulator of the scan is its negation. Only the order of the float sums
// may differ in the last bits.
// One term is not mirrored: the scan runs from White's side, and a rook on the
// seventh rank doubles its bonus when a rook of its colour scanned before it
// was found connected, which for White can be a rook behind it and for Black
// only one on its own rank. The two rook positions of the list with that
// shape are left out.
TEST_F(StaticEvaluation, ExchangingTheColoursKeepsTheValueForTheSideToMove) {
    const char* const rookOnTheSeventh[] = {"6k1/3R4/8/8/8/4K3/8/R6R -", "r6r/8/4k3/8/8/8/3r4/6K1 -"};
    int compared = 0;
    for (const char* p : FLIP_POSITIONS) {
        if (std::any_of(std::begin(rookOnTheSeventh), std::end(rookOnTheSeventh),
                        [p](const char* r) { return std::strcmp(p, r) == 0; }))
            continue;
        const std::string text(p);
        const size_t space = text.find(' ');
        const std::string placement = text.substr(0, space), castling = text.substr(space + 1);
        for (char side : {'w', 'b'}) {
            const std::string fen = placement + " " + side + " " + castling + " - 0 1";
            const std::string other = mirrored(placement, side, castling);
            SCOPED_TRACE(fen + "  against  " + other);
            for (float castle : {0.0f, 0.5f}) {
                Trace t, m;
                const float v = evaluateTraced(fen, side == 'w', t, castle);
                const float w = evaluateTraced(other, side != 'w', m, -castle);
                const float tolerance = 1e-5f * (1.0f + std::fabs(v));
                EXPECT_NEAR(v, w, tolerance);
                EXPECT_EQ(t.W, m.B);
                EXPECT_EQ(t.B, m.W);
                EXPECT_NEAR(t.S, -m.S, tolerance);
                EXPECT_NEAR(t.T9, -m.T9, tolerance);
                EXPECT_NEAR(t.T14, -m.T14, tolerance);
                compared++;
            }
        }
    }
    EXPECT_EQ(compared, 4 * static_cast<int>(std::size(FLIP_POSITIONS) - std::size(rookOnTheSeventh)));
}

TEST_F(StaticEvaluation, RootSideFollowingTheMoverChangesThePawnsHomeTerm) {
    // White lacks its h-pawn at move 11. With topcaller = White nothing is paid;
    // with topcaller = Black (Black to move) Black's eight pawns cost 0.15.
    Trace tw, tb;
    evaluateTraced("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 11", true, tw);
    evaluateTraced("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR b KQkq - 0 11", false, tb);
    EXPECT_EQ(tb.T7, tw.T7);
    EXPECT_EQ(tw.T8, tw.T7);
    EXPECT_EQ(tb.T8, tb.T7 - 0.15f);
}

TEST_F(StaticEvaluation, AllocatesNothing) {
    for (const char* p : FLIP_POSITIONS) {
        std::string placement(p), error;
        const size_t space = placement.find(' ');
        if (!setUpPosition(cb, placement.substr(0, space) + " w" + placement.substr(space), error)) continue;
        allocations = 0;
        countAllocations = true;
        float sum = 0.0f;
        for (int i = 0; i < 100; i++) sum += ev.evaluation();
        countAllocations = false;
        EXPECT_EQ(allocations, 0) << p;
        EXPECT_TRUE(std::isfinite(sum));
    }
}

}  // namespace
