// Zorv: move ordering (scores and the sort). Declared in search/Zorv.h.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Piece.h"
#include "search/FirstInOrder.h"
#include "search/MoveOrder.h"
#include "search/Zorv.h"

const float Zorv::sort[16] = {0.73f, 2.27f, 2.66f, 1.8f, 2.2f, 0.0f,  3.0f,  0.08f,
                              0.6f,  0.99f, 1.71f, 5.0f, 0.2f, 1.33f, 0.64f, 0.29f};

namespace {

// Piece values (pieceValue) by letter, as floats. Beside them, the quotients of those values by the
// ordering's divisors and a rook's distance term per square, each the same
// float division the ordering would do, done once.
struct PieceValues {
    float v[128] = {};
    float by4[128] = {}, by6[128] = {}, by9[128] = {}, by10[128] = {}, by11[128] = {};
    // The most the danger term can take off a move of the piece.
    float dangerMost[128] = {};
    float rookCentre[12][12] = {};
    PieceValues() {
        for (int c = 0; c < 128; c++) {
            v[c] = static_cast<float>(pieceValue(static_cast<Piece>(c)));
            by4[c] = v[c] / Zorv::sort[4];
            by6[c] = v[c] / Zorv::sort[6];
            by9[c] = v[c] / Zorv::sort[9];
            by10[c] = v[c] / Zorv::sort[10];
            by11[c] = v[c] / Zorv::sort[11];
            dangerMost[c] = std::max({v[c] + Zorv::sort[8], by9[c], by10[c], by11[c]});
        }
        for (int r = 0; r < 12; r++)
            for (int c = 0; c < 12; c++)
                rookCentre[r][c] = (std::fabs(static_cast<float>(r) - 5.5f) + std::fabs(static_cast<float>(c) - 5.5f)) /
                                   26.0f;
    }
};
const PieceValues VALUES;

inline float V(char16_t c) { return c < 128 ? VALUES.v[c] : 0.0f; }
// V(c) divided by a divisor of the ordering, from its table.
inline float quotient(const float (&by)[128], char16_t c) { return c < 128 ? by[c] : 0.0f; }

// The fixed score of one of the table's two moves `m`: its best move H
// first, the runner-up second.
inline float tableMoveScore(const Move* m, const Move* H) { return m == H ? -100.0f : -90.0f; }

}  // namespace

void Zorv::templistSort(Move* moves[], int ply, int n) {
    if (n < 1) return;
    float scores[ROW_MOVES + 1];
    HashValue copy;
    scoreMoves(moves, ply, n, scores, shared ? copyOfEntry(copy) : entryOfPosition());
    if (n == 1) return;
    MoveOrder::Entry entries[ROW_MOVES + 1];
    MoveOrder::Range ranges[MoveOrder::MAX_RANGES];
    Move* spare[ROW_MOVES + 1];
    MoveOrder order;
    order.start(scores, n, entries, ranges);
    order.settleAll(moves, n, spare);
}

void Zorv::scoreMoves(Move* moves[], int ply, int n, float scores[], const HashValue* entry) {
    Move* H = entry ? entry->move : nullptr;
    Move* H2 = entry ? entry->nextBestMove : nullptr;
    if (shared) {
        // The table's moves may belong to another search's board: this
        // board's own objects of the same moves stand for them.
        H = sameMove(H, moves, n);
        H2 = sameMove(H2, moves, n);
    }
    scoreMovesWith(moves, ply, n, scores, H, H2, nullptr);
}

