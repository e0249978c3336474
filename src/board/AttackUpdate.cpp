// Chessboard: attack counts kept up to date move by move.
//
// doMove does not recount every piece. It copies the counts of the position
// before, then applies exactly what the move changes: the moving and the taken
// pieces' own attacks, and the rays of bishops, rooks and queens of either side
// that run through a square the move empties or fills. The result is the same
// as a recount (findThreats(0)) of the new position, square for square.

#include <cstring>

#include "board/Chessboard.h"
#include "board/Lines.h"

namespace {
constexpr int ORTHOGONAL_STEPS[4] = {12, -12, 1, -1};
constexpr int DIAGONAL_STEPS[4] = {13, 11, -11, -13};

// Stands on a square for a moment during an update: occupied, but no piece.
constexpr char16_t BLOCKER = u'#';

bool slidesStraight(char16_t c) { return c == u'r' || c == u'R' || c == u'q' || c == u'Q'; }
bool slidesDiagonally(char16_t c) { return c == u'b' || c == u'B' || c == u'q' || c == u'Q'; }
}  // namespace

void Chessboard::putAt(int at, char16_t c) { put(at / 12, at % 12, c); }

void Chessboard::shiftAttacks(int at, char16_t piece, int sign) {
    Count* t = isWhitePiece(piece) ? &wthreats[0][0] : &bthreats[0][0];
    const char16_t* b = &board[0][0];
    auto ray = [&](int step) {
        int i = at + step;
        while (b[i] == u'.') {
            t[i] += sign;
            i += step;
        }
        if (b[i] != u'+') t[i] += sign;
    };
    switch (piece) {
        case u'p': t[at + 11] += sign; t[at + 13] += sign; break;
        case u'P': t[at - 13] += sign; t[at - 11] += sign; break;
        case u'n': case u'N':
            for (int d : {23, 25, 10, 14, -25, -23, -14, -10}) t[at + d] += sign;
            break;
        case u'k': case u'K':
            for (int d : {12, 13, 11, 1, -1, -12, -13, -11}) t[at + d] += sign;
            break;
        default:
            if (slidesStraight(piece))
                for (int step : ORTHOGONAL_STEPS) ray(step);
            if (slidesDiagonally(piece))
                for (int step : DIAGONAL_STEPS) ray(step);
            break;
    }
}

void Chessboard::shiftRaysThrough(int at, int sign) {
    // A ray reaching `at` counts there: with no count on the square (the mover's
    // own attacks are off the planes at this point) there is no ray to change.
    if ((&wthreats[0][0])[at] == 0 && (&bthreats[0][0])[at] == 0) return;
    const char16_t* b = &board[0][0];
    // The occupied squares are exactly the board's non-empty ones here: the
    // update changes squares through put(), and its momentary blocker stands
    // on a square that is still occupied.
    const uint64_t occupied = wpieces | bpieces;
    const int sq = squareIndex(at / 12, at % 12);
    auto extend = [&](int step, int drow, int dcol, bool diagonal) {
        // The first piece behind `at`, looking against the step.
        const int j = lines::firstOccupied(occupied, sq, -drow, -dcol);
        if (j < 0) return;
        const char16_t p = b[j];
        if (diagonal ? !slidesDiagonally(p) : !slidesStraight(p)) return;
        Count* t = isWhitePiece(p) ? &wthreats[0][0] : &bthreats[0][0];
        int i = at + step;
        while (b[i] == u'.') {
            t[i] += sign;
            i += step;
        }
        if (b[i] != u'+') t[i] += sign;
    };
    extend(12, 1, 0, false);
    extend(-12, -1, 0, false);
    extend(1, 0, 1, false);
    extend(-1, 0, -1, false);
    extend(13, 1, 1, true);
    extend(11, 1, -1, true);
    extend(-11, -1, 1, true);
    extend(-13, -1, -1, true);
}

void Chessboard::relocate(int from, int to, char16_t piece, char16_t placed, char16_t taken) {
    // Both pieces' own attacks go first, counted on the board as it was.
    shiftAttacks(from, piece, -1);
    if (taken != u'.') {
        shiftAttacks(to, taken, -1);
        // While the origin opens, the destination holds a piece that is neither
        // the taken one nor the mover: no ray may be extended on their behalf.
        board[to / 12][to % 12] = BLOCKER;
    }
    putAt(from, u'.');
    shiftRaysThrough(from, +1);
    putAt(to, placed);
    if (taken == u'.') shiftRaysThrough(to, -1);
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
        const char16_t rook = wturn ? u'r' : u'R';
        relocate(from, to, m->piece, m->piece, u'.');
        if (m->dcol != 4)
            relocate(m->drow * 12 + 9, m->drow * 12 + 7, rook, rook, u'.');
        else
            relocate(m->drow * 12 + 2, m->drow * 12 + 5, rook, rook, u'.');
    } else if (m->enpassant) {
        const int taken = m->orow * 12 + m->dcol;
        shiftAttacks(taken, m->capture, -1);
        putAt(taken, u'.');
        shiftRaysThrough(taken, +1);
        relocate(from, to, m->piece, m->piece, u'.');
    } else {
        relocate(from, to, m->piece, m->promote ? m->promotion : m->piece, m->capture);
    }
}
