// Move ordering: scores worked out by hand from the ordering rules, the sort's
// order of equal scores, the killer ring and the history table.

#include <algorithm>
#include <cmath>
#include <random>

#include "ChessboardInternals.h"
#include "SearchSupport.h"
#include "search/FirstInOrder.h"

namespace {

class Ordering : public SearchFixture {
protected:
    // Scores the legal moves of the position at `ply` and returns the score of one.
    float scoreOf(Move* m, int ply = 0) {
        n = cb.legalMoves(row);
        zorv->templistSort(row, ply, n);
        return m->score;
    }
    // The history term of a move whose entry still has its value after a clear.
    static float historyTerm() { return History::init * History::unit; }

    Move* row[Zorv::ROW_MOVES + 1] = {};
    int n = 0;
};

TEST_F(Ordering, PawnTakesQueenOnUnattackedSquare) {
    position("k7/8/8/7q/6P1/8/8/K7 w - - 0 1");
    Move* m = move("g4h5");
    // Black's queen sees its taker's square; make the origin unattacked so that
    // only the capture term applies.
    ChessboardInternals::blackThreats(cb)[5][8] = 0;
    ASSERT_EQ(cb.blackThreats()[6][9], 0);  // nothing of Black's guards h5
    const float capture = (0.0f - (9.0f + 2.27f)) * 1.5f;
    EXPECT_FLOAT_EQ(capture, -16.905f);
    EXPECT_EQ(scoreOf(m), capture - historyTerm());  // file h: no pawn-push term
}

TEST_F(Ordering, RookTakesDefendedPawn) {
    position("k7/4p3/3p4/8/8/8/8/3R3K w - - 0 1");
    Move* m = move("d1d6");
    ASSERT_EQ(cb.blackThreats()[7][5], 1);  // the pawn e7 guards d6
    ASSERT_EQ(cb.whiteThreats()[7][5], 1);  // only the rook attacks it
    ASSERT_EQ(cb.blackThreats()[2][5], 0);
    float s = 0.0f - ((1.0f - 5.0f) + 1.8f);
    EXPECT_FLOAT_EQ(s, 2.2f);
    s = s * 1.5f;
    s += (1.5f + 0.5f) / 26.0f;  // d6 is 2 from the centre
    EXPECT_EQ(scoreOf(m), s - historyTerm());
}

TEST_F(Ordering, KnightDevelopmentMirrorsForBlack) {
    position("startpos");
    Move* nf3 = move("g1f3");
    ASSERT_EQ(cb.whiteThreats()[4][7], 3);  // e2, g2 and the knight itself
    const float centre = static_cast<float>(Evaluation::knightsCentrality[4][7] - Evaluation::knightsCentrality[2][8]);
    const float expected = ((0.0f - zorv->ev.KNIGHTSC * centre) - zorv->ev.GUARDED_PIECE) - historyTerm();
    EXPECT_EQ(scoreOf(nf3), expected);
    play({"e2e4"});
    EXPECT_EQ(scoreOf(move("g8f6")), expected);  // rows read mirrored for Black
}

TEST_F(Ordering, KillerBonusAtItsPlyOnly) {
    position("startpos");
    Move* nf3 = move("g1f3");
    const float plain = scoreOf(nf3, 3);
    zorv->killermoves.add(nf3, 3);
    zorv->killermoves.add(move("b1c3"), 3);
    EXPECT_EQ(scoreOf(nf3, 3), plain);  // held once of three: no killer
    zorv->killermoves.add(nf3, 3);
    const float centre = static_cast<float>(Evaluation::knightsCentrality[4][7] - Evaluation::knightsCentrality[2][8]);
    EXPECT_EQ(scoreOf(nf3, 3),
              (((0.0f - 0.73f) * 1.5f - zorv->ev.KNIGHTSC * centre) - zorv->ev.GUARDED_PIECE) - historyTerm());
    EXPECT_EQ(scoreOf(nf3, 4), plain);
}

TEST_F(Ordering, CastlingCheckAndPromotions) {
    position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Move* oo = move("e1g1");
    EXPECT_EQ(scoreOf(oo), -0.25f - historyTerm());

    // A check from a square the opponent does not attack.
    position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    Move* ra8 = move("a1a8");
    const float rook = 0.0f * 1.5f + (3.5f + 3.5f) / 26.0f;  // a8 is 7 from the centre
    EXPECT_EQ(scoreOf(ra8), rook - historyTerm());
    ra8->check = true;
    EXPECT_EQ(scoreOf(ra8), (rook - 0.2f) - historyTerm());
    ra8->check = false;

    // Promotions on b8: the border ahead counts as occupied (-0.08), then
    // the promoted piece's value less one.
    position("7k/1P6/8/8/8/8/8/K7 w - - 0 1");
    const std::pair<const char*, float> promotions[] = {
        {"b7b8q", 8.0f}, {"b7b8r", 4.0f}, {"b7b8n", 2.0f}, {"b7b8b", 2.0f}};
    for (auto [text, gain] : promotions)
        EXPECT_EQ(scoreOf(move(text)), ((0.0f - 0.08f) * 1.5f - gain) - historyTerm()) << text;
}

TEST_F(Ordering, TableMovesComeFirst) {
    position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    Move* best = move("a2a3");
    Move* second = move("h2h4");
    zorv->storeHash(0.0f, 2, best, HashValue::PVNODE, second);
    n = cb.legalMoves(row);
    zorv->templistSort(row, 0, n);
    EXPECT_EQ(row[0], best);
    EXPECT_EQ(row[1], second);
    EXPECT_EQ(best->score, -100.0f);
    EXPECT_EQ(second->score, -90.0f);
    for (int k = 1; k < n; k++) EXPECT_LE(row[k - 1]->score, row[k]->score) << k;
}

// Positions full of captures, threats, checks and promotions, for the
// ordering's bounds.
const char* const CROWDED[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "5n2/1P6/4k3/8/2K5/8/8/q6Q w - - 0 1",
    "4k3/8/8/8/8/8/1p6/R3K2R b KQ - 0 1",
};

// The search takes the table's best move first without scoring the others
// when no other score can fall to its -100. With the history at its cap for
// every move and each move in turn the killer, in positions full of captures,
// threats, checks and promotions, every other score stays above -100; weights
// that could break this turn the shortcut off.
TEST_F(Ordering, NoOtherScoreReachesTheTableMove) {
    ASSERT_TRUE(zorv->tableMoveSortsFirst());
    float* h = &zorv->history.history[0][0][0][0];
    std::fill(h, h + 2 * History::PLIES * 64 * 64, History::max);
    float lowest = 0.0f;
    for (const char* text : CROWDED) {
        position(text);
        n = cb.legalMoves(row);
        for (int killer = 0; killer < n; killer++) {
            zorv->killermoves.clear();
            for (int k = 0; k < 3; k++) zorv->killermoves.add(row[killer], 0);
            float scores[Zorv::ROW_MOVES + 1];
            zorv->scoreMovesWith(row, 0, n, scores, nullptr, nullptr, nullptr);
            for (int k = 0; k < n; k++) lowest = std::min(lowest, scores[k]);
        }
    }
    EXPECT_GT(lowest, -100.0f);
    EXPECT_LT(lowest, -70.0f);  // the cases come near the bound
    zorv->ev.KINGSC = 40.0f;
    EXPECT_FALSE(zorv->tableMoveSortsFirst());
    zorv->ev.KINGSC = std::nanf("");
    EXPECT_FALSE(zorv->tableMoveSortsFirst());
}

// The search finds its first move from the scores of only the moves whose
// lower bound does not clear the lowest score: against the scoring of every
// move, in positions full of captures, threats, checks and promotions, with
// histories drawn at random, the killer and the table's moves in turn, it
// finds the same single lowest (or none when it is shared), and the moves it
// left scored afterwards give the same scores bit for bit. Half the rounds
// run under larger piece-term weights, set between two searches as options
// would set them (the bounds follow the weights), and some at a ply beyond
// the history's table.
TEST_F(Ordering, FirstMoveFromFewScoresAgreesWithAllScores) {
    const Evaluation defaults = zorv->ev;
    std::vector<const char*> positions(std::begin(CROWDED), std::end(CROWDED));
    positions.insert(positions.end(), {
        "startpos",
        "8/8/3k4/8/8/3K4/8/8 w - - 0 1",  // an endgame king: every score shared in pairs
    });
    std::mt19937 rng(11);
    float* h = &zorv->history.history[0][0][0][0];
    int rows = 0, shared = 0;
    for (const char* text : positions) {
        position(text);
        n = cb.legalMoves(row);
        bool checks[Zorv::ROW_MOVES + 1];
        for (int k = 0; k < n; k++) checks[k] = row[k]->check;
        for (int round = 0; round < 40; round++) {
            Evaluation& ev = zorv->ev;
            const bool larger = round % 2 == 1;
            ev.GUARDED_PIECE = larger ? 0.5f : defaults.GUARDED_PIECE;
            ev.PAWNPUSH = larger ? 0.6f : defaults.PAWNPUSH;
            ev.KNIGHTSC = larger ? 0.5f : defaults.KNIGHTSC;
            ev.BISHOPSC = larger ? 0.6f : defaults.BISHOPSC;
            ev.KINGSC = larger ? 1.2f : defaults.KINGSC;
            ASSERT_TRUE(zorv->tableMoveSortsFirst());
            const int ply = round % 7 == 3 ? History::PLIES + 2 : 2;  // now and then beyond the history's plies
            // Few distinct history values now and then, so that scores tie.
            const int levels = round % 4 == 0 ? 2 : 1000;
            for (int i = 0; i < 2 * History::PLIES * 64 * 64; i++)
                h[i] = History::max * static_cast<float>(rng() % levels) / static_cast<float>(levels);
            zorv->killermoves.clear();
            if (round % 3 == 1)
                for (int k = 0; k < 3; k++) zorv->killermoves.add(row[rng() % n], ply);
            Move* H = round % 5 == 2 ? row[rng() % n] : nullptr;
            Move* H2 = round % 5 == 2 ? row[rng() % n] : nullptr;

            float all[Zorv::ROW_MOVES + 1];
            zorv->scoreMovesWith(row, ply, n, all, H, H2, checks);
            const int expected = soleLowest(all, n);

            float scores[Zorv::ROW_MOVES + 1], histories[Zorv::ROW_MOVES + 1];
            std::fill(scores, scores + n, std::nanf(""));
            int listed[Zorv::ROW_MOVES + 1];
            Zorv::MovesScored scored{scores, histories, listed};
            bool copied[Zorv::ROW_MOVES + 1];
            const int first = zorv->scoreLowest(row, ply, n, scored, H, H2, copied);
            ASSERT_TRUE(std::equal(checks, checks + n, copied));
            ASSERT_EQ(first, expected) << text << " " << round;
            rows++;
            shared += first < 0;
            if (first >= 0) {
                // The history the first move's search would change (the next
                // round draws all of it anew), and the moves' own check flags
                // the deeper nodes set, are read no more.
                zorv->history.add(row[first], History::max, ply);
                for (int k = 0; k < n; k++) row[k]->check = !checks[k];
                zorv->scoreRest(row, ply, n, scored, H, H2, copied);
                for (int k = 0; k < n; k++) row[k]->check = checks[k];
            }
            for (int k = 0; k < n; k++) {
                ASSERT_EQ(scores[k], all[k]) << text << " " << round << " " << k;
                ASSERT_EQ(row[k]->score, all[k]);
            }
        }
    }
    // The shared case came up, and so did the single lowest.
    EXPECT_GT(shared, 0);
    EXPECT_LT(shared, rows);
}

TEST_F(Ordering, SingleMoveIsScoredNotSorted) {
    position("k7/8/8/7q/6P1/8/8/K7 w - - 0 1");
    Move* list[3] = {move("a1b1"), move("g4h5"), nullptr};
    list[0]->score = 99.0f;
    zorv->templistSort(list, 0, 1);
    EXPECT_NE(list[0]->score, 99.0f);
    EXPECT_EQ(list[1], move("g4h5"));
}

Move makeMove(int col, float score) {
    Move m(2, col, 3, col, u'p', u'.', u' ', false, false, false);
    m.score = score;
    return m;
}

TEST(QuickSort, OrderOfEqualScoresFollowsThePartitioning) {
    struct Case {
        std::vector<float> scores;
        std::vector<int> expected;  // input positions in the sorted order
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 0}},
        {{1, 1, 1}, {2, 1, 0}},        // equal scores come out reversed
        {{2, 1, 2, 1}, {3, 1, 0, 2}},  // not B D A C, as a stable sort would give
        {{5}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<Move> moves;
        for (size_t i = 0; i < c.scores.size(); i++) moves.push_back(makeMove(2 + static_cast<int>(i), c.scores[i]));
        std::vector<Move*> a;
        for (Move& m : moves) a.push_back(&m);
        Zorv::QuickSort(a.data(), 0, static_cast<int>(a.size()) - 1);
        for (size_t i = 0; i < a.size(); i++) EXPECT_EQ(a[i], &moves[c.expected[i]]) << i;
    }
}