namespace {

// The spread of a centrality table over the board's squares.
float centralityRange(const int (&t)[12][12]) {
    int lo = t[FIRST][FIRST], hi = lo;
    for (int r = FIRST; r <= LAST; r++)
        for (int c = FIRST; c <= LAST; c++) {
            lo = t[r][c] < lo ? t[r][c] : lo;
            hi = t[r][c] > hi ? t[r][c] : hi;
        }
    return static_cast<float>(hi - lo);
}

// The spreads of the centrality tables the ordering's piece terms read.
struct CentralityRanges {
    float knights, bishops, kings;
};
const CentralityRanges RANGES{centralityRange(Evaluation::knightsCentrality),
                              centralityRange(Evaluation::bishopsCentrality),
                              centralityRange(Evaluation::kingsCentrality)};

// The least each piece's own term can add (pieceTerm) under the weights of
// `ev`, and the most a check takes off.
Zorv::ScoreFloor scoreFloor(const Evaluation& ev, bool endgameKing) {
    Zorv::ScoreFloor f;
    const float guarded = std::max(0.0f, ev.GUARDED_PIECE);
    f.piece[BLACK_ROOK & 31] = -guarded;  // its distance term adds, as the queen's does
    f.piece[BLACK_KNIGHT & 31] = -std::fabs(ev.KNIGHTSC) * RANGES.knights - guarded;
    f.piece[BLACK_BISHOP & 31] = -std::fabs(ev.BISHOPSC) * RANGES.bishops - guarded;
    f.piece[BLACK_KING & 31] = std::min(-0.25f, endgameKing ? -std::fabs(ev.KINGSC) * RANGES.kings : 0.1f);
    f.piece[BLACK_PAWN & 31] = std::min(0.0f, -ev.PAWNPUSH);
    f.check = std::max({Zorv::sort[12], Zorv::sort[13], Zorv::sort[14], Zorv::sort[15]});
    return f;
}

}  // namespace

bool Zorv::tableMoveSortsFirst() const {
    const float weights[5] = {ev.GUARDED_PIECE, ev.PAWNPUSH, ev.KNIGHTSC, ev.BISHOPSC, ev.KINGSC};
    if (tableFirst.known && std::memcmp(weights, tableFirst.weights, sizeof weights) == 0) return tableFirst.sortsFirst;
    // The most any term can take off a score other than the table's two
    // moves': the captures, threats and killer before the factor 1.5 (at most
    // 0.73 + 9 + 3 + 9.6), the piece's own term, a check, a promotion to a
    // queen and the largest history. Below -100 cannot be reached when these
    // sum to less than 100; the margin covers the roundings many times over.
    const float guarded = std::fabs(ev.GUARDED_PIECE);
    float piece = 0.25f;
    for (const float t : {guarded, std::fabs(ev.PAWNPUSH), std::fabs(ev.KNIGHTSC) * RANGES.knights + guarded,
                          std::fabs(ev.BISHOPSC) * RANGES.bishops + guarded, std::fabs(ev.KINGSC) * RANGES.kings})
        piece = t > piece ? t : piece;  // a NaN weight leaves `piece` as it is
    const float checkTerm = std::max({sort[12], sort[13], sort[14], sort[15]});
    const float most = 1.5f * (sort[0] + 9.0f + std::max({sort[1], sort[2], sort[3]}) + 9.0f + sort[8]) + piece +
                       checkTerm + 8.0f + (History::max + 0.01f) * History::unit;
    const bool finite = std::isfinite(ev.GUARDED_PIECE) && std::isfinite(ev.PAWNPUSH) && std::isfinite(ev.KNIGHTSC) &&
                        std::isfinite(ev.BISHOPSC) && std::isfinite(ev.KINGSC);
    tableFirst.sortsFirst = finite && most < 99.0f;
    for (const bool endgameKing : {false, true}) tableFirst.floors[endgameKing] = scoreFloor(ev, endgameKing);
    std::memcpy(tableFirst.weights, weights, sizeof weights);
    tableFirst.known = true;
    return tableFirst.sortsFirst;
}

