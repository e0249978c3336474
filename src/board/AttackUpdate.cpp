// Chessboard: attack counts kept up to date move by move.
//
// doMove does not recount every piece. It copies the counts of the position
// before, then applies exactly what the move changes: the moving and the taken
// pieces' own attacks, and the rays of bishops, rooks and queens of either side
// that run through a square the move empties or fills. The result is the same
// as a recount (findThreats(0)) of the new position, square for square.

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/Chessboard.h"
#include "board/Lines.h"
#include "core/Piece.h"

namespace {
// Stands on a square for a moment during an update: occupied, but no piece.
constexpr char16_t BLOCKER = u'#';

// The square index of each flat index (row * 12 + col) of a playing square.
struct SquareOfFlat {
    int8_t of[144] = {};
    constexpr SquareOfFlat() {
        for (int r = 0; r < 12; r++)
            for (int c = 0; c < 12; c++) of[r * 12 + c] = static_cast<int8_t>(squareIndex(r, c));
    }
};
constexpr SquareOfFlat SQUARE;

bool slidesStraight(char16_t c) { return c == WHITE_ROOK || c == BLACK_ROOK || c == WHITE_QUEEN || c == BLACK_QUEEN; }
bool slidesDiagonally(char16_t c) {
    return c == WHITE_BISHOP || c == BLACK_BISHOP || c == WHITE_QUEEN || c == BLACK_QUEEN;
}

#if defined(__SSE2__)
// The eight squares of a row as bytes: all ones for each bit set in the row's
// byte of an occupancy set, zero for the others.
struct RowBytes {
    uint64_t of[256] = {};
    constexpr RowBytes() {
        for (int bits = 0; bits < 256; bits++)
            for (int i = 0; i < 8; i++)
                if ((bits >> i) & 1) of[bits] |= uint64_t{0xFF} << (8 * i);
    }
};
constexpr RowBytes ROW_BYTES;
#endif

// Adds `sign` to the counts of the playing squares in `squares` (bit = square
// index), at once: the squares a sliding piece reaches are found from the
// occupancy sets, not by stepping.
void addOnSquares(Chessboard::Count* t, uint64_t squares, int sign) {
#if defined(__SSE2__)
    const __m128i by = _mm_set1_epi8(static_cast<char>(sign));
    for (int pair = 0; pair < 4; pair++) {
        const unsigned bits = static_cast<unsigned>(squares >> (16 * pair)) & 0xFFFFu;
        if (!bits) continue;
        // One byte per square of rows 2 + 2 * pair and the one above, all ones where set.
        const __m128i set = _mm_set_epi64x(static_cast<long long>(ROW_BYTES.of[bits >> 8]),
                                           static_cast<long long>(ROW_BYTES.of[bits & 0xFFu]));
        Chessboard::Count* row = t + (2 + 2 * pair) * 12 + 2;
        const __m128i now = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 12)));
        const __m128i sum = _mm_add_epi8(now, _mm_and_si128(set, by));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row), sum);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 12), _mm_unpackhi_epi64(sum, sum));
    }
#else
    for (; squares; squares &= squares - 1) {
        const int sq = std::countr_zero(squares);
        t[rowOfSquare(sq) * 12 + colOfSquare(sq)] += static_cast<Chessboard::Count>(sign);
    }
#endif
}
}  // namespace

void Chessboard::putAt(int at, char16_t c) { place(at, SQUARE.of[at], c); }

void Chessboard::shiftAttacks(int at, char16_t piece, int sign) {
    Count* t = isWhitePiece(piece) ? &wthreats[0][0] : &bthreats[0][0];
    switch (piece) {
        case WHITE_PAWN:
            t[at + 11] += sign;
            t[at + 13] += sign;
            break;
        case BLACK_PAWN:
            t[at - 13] += sign;
            t[at - 11] += sign;
            break;
        case WHITE_KNIGHT:
        case BLACK_KNIGHT:
            for (int d : {23, 25, 10, 14, -25, -23, -14, -10}) t[at + d] += sign;
            break;
        case WHITE_KING:
        case BLACK_KING:
            for (int d : {12, 13, 11, 1, -1, -12, -13, -11}) t[at + d] += sign;
            break;
        default: {
            // Each ray up to and including its first piece, or to the edge.
            const uint64_t occupied = wpieces | bpieces;
            const int sq = SQUARE.of[at];
            addOnSquares(t, lines::sliderReach(occupied, sq, slidesStraight(piece), slidesDiagonally(piece)), sign);
            break;
        }
    }
}