// A whole order worked out by hand. Ka1, g4 against Rb8, Qh5, Kh8: the rook
// takes b1 and b2 from the king, so White has Ka2, g5 and gxh5; 15 on the
// board is an endgame for the king's term. Every move also pays the history
// term of a cleared table.
//   gxh5: the queen, h5 unguarded: -(9 + 2.27); the pawn stands attacked by
//         the queen and unguarded: -(1 + 0.6); x 1.5; file h: no push term.
//   g5:   onto a square the queen attacks, White does not guard: + 1 / 2.2;
//         leaving the attacked g4: -(1 + 0.6); x 1.5; file g: no push term.
//   Ka2:  nothing attacks a1 or a2; the king table reads -1 on a1 and on a2.
// So the threatened pawn's capture comes first, its escape second, the quiet
// king move last.
TEST_F(Ordering, WholeOrderOfAWorkedExample) {
    position("1r5k/8/8/7q/6P1/8/8/K7 w - - 0 1");
    n = cb.legalMoves(row);
    ASSERT_EQ(n, 3);
    Move* const take = move("g4h5");
    Move* const push = move("g4g5");
    Move* const king = move("a1a2");
    const std::vector<Move*> generated(row, row + n);
    z().templistSort(row, 0, n);
    const float h = historyTerm();
    EXPECT_EQ(take->score, ((0.0f - (9.0f + 2.27f)) - (1.0f + 0.6f)) * 1.5f - h);
    EXPECT_EQ(push->score, ((0.0f + 1.0f / 2.2f) - (1.0f + 0.6f)) * 1.5f - h);
    EXPECT_EQ(king->score, (0.0f * 1.5f - 1.0f * (-1.0f - -1.0f)) - h);
    const std::vector<Move*> expected = {take, push, king};
    EXPECT_EQ(std::vector<Move*>(row, row + n), expected);
    EXPECT_NE(generated, expected);  // the sort had work to do
}