namespace {

// What the scoring of one node's moves reads of the position, gathered once.
struct ScoringView {
    bool white;                            // the side to move
    const Chessboard::Count (*own)[12];    // its attack counts
    const Chessboard::Count (*enemy)[12];  // the other side's
    const char16_t (*board)[12];
    bool endgameKing;  // little material left: the king is scored by its centrality
};

// The steps of a move's score, in the order they are added (each adds to `s`
// exactly as one function did: the float sum's order stays). `piece` is the
// mover, `kind` its kind in Black's letter, `P` its value, `e` and `o` the
// other side's and its own attacks on the target.

// The exchange on the target: a capture by whether the target is defended, a
// quiet move by the attacks it walks into; a pawn's capture threat.
[[gnu::always_inline]] inline void targetTerm(float& s, const ScoringView& x, const Move& m, char16_t piece,
                                              char16_t kind, float P, int e, int o) {
    const int dr = m.drow, dc = m.dcol;
    if (m.capture != EMPTY) {
        const float C = V(m.capture);
        if (e == 0)
            s -= C + Zorv::sort[1];
        else if (o > e)
            s -= (C - P) + Zorv::sort[2];
        else
            s -= (C - P) + Zorv::sort[3];
        return;
    }
    if (e > 0) {
        if (o == 1) {
            s += P;
        } else if (e >= o) {
            s += quotient(VALUES.by4, piece);
        } else {
            bool exposed = kind == BLACK_QUEEN || kind == BLACK_ROOK;
            if (x.white)
                exposed = exposed || x.board[dr + 1][dc - 1] == BLACK_PAWN || x.board[dr + 1][dc + 1] == BLACK_PAWN;
            else
                exposed = exposed || x.board[dr - 1][dc - 1] == WHITE_PAWN || x.board[dr - 1][dc + 1] == WHITE_PAWN;
            if (kind == BLACK_PAWN || !exposed)
                s += Zorv::sort[5];
            else
                s += quotient(VALUES.by6, piece);
        }
    }
    if (e == 0 && kind == BLACK_PAWN) {
        const int ahead = piece == WHITE_PAWN ? dr + 1 : dr - 1;
        if (x.board[ahead][dc - 1] != EMPTY || x.board[ahead][dc + 1] != EMPTY) s -= Zorv::sort[7];
    }
}

// Danger to the piece on its square, which the move takes it out of.
[[gnu::always_inline]] inline void dangerTerm(float& s, const ScoringView& x, const Move& m, char16_t piece, float P) {
    const int eo = x.enemy[m.orow][m.ocol];
    if (eo <= 0) return;
    const int oo = x.own[m.orow][m.ocol];
    if (oo == 0)
        s -= P + Zorv::sort[8];
    else if (oo < eo)
        s -= quotient(VALUES.by9, piece);
    else if (oo == eo)
        s -= quotient(VALUES.by10, piece);
    else
        s -= quotient(VALUES.by11, piece);
}

// The gain in centrality of a move by the weight of the piece's table, read
// from White's side (a Black piece's rows mirrored).
[[gnu::always_inline]] inline void centralityTerm(float& s, const Move& m, bool black, float weight,
                                                  const int (&table)[12][12]) {
    const int tr = black ? 11 - m.drow : m.drow, fr = black ? 11 - m.orow : m.orow;
    s -= weight * static_cast<float>(table[tr][m.dcol] - table[fr][m.ocol]);
}

// The piece's own term: where it goes (centrality, a guarded square), castling,
// a pawn push in the centre.
[[gnu::always_inline]] inline void pieceTerm(float& s, const ScoringView& x, const Evaluation& ev, const Move& m,
                                             char16_t piece, char16_t kind) {
    const int dr = m.drow, dc = m.dcol;
    switch (kind) {
        case BLACK_ROOK: {
            s += VALUES.rookCentre[dr][dc];
            if (x.own[dr][dc] > 1) s -= ev.GUARDED_PIECE;
            break;
        }
        case BLACK_QUEEN: {
            const float d = std::fabs(static_cast<float>(dr) - 5.5f) + std::fabs(static_cast<float>(dc) - 5.5f);
            s += d / 32.0f;
            break;
        }
        case BLACK_KNIGHT:
            centralityTerm(s, m, piece == BLACK_KNIGHT, ev.KNIGHTSC, Evaluation::knightsCentrality);
            if (x.own[dr][dc] > 1) s -= ev.GUARDED_PIECE;
            break;
        case BLACK_BISHOP:
            centralityTerm(s, m, piece == BLACK_BISHOP, ev.BISHOPSC, Evaluation::bishopsCentrality);
            if (x.own[dr][dc] > 1) s -= ev.GUARDED_PIECE;
            break;
        case BLACK_KING: {
            if (m.castle) {
                s -= 0.25f;
            } else if (x.endgameKing) {
                centralityTerm(s, m, piece == BLACK_KING, ev.KINGSC, Evaluation::kingsCentrality);
            } else {
                s += 0.1f;
            }
            break;
        }
        case BLACK_PAWN:
            if (dc > 3 && dc < 8) s -= ev.PAWNPUSH;
            break;
        default: break;
    }
}

// A checking move, by how safe its target square is.
[[gnu::always_inline]] inline void checkTerm(float& s, int e, int o) {
    if (e == 0)
        s -= Zorv::sort[12];
    else if (o > e)
        s -= Zorv::sort[13];
    else if (e == 1)
        s -= Zorv::sort[14];
    else
        s -= Zorv::sort[15];
}

// The score of a move other than the table's two: its steps in their order.
[[gnu::always_inline]] inline float moveScore(const ScoringView& x, const Evaluation& ev, const Move& m, bool killer,
                                              bool check, float history) {
    float s = 0.0f;
    if (killer) s -= Zorv::sort[0];
    // The kind tests read the mover in Black's letter, whichever side moves.
    const char16_t piece = m.piece, kind = blackOf(piece);
    const float P = V(piece);
    const int e = x.enemy[m.drow][m.dcol], o = x.own[m.drow][m.dcol];
    targetTerm(s, x, m, piece, kind, P, e, o);
    dangerTerm(s, x, m, piece, P);
    s = s * 1.5f;
    pieceTerm(s, x, ev, m, piece, kind);
    if (check) checkTerm(s, e, o);
    if (m.promote) s -= V(m.promotion) - 1.0f;
    s -= history * History::unit;
    return s;
}

// Any move's score: the table's two moves' fixed ones, or moveScore.
[[gnu::always_inline]] inline float orderingScore(const ScoringView& x, const Evaluation& ev, const Move* m,
                                                  const Move* H, const Move* H2, const Move* killer, bool check,
                                                  float history) {
    if (m == H || m == H2) return tableMoveScore(m, H);
    return moveScore(x, ev, *m, m == killer, check, history);
}

// The piece floors are indexed by the low five bits of a letter, which tell
// the kinds apart and are the same for both colours.
constexpr bool lowBitsTellKindsApart() {
    const Piece white[] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING};
    const Piece black[] = {BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING};
    for (int i = 0; i < 6; i++) {
        if ((white[i] & 31) != (black[i] & 31)) return false;
        for (int j = 0; j < i; j++)
            if ((black[i] & 31) == (black[j] & 31)) return false;
    }
    return true;
}
static_assert(lowBitsTellKindsApart());