void Chessboard::shiftRaysThrough(int at, int sign) {
    // A ray reaching `at` counts there: with no count on the square (the mover's
    // own attacks are off the planes at this point) there is no ray to change.
    if ((&wthreats[0][0])[at] == 0 && (&bthreats[0][0])[at] == 0) return;
    // The occupied squares are exactly the board's non-empty ones here, and the
    // sliders among them exactly its bishops, rooks and queens: the update
    // changes squares through put(), and its momentary blocker stands on a
    // square that is still occupied but holds no slider.
    const uint64_t occupied = wpieces | bpieces;
    const int sq = SQUARE.of[at];
    // The sliders whose rays reach `at`: each ray runs on from it up to its
    // next piece. The squares of all of them for each side (the rays are disjoint).
    uint64_t white = 0, black = 0;
    for (uint64_t lined = (lines::CROSSINGS.straight[sq] & straight) | (lines::CROSSINGS.diagonal[sq] & diagonal);
         lined; lined &= lined - 1) {
        const int j = std::countr_zero(lined);
        // A slider on a line through `at` whose ray gets there: nothing stands between.
        if (occupied & lines::between(sq, j)) continue;
        const int dir = 8 - lines::DIRECTIONS.of[sq][j];  // on from `at`, away from the slider
        const uint64_t on = lines::reach(occupied, sq, dir, lines::runsUp(dir));
        ((wpieces >> j) & 1 ? white : black) |= on;
    }
    if (white) addOnSquares(&wthreats[0][0], white, sign);
    if (black) addOnSquares(&bthreats[0][0], black, sign);
}

void Chessboard::relocate(int from, int to, char16_t piece, char16_t placed, char16_t taken) {
    // Both pieces' own attacks go first, counted on the board as it was.
    shiftAttacks(from, piece, -1);
    if (taken != EMPTY) {
        shiftAttacks(to, taken, -1);
        // While the origin opens, the destination holds a piece that is neither
        // the taken one nor the mover: no ray may be extended on their behalf.
        (&board[0][0])[to] = BLOCKER;
        const uint64_t bit = uint64_t{1} << SQUARE.of[to];
        straight &= ~bit;
        diagonal &= ~bit;
    }
    putAt(from, EMPTY);
    shiftRaysThrough(from, +1);
    putAt(to, placed);
    if (taken == EMPTY) shiftRaysThrough(to, -1);
    shiftAttacks(to, placed, +1);
}

void Chessboard::changeSquaresAndThreats(const Move* m) {
    // The new position's planes start as copies of the current ones.
    Count(*w)[12] = oldwthreats[movenr + 1];
    Count(*b)[12] = oldbthreats[movenr + 1];
    std::memcpy(w, wthreats, sizeof(Plane));
    std::memcpy(b, bthreats, sizeof(Plane));
    wthreats = w;
    bthreats = b;
    const int from = m->orow * 12 + m->ocol, to = m->drow * 12 + m->dcol;
    if (m->castle) {
        const char16_t rook = wturn ? WHITE_ROOK : BLACK_ROOK;
        relocate(from, to, m->piece, m->piece, EMPTY);
        if (m->dcol != 4)
            relocate(m->drow * 12 + 9, m->drow * 12 + 7, rook, rook, EMPTY);
        else
            relocate(m->drow * 12 + 2, m->drow * 12 + 5, rook, rook, EMPTY);
    } else if (m->enpassant) {
        const int taken = m->orow * 12 + m->dcol;
        shiftAttacks(taken, m->capture, -1);
        putAt(taken, EMPTY);
        shiftRaysThrough(taken, +1);
        relocate(from, to, m->piece, m->piece, EMPTY);
    } else {
        relocate(from, to, m->piece, m->promote ? m->promotion : m->piece, m->capture);
    }
}
