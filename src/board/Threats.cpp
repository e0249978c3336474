// Chessboard: attack counts, the legality test, mate and potential mate.

#include <bit>
#include <cstring>
#include <iostream>

#include "board/Chessboard.h"
#include "board/Lines.h"
#include "core/Piece.h"

namespace {
constexpr int DIAGONALS[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
constexpr int ORTHOGONALS[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// Per square (bit = square index): the squares a knight, a king, and a White
// or a Black pawn there attacks.
struct Attacks {
    uint64_t knight[64] = {}, king[64] = {}, whitePawn[64] = {}, blackPawn[64] = {};
    constexpr Attacks() {
        for (int sq = 0; sq < 64; sq++) {
            const int r = sq / 8, c = sq % 8;
            auto bit = [&](int dr, int dc) {
                const int rr = r + dr, cc = c + dc;
                return rr >= 0 && rr < 8 && cc >= 0 && cc < 8 ? uint64_t{1} << (rr * 8 + cc) : uint64_t{0};
            };
            for (const auto& d : KNIGHT_OFFSETS) knight[sq] |= bit(d[0], d[1]);
            for (const auto& d : KING_OFFSETS) king[sq] |= bit(d[0], d[1]);
            whitePawn[sq] = bit(1, -1) | bit(1, 1);
            blackPawn[sq] = bit(-1, -1) | bit(-1, 1);
        }
    }
};
constexpr Attacks ATTACKS;
}  // namespace

void Chessboard::addThreats2(int row, int col, Count threats[][12], int drow, int dcol) {
    // Flat indexes: the board and the planes share the 12 x 12 layout.
    const char16_t* b = &board[0][0];
    Count* t = &threats[0][0];
    const int step = drow * 12 + dcol;
    int i = row * 12 + col + step;
    while (isEmpty(b[i])) {
        t[i]++;
        i += step;
    }
    if (b[i] != BORDER) t[i]++;
}

void Chessboard::addPieceThreats(int row, int col, char16_t piece) {
    Count(*t)[12] = isWhitePiece(piece) ? wthreats : bthreats;
    Count* f = &t[row][col];
    switch (piece) {
        case WHITE_PAWN:
            f[11]++;
            f[13]++;
            break;
        case BLACK_PAWN:
            f[-13]++;
            f[-11]++;
            break;
        case WHITE_KNIGHT:
        case BLACK_KNIGHT:
            for (int d : {23, 25, 10, 14, -25, -23, -14, -10}) f[d]++;
            break;
        case WHITE_KING:
        case BLACK_KING:
            for (int d : {12, 13, 11, 1, -1, -12, -13, -11}) f[d]++;
            break;
        case WHITE_BISHOP:
        case BLACK_BISHOP:
            for (const auto& d : DIAGONALS) addThreats2(row, col, t, d[0], d[1]);
            break;
        case WHITE_ROOK:
        case BLACK_ROOK:
            for (const auto& d : ORTHOGONALS) addThreats2(row, col, t, d[0], d[1]);
            break;
        case WHITE_QUEEN:
        case BLACK_QUEEN:
            for (const auto& d : ORTHOGONALS) addThreats2(row, col, t, d[0], d[1]);
            for (const auto& d : DIAGONALS) addThreats2(row, col, t, d[0], d[1]);
            break;
        default: break;
    }
}

void Chessboard::findThreats(int mode) {
    wthreats = oldwthreats[movenr];
    bthreats = oldbthreats[movenr];
    // Whole planes, border cells included, so that the knight and king counts the
    // border collects never pile up in a plane that is used again and again. Row
    // by row: small fixed-size copies compile to a few vector stores.
    auto clear = [](Count(*p)[12]) {
        for (int r = 0; r < 12; r++) std::memset(p[r], 0, sizeof p[r]);
    };
    auto copy = [](Count(*to)[12], const Count(*from)[12]) {
        for (int r = 0; r < 12; r++) std::memcpy(to[r], from[r], sizeof to[r]);
    };
    if (mode != 2) clear(wthreats);
    if (mode != 1) clear(bthreats);
    if (mode == 1) copy(bthreats, oldbthreats[movenr - 1]);
    if (mode == 2) copy(wthreats, oldwthreats[movenr - 1]);
    // Every piece (mode 0), or only the side whose counts are recomputed; the
    // order of visits does not matter for the sums.
    const uint64_t pieces = mode == 1 ? wpieces : mode == 2 ? bpieces : wpieces | bpieces;
    for (uint64_t b = pieces; b; b &= b - 1) {
        const int sq = std::countr_zero(b);
        addPieceThreats(rowOfSquare(sq), colOfSquare(sq), board[rowOfSquare(sq)][colOfSquare(sq)]);
    }
}

void Chessboard::reportMissingMove() const {
    for (const Move* made : movelist) std::cout << made->toString() << std::endl;
    std::cout << toString() << std::endl;
    throw BoardError("a move is missing from the move tables");
}

bool Chessboard::checkAfterMove(Move* m) {
    int kr = wturn ? wkingrow : bkingrow, kc = wturn ? wkingcol : bkingcol;
    const bool kingMove = m->piece == WHITE_KING || m->piece == BLACK_KING;
    if (m->piece == WHITE_KING) {
        kr = m->drow;
        kc = m->dcol;
        if (bthreats[kr][kc] > 0) return true;
    } else if (m->piece == BLACK_KING) {
        kr = m->drow;
        kc = m->dcol;
        if (wthreats[kr][kc] > 0) return true;
    }
    if (!kingMove && isCheck()) return checkAfterMoveOld(m);
    const char16_t eb = wturn ? BLACK_BISHOP : WHITE_BISHOP, eq = wturn ? BLACK_QUEEN : WHITE_QUEEN,
                   er = wturn ? BLACK_ROOK : WHITE_ROOK;
    // The lines of the position after the move, read from the occupied squares
    // without making the move: the origin (and en passant's taken pawn) empty,
    // the destination holding the mover, every other square as it is.
    if (m->castle) return checkAfterCastling(m);
    const int to = m->drow * 12 + m->dcol;
    uint64_t occupied = ((wpieces | bpieces) & ~(uint64_t{1} << squareIndex(m->orow, m->ocol))) |
                        (uint64_t{1} << squareIndex(m->drow, m->dcol));
    if (m->enpassant) occupied &= ~(uint64_t{1} << squareIndex(m->orow, m->dcol));
    const char16_t* b = &board[0][0];
    const int ks = squareIndex(kr, kc);
    auto attackedAlong = [&](int drow, int dcol, char16_t slider) {
        const int j = lines::firstOccupied(occupied, ks, drow, dcol);
        return j >= 0 && j != to && (b[j] == slider || b[j] == eq);
    };
    // The eight lines from the king: bishops and queens on the diagonals, rooks and
    // queens on the files and ranks. With no king attacked, a move other than a
    // king move or en passant can open only the line through its origin, so only
    // that line is looked at then; the answer is the same.
    if (kingMove || m->enpassant) {
        for (const auto& d : DIAGONALS)
            if (attackedAlong(d[0], d[1], eb)) return true;
        for (const auto& d : ORTHOGONALS)
            if (attackedAlong(d[0], d[1], er)) return true;
        return false;
    }
    const int dr = m->orow - kr, dc = m->ocol - kc;
    const int rowStep = (dr > 0) - (dr < 0), colStep = (dc > 0) - (dc < 0);
    return attackedAlong(rowStep, colStep, rowStep != 0 && colStep != 0 ? eb : er);
}

bool Chessboard::checkAfterCastling(Move* m) {
    const int kr = m->drow, kc = m->dcol;
    const char16_t eb = wturn ? BLACK_BISHOP : WHITE_BISHOP, eq = wturn ? BLACK_QUEEN : WHITE_QUEEN,
                   er = wturn ? BLACK_ROOK : WHITE_ROOK;
    tryMove(m);
    const char16_t* b = &board[0][0];
    const int k = kr * 12 + kc;
    auto attackedAlong = [&](int step, char16_t slider) {
        int i = k + step;
        while (isEmpty(b[i])) i += step;
        return b[i] == slider || b[i] == eq;
    };
    bool attacked = false;
    for (int step : {11, 13, -13, -11})
        if (!attacked && attackedAlong(step, eb)) attacked = true;
    for (int step : {12, -12, -1, 1})
        if (!attacked && attackedAlong(step, er)) attacked = true;
    unTryMove(m);
    return attacked;
}

bool Chessboard::checkAfterMoveOld(Move* m) {
    // Castling (never generated in check) takes the long way: made and taken back.
    if (m->castle) return checkAfterMoveMade(m);
    // The position after the move, from the occupancy sets, without making it:
    // the origin empty, the destination holding the placed piece, en passant's
    // pawn gone. A king attacked there is one with a count above 0 after the
    // move: a piece of the other side whose step, or whose ray over empty
    // squares, reaches it.
    const int from = squareIndex(m->orow, m->ocol), to = squareIndex(m->drow, m->dcol);
    uint64_t gone = (uint64_t{1} << from) | (uint64_t{1} << to);
    if (m->enpassant) gone |= uint64_t{1} << squareIndex(m->orow, m->dcol);
    const uint64_t at = uint64_t{1} << to;
    const char16_t placed = m->promote ? m->promotion : m->piece;
    const uint64_t kings = (uint64_t{1} << squareIndex(wkingrow, wkingcol)) |
                           (uint64_t{1} << squareIndex(bkingrow, bkingcol));
    const uint64_t occupied = ((wpieces | bpieces) & ~gone) | at;
    const uint64_t white = (wpieces & ~gone) | (wturn ? at : 0), black = (bpieces & ~gone) | (wturn ? 0 : at);
    const uint64_t pawnsW = (wpawns & ~gone) | (placed == WHITE_PAWN ? at : 0);
    const uint64_t pawnsB = (bpawns & ~gone) | (placed == BLACK_PAWN ? at : 0);
    const bool q = placed == WHITE_QUEEN || placed == BLACK_QUEEN;
    const uint64_t lines = (straight & ~gone) | (q || placed == WHITE_ROOK || placed == BLACK_ROOK ? at : 0);
    const uint64_t diagonals = (diagonal & ~gone) | (q || placed == WHITE_BISHOP || placed == BLACK_BISHOP ? at : 0);
    const uint64_t knights = (((wpieces | bpieces) & ~(wpawns | bpawns | straight | diagonal | kings)) & ~gone) |
                             (placed == WHITE_KNIGHT || placed == BLACK_KNIGHT ? at : 0);
    // Whether `sq` is attacked by the pieces in `side`.
    auto attacked = [&](int sq, uint64_t side, bool byWhite) {
        if (ATTACKS.knight[sq] & knights & side) return true;
        if (ATTACKS.king[sq] & kings & side) return true;
        if ((byWhite ? ATTACKS.blackPawn[sq] & pawnsW : ATTACKS.whitePawn[sq] & pawnsB) & side) return true;
        if (lines::straightReach(occupied, sq) & lines & side) return true;
        return (lines::diagonalReach(occupied, sq) & diagonals & side) != 0;
    };
    const int own = wturn ? squareIndex(wkingrow, wkingcol) : squareIndex(bkingrow, bkingcol);
    const int other = wturn ? squareIndex(bkingrow, bkingcol) : squareIndex(wkingrow, wkingcol);
    const bool illegal = attacked(own, wturn ? black : white, !wturn);
    if (!illegal) m->check = attacked(other, wturn ? white : black, wturn);
    return illegal;
}

bool Chessboard::checkAfterMoveMade(Move* m) {
    hash = false;
    doMove(m);
    // wturn is now the opponent of the mover.
    const bool illegal = wturn ? wthreats[bkingrow][bkingcol] > 0 : bthreats[wkingrow][wkingcol] > 0;
    if (!illegal) m->check = wturn ? bthreats[wkingrow][wkingcol] > 0 : wthreats[bkingrow][bkingcol] > 0;
    undoMove();
    hash = true;
    return illegal;
}

int Chessboard::checkMate() {
    if (!legalMoves().empty()) return 0;
    return isCheck() ? 1 : 2;
}

bool Chessboard::potentialCheckmate(int row, int col) {
    const int kr = wturn ? wkingrow : bkingrow, kc = wturn ? wkingcol : bkingcol;
    const Count(*own)[12] = wturn ? wthreats : bthreats;
    const Count(*opp)[12] = wturn ? bthreats : wthreats;
    if (own[row][col] > 0) {
        if (opp[row][col] == 0) return false;
        const int dr = row > kr ? row - kr : kr - row, dc = col > kc ? col - kc : kc - col;
        if ((dr > dc ? dr : dc) > 1) return false;
        if (own[row][col] > 1) return false;
    }
    for (const auto& d : KING_OFFSETS) {
        const int r = kr + d[0], c = kc + d[1];
        const char16_t s = board[r][c];
        const bool free = isEmpty(s) || (wturn ? isBlackPiece(s) : isWhitePiece(s));
        if (free && opp[r][c] == 0) return false;
    }
    return true;
}