// A value the move's score (moveScore) is certain to lie above, read from
// the few fields that decide most of it: the killer, what a capture takes
// and whether its target is defended, whether the origin is attacked, the
// check, the promotion and the history; each other term at its least. The
// terms add in another order than the score's, and the margin covers those
// roundings many times over.
[[gnu::always_inline]] inline float scoreBelow(const ScoringView& x, const Zorv::ScoreFloor& floor, const Move& m,
                                               bool killer, bool check, float history) {
    const char16_t piece = m.piece;
    float lo = killer ? -Zorv::sort[0] : 0.0f;
    if (m.capture != EMPTY) {
        const float C = V(m.capture);
        lo -= x.enemy[m.drow][m.dcol] == 0 ? C + Zorv::sort[1]
                                           : (C - V(piece)) + std::max(Zorv::sort[2], Zorv::sort[3]);
    } else {
        lo -= Zorv::sort[7];  // a pawn's threat; the other terms of a quiet target add
    }
    // Read without a letter test: every entry is at least sort[8], what a
    // piece of no value loses, so the bound holds for any letter.
    if (x.enemy[m.orow][m.ocol] > 0) lo -= VALUES.dangerMost[piece & 127];
    lo = lo * 1.5f + floor.piece[piece & 31];
    if (check) lo -= floor.check;
    if (m.promote) lo -= V(m.promotion) - 1.0f;
    return lo - history * History::unit - 0.01f;
}

ScoringView scoringView(const Chessboard& cb, const Evaluation& ev) {
    const bool white = cb.whiteToMove();
    return ScoringView{white, white ? cb.whiteThreats() : cb.blackThreats(),
                       white ? cb.blackThreats() : cb.whiteThreats(), cb.squares(),
                       cb.whiteMaterial() + cb.blackMaterial() < ev.ENDGAME};
}

}  // namespace

Move* Zorv::killerOf(int ply) const {
    return ply < KillerMoves::PLIES && killermoves.hasKiller(ply) ? killermoves.get(ply) : nullptr;
}

void Zorv::scoreMovesWith(Move* moves[], int ply, int n, float scores[], Move* H, Move* H2, const bool* checks) {
    const ScoringView x = scoringView(*cb, ev);
    Move* const killer = killerOf(ply);

    for (int k = 0; k < n; k++) {
        Move* m = moves[k];
        m->score = scores[k] = orderingScore(x, ev, m, H, H2, killer, checks ? checks[k] : m->check,
                                             history.get(m, ply));
    }
}