// The sort as the ordering rules give it, recursively.
void referenceQuickSort(std::vector<Move*>& a, int lo, int hi) {
    if (lo >= hi) return;
    const float pivot = a[(lo + hi) / 2]->score;
    int i = lo, j = hi;
    while (i <= j) {
        while (i < hi && a[i]->score < pivot) i++;
        while (j > lo && pivot < a[j]->score) j--;
        if (i <= j) std::swap(a[i++], a[j--]);
    }
    if (lo < j) referenceQuickSort(a, lo, j);
    if (i < hi) referenceQuickSort(a, i, hi);
}

// The search puts its moves in order one position at a time; every position
// gets the move the whole sort gives it, with many equal scores too, and
// scores that are not numbers now and then (no scan may run past them or
// past its range), and the row of moves stays as it was.
TEST(QuickSort, OrderMadePositionByPositionIsTheSame) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; round++) {
        const int n = 1 + static_cast<int>(rng() % 300);
        const int distinct = 1 + static_cast<int>(rng() % 12);
        const bool withNaN = round % 5 == 0;
        std::vector<Move> moves;
        for (int i = 0; i < n; i++) {
            const bool nan = withNaN && rng() % 6 == 0;
            moves.push_back(makeMove(2 + i % 8, nan ? std::nanf("") : static_cast<float>(rng() % distinct) * 0.5f));
        }
        std::vector<Move*> expected;
        for (Move& m : moves) expected.push_back(&m);
        referenceQuickSort(expected, 0, n - 1);

        std::vector<Move*> a;
        std::vector<float> s;
        for (int i = 0; i < n; i++) {
            a.push_back(&moves[i]);
            s.push_back(moves[i].score);
        }
        const std::vector<Move*> row = a;
        MoveOrder::Entry entries[Zorv::ROW_MOVES + 1];
        MoveOrder::Range ranges[MoveOrder::MAX_RANGES];
        MoveOrder order;
        order.start(s.data(), n, entries, ranges);
        for (int p = 0; p < n; p++) {
            order.settle(p);
            ASSERT_EQ(a[order.at(p)], expected[p]) << round << " " << p;
        }
        EXPECT_EQ(a, row);
        std::vector<Move*> whole;
        for (Move& m : moves) whole.push_back(&m);
        Zorv::QuickSort(whole.data(), 0, n - 1);
        ASSERT_EQ(whole, expected) << round;
    }
}