int Zorv::scoreLowest(Move* moves[], int ply, int n, MovesScored& row, Move* H, Move* H2, bool* checks) {
    if (n < 2 || !tableMoveSortsFirst()) {
        // One move needs no order. The bound needs weights under which every
        // score stays small, so that the roundings stay far inside its margin:
        // the table's move's test asks the same of them.
        for (int k = 0; k < n; k++) {
            checks[k] = moves[k]->check;
            row.histories[k] = history.get(moves[k], ply);
        }
        row.scored[0] = n;
        scoreRest(moves, ply, n, row, H, H2, checks);
        return n > 1 ? soleLowest(row.scores, n) : -1;
    }
    const ScoringView x = scoringView(*cb, ev);
    const ScoreFloor& floor = tableFirst.floors[x.endgameKing];  // made with the answer just read
    Move* const killer = killerOf(ply);
    // The bound of every move, and the least of them; the histories as they
    // are now, for the scores made later (the first move's search changes
    // its own entry, which an under-promotion shares), read from the side to
    // move's row of the ply, as all the moves are that side's.
    const float* const entries = history.entries(x.white, ply);
    float below[ROW_MOVES + 1];
    int least = 0;
    float leastBelow = INFINITY;
    for (int k = 0; k < n; k++) {
        Move* const m = moves[k];
        const float h = row.histories[k] = entries[History::entryOf(m)];
        const bool check = checks[k] = m->check;
        const float b = m == H || m == H2 ? tableMoveScore(m, H) : scoreBelow(x, floor, *m, m == killer, check, h);
        below[k] = b;
        if (b < leastBelow) {
            least = k;
            leastBelow = b;
        }
    }
    // The move of the least bound scored first, then each move whose bound
    // does not lie above the lowest score so far: a move left out scores
    // above it, and so above the lowest of all. The moves scored are listed
    // for scoreRest (the first among them when its bound is still in reach).
    // Inlined by force: a call per candidate showed in the bench.
    auto score = [&](int k) __attribute__((always_inline)) {
        return orderingScore(x, ev, moves[k], H, H2, killer, checks[k], row.histories[k]);
    };
    int lowest = least;
    float low = score(least);
    row.scores[least] = low;
    int* const scored = row.scored;
    int count = 0;
    bool tied = false;
    for (int k = 0; k < n; k++) {
        if (below[k] > low) continue;
        scored[count++] = k;
        if (k == least) continue;
        const float s = row.scores[k] = score(k);
        if (s < low) {
            lowest = k;
            low = s;
            tied = false;
        } else if (!(low < s)) {
            tied = true;
        }
    }
    scored[count] = n;
    if (!tied) return lowest;
    // A shared lowest score: the sort's tie order decides, from every score.
    scoreRest(moves, ply, n, row, H, H2, checks);
    return -1;
}

void Zorv::scoreRest(Move* moves[], int ply, int n, MovesScored& row, Move* H, Move* H2, const bool* checks) {
    const ScoringView x = scoringView(*cb, ev);
    Move* const killer = killerOf(ply);
    // The moves up to the next one scored already, then that one's score
    // given back to its move (a deeper node may have scored the same move).
    int k = 0;
    for (const int* next = row.scored;; next++) {
        const int end = *next;
        for (; k < end; k++) {
            moves[k]->score = row.scores[k] = orderingScore(x, ev, moves[k], H, H2, killer, checks[k],
                                                            row.histories[k]);
        }
        if (end >= n) break;
        moves[end]->score = row.scores[end];
        k = end + 1;
    }
}

void Zorv::QuickSort(Move* a[], int lo, int hi) {
    if (lo >= hi) return;
    const int n = hi - lo + 1;
    std::vector<float> s(n);
    for (int k = 0; k < n; k++) s[k] = a[lo + k]->score;
    std::vector<MoveOrder::Entry> entries(n);
    std::vector<MoveOrder::Range> ranges((n + 1) / 2);
    std::vector<Move*> spare(n);
    MoveOrder order;
    order.start(s.data(), n, entries.data(), ranges.data());
    order.settleAll(a + lo, n, spare.data());
}