TEST(KillerMoves, RingAndAgreement) {
    Move a = makeMove(2, 0), b = makeMove(3, 0), c = makeMove(4, 0);
    KillerMoves k;
    EXPECT_TRUE(k.hasKiller(5));  // empty slots agree, but hold no move
    EXPECT_EQ(k.get(5), nullptr);
    k.add(&a, 5);
    k.add(&b, 5);
    k.add(&a, 5);  // slots A B A
    EXPECT_TRUE(k.hasKiller(5));
    EXPECT_EQ(k.get(5), &a);
    k.add(&c, 5);  // wraps to slot 0: C B A
    EXPECT_FALSE(k.hasKiller(5));
    EXPECT_EQ(k.get(5), nullptr);
    k.add(&a, 5);  // C A A
    EXPECT_TRUE(k.hasKiller(5));
    EXPECT_EQ(k.get(5), &a);
    k.add(&a, 20);  // beyond the table: nothing
    k.add(&a, 25);
    EXPECT_EQ(k.get(19), nullptr);
    k.clear();
    EXPECT_TRUE(k.hasKiller(5));
    EXPECT_EQ(k.get(5), nullptr);
    EXPECT_EQ(k.nextpos[5], 0);
}

// The history entry is a running average that moves towards each value added
// (values above the cap count as the cap), one per colour, ply and squares.
TEST(History, RunningAverageTowardsCappedValues) {
    Move white(2, 3, 4, 3, u'p', u'.', u' ', false, false, false);
    Move black(2, 3, 4, 3, u'P', u'.', u' ', false, false, false);  // same squares, other colour
    History h;
    const float fresh = h.get(&white, 0);
    h.add(&white, 1.0f, 0);
    // By hand: 0.01 x 0.957 + 1 x 0.043.
    EXPECT_NEAR(h.get(&white, 0), 0.05257f, 1e-6f);
    EXPECT_EQ(h.get(&black, 0), fresh);  // the other colour,
    EXPECT_EQ(h.get(&white, 1), fresh);  // and the next ply, keep their entries
    // Each value pulls the entry towards it, never past it.
    for (float v : {5.0f, 2.0f, 8.0f}) {
        const float before = h.get(&white, 0);
        h.add(&white, v, 0);
        const float after = h.get(&white, 0);
        EXPECT_LT(std::min(before, v), after) << v;
        EXPECT_LT(after, std::max(before, v)) << v;
    }
    // Above the cap a value counts as the cap: 30 and 21 give the same entry,
    // 20.5 less; and however often it is added, the entry stays below the cap.
    History capped, atCap, below;
    capped.add(&white, 30.0f, 3);
    atCap.add(&white, 21.0f, 3);
    below.add(&white, 20.5f, 3);
    EXPECT_EQ(capped.get(&white, 3), atCap.get(&white, 3));
    EXPECT_GT(capped.get(&white, 3), below.get(&white, 3));
    for (int i = 0; i < 2000; i++) capped.add(&white, 1000.0f, 3);
    EXPECT_NEAR(capped.get(&white, 3), 21.0f, 1e-3f);
    EXPECT_LE(capped.get(&white, 3), 21.0f);
    // Beyond the table nothing is stored and 0 is read there.
    h.add(&white, 5.0f, History::PLIES);
    EXPECT_EQ(h.get(&white, History::PLIES), 0.0f);
    h.clear();
    EXPECT_EQ(h.get(&white, 0), fresh);
}

}  // namespace
