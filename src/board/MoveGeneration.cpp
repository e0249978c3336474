// Chessboard: move generation.

#include <array>
#include <bit>
#include <iostream>

#include "board/Chessboard.h"
#include "board/Lines.h"
#include "core/Piece.h"

namespace {
// Queen rays: the rook's four, then the bishop's four.
constexpr int RAYS[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
// The rays' direction indexes of lines::reach, in the order above.
constexpr std::array<int, 8> RAY_DIRECTIONS = [] {
    std::array<int, 8> d{};
    for (int i = 0; i < 8; i++) d[i] = (RAYS[i][0] + 1) * 3 + RAYS[i][1] + 1;
    return d;
}();
constexpr char16_t WPROMOTIONS[4] = {WHITE_QUEEN, WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP};
constexpr char16_t BPROMOTIONS[4] = {BLACK_QUEEN, BLACK_ROOK, BLACK_KNIGHT, BLACK_BISHOP};

// The squares a knight, or a king, reaches from each square, in the order of
// its steps (core/Coordinates.h), without those off the board; and the same
// squares as a set (bit = square index).
struct Steps {
    int8_t count[64] = {};
    int8_t to[64][8] = {};
    uint64_t reached[64] = {};
    constexpr explicit Steps(const int (&steps)[8][2]) {
        for (int sq = 0; sq < 64; sq++)
            for (const auto& d : steps) {
                const int r = sq / 8 + d[0], c = sq % 8 + d[1];
                if (r >= 0 && r < 8 && c >= 0 && c < 8) {
                    to[sq][count[sq]++] = static_cast<int8_t>(r * 8 + c);
                    reached[sq] |= uint64_t{1} << (r * 8 + c);
                }
            }
    }
};
constexpr Steps KNIGHT_STEPS(KNIGHT_OFFSETS), KING_STEPS(KING_OFFSETS);

// The pawns of a side (bit = square index) that attack a square of `targets`.
constexpr uint64_t FILE_A = 0x0101010101010101ULL, FILE_H = 0x8080808080808080ULL;
constexpr uint64_t whitePawnsAttacking(uint64_t pawns, uint64_t targets) {
    return pawns & (((targets >> 7) & ~FILE_A) | ((targets >> 9) & ~FILE_H));
}
constexpr uint64_t blackPawnsAttacking(uint64_t pawns, uint64_t targets) {
    return pawns & (((targets << 9) & ~FILE_A) | ((targets << 7) & ~FILE_H));
}
// The rank from which each side's pawns promote.
constexpr uint64_t WHITE_SEVENTH = 0xFFULL << 48, BLACK_SECOND = 0xFFULL << 8;
}  // namespace

uint64_t Chessboard::pinnedPieces() const {
    // Out of check, only a pinned piece can uncover the king: the one piece
    // between the king and an enemy slider on a line that slider moves along.
    const uint64_t occupied = wpieces | bpieces;
    const uint64_t own = wturn ? wpieces : bpieces, enemy = wturn ? bpieces : wpieces;
    const int ks = wturn ? squareIndex(wkingrow, wkingcol) : squareIndex(bkingrow, bkingcol);
    uint64_t pinned = 0;
    for (uint64_t pinning =
             ((lines::CROSSINGS.straight[ks] & straight) | (lines::CROSSINGS.diagonal[ks] & diagonal)) & enemy;
         pinning; pinning &= pinning - 1) {
        const int j = std::countr_zero(pinning);
        const uint64_t between = lines::between(ks, j) & occupied;
        if (between && !(between & (between - 1)) && (between & own)) pinned |= between;
    }
    return pinned;
}

uint64_t Chessboard::boxedIn(uint64_t own, uint64_t takers) const {
    // Squares with a neighbour not of the side, along a file or rank, and
    // along a diagonal: a slider without one reaches only its own pieces. A
    // king surrounded by its own pieces cannot step; a pawn short of the
    // promotion rank with its square ahead taken and nothing to take cannot
    // move.
    const uint64_t open = ~own;
    const uint64_t alongLines = (open >> 8) | (open << 8) | ((open & ~FILE_A) >> 1) | ((open & ~FILE_H) << 1);
    const uint64_t alongDiagonals = ((open & ~FILE_A) >> 9) | ((open & ~FILE_H) >> 7) | ((open & ~FILE_A) << 7) |
                                    ((open & ~FILE_H) << 9);
    const uint64_t occupied = wpieces | bpieces;
    const uint64_t stuckPawns = wturn ? wpawns & ~WHITE_SEVENTH & (occupied >> 8) & ~takers
                                      : bpawns & ~BLACK_SECOND & (occupied << 8) & ~takers;
    const uint64_t king = uint64_t{1} << (wturn ? squareIndex(wkingrow, wkingcol) : squareIndex(bkingrow, bkingcol));
    return stuckPawns | (straight & ~alongLines & ~(diagonal & alongDiagonals) & own) |
           (diagonal & ~alongDiagonals & ~(straight & alongLines) & own) | (king & ~(alongLines | alongDiagonals));
}

template <class Emit>
void Chessboard::generateEnPassant(Emit&& emit) {
    if (movenr <= 2) return;
    const Move* last = movelist.back();
    if (wturn) {
        if (last->orow == 8 && last->drow == 6 && last->piece == BLACK_PAWN) {
            if (board[6][last->dcol - 1] == WHITE_PAWN) emit(movetable->getEnPassant(true, last->dcol - 1, last->dcol));
            if (board[6][last->dcol + 1] == WHITE_PAWN) emit(movetable->getEnPassant(true, last->dcol + 1, last->dcol));
        }
    } else if (last->orow == 3 && last->drow == 5 && last->piece == WHITE_PAWN) {
        if (board[5][last->dcol - 1] == BLACK_PAWN) emit(movetable->getEnPassant(false, last->dcol - 1, last->dcol));
        if (board[5][last->dcol + 1] == BLACK_PAWN) emit(movetable->getEnPassant(false, last->dcol + 1, last->dcol));
    }
}

template <class Emit>
void Chessboard::generateCastling(Emit&& emit) {
    MoveTable& t = *movetable;
    if (wturn) {
        if (wcastleshort && board[2][7] == EMPTY && board[2][8] == EMPTY && bthreats[2][6] == 0 &&
            bthreats[2][7] == 0 && bthreats[2][8] == 0 && board[2][6] == WHITE_KING)
            emit(t.getCastle(true, true), false);
        if (wcastlelong && board[2][3] == EMPTY && board[2][4] == EMPTY && board[2][5] == EMPTY &&
            bthreats[2][6] == 0 && bthreats[2][5] == 0 && bthreats[2][4] == 0 && board[2][6] == WHITE_KING)
            emit(t.getCastle(true, false), false);
    } else {
        if (bcastleshort && board[9][7] == EMPTY && board[9][8] == EMPTY && wthreats[9][6] == 0 &&
            wthreats[9][7] == 0 && wthreats[9][8] == 0 && board[9][6] == BLACK_KING)
            emit(t.getCastle(false, true), false);
        if (bcastlelong && board[9][3] == EMPTY && board[9][4] == EMPTY && board[9][5] == EMPTY &&
            wthreats[9][6] == 0 && wthreats[9][5] == 0 && wthreats[9][4] == 0 && board[9][6] == BLACK_KING)
            emit(t.getCastle(false, false), false);
    }
}

template <bool WHITE, class Emit>
void Chessboard::generatePawnMoves(int row, int col, bool safe, bool takes, Emit&& emit) {
    // White's pawns go up the rows and promote on row 9, Black's down to row 2.
    constexpr int up = WHITE ? 1 : -1, lastRow = WHITE ? 9 : 2, startRow = WHITE ? 3 : 8;
    constexpr Piece p = WHITE ? WHITE_PAWN : BLACK_PAWN;
    const auto& promotions = WHITE ? WPROMOTIONS : BPROMOTIONS;
    auto isEnemy = [](char16_t c) { return WHITE ? isBlackPiece(c) : isWhitePiece(c); };
    MoveTable& t = *movetable;
    if (row + up != lastRow) {
        if (board[row + up][col] == EMPTY) {
            emit(t.pawnStep(WHITE, row, col), safe);
            if (row == startRow && board[row + 2 * up][col] == EMPTY) emit(t.doubleAdvance(WHITE, col), safe);
        }
        if (takes)
            for (int c : {col - 1, col + 1})
                if (isEnemy(board[row + up][c]))
                    emit(t.pawnCapture(row, col, row + up, c, p, board[row + up][c]), safe);
    } else {
        if (board[lastRow][col] == EMPTY)
            for (char16_t pr : promotions) emit(t.getPawnMove(row, col, lastRow, col, p, EMPTY, pr), safe);
        for (int c : {col - 1, col + 1})
            if (isEnemy(board[lastRow][c]))
                for (char16_t pr : promotions)
                    emit(t.getPawnMove(row, col, lastRow, c, p, board[lastRow][c], pr), safe);
    }
}

template <class Emit>
void Chessboard::generateSliderMoves(int sq, char16_t p, uint64_t own, uint64_t enemy, bool safe, Emit&& emit) {
    // What the piece reaches, from the occupancy sets; nothing to do for a
    // piece that can go nowhere. Then each ray: its empty squares from the
    // nearest outwards, and the piece that ends it when that is an enemy (the
    // order of stepping along it).
    MoveTable& t = *movetable;
    const uint64_t occupied = wpieces | bpieces;
    const bool alongLines = (straight >> sq) & 1, alongDiagonals = (diagonal >> sq) & 1;
    const uint64_t reached = lines::sliderReach(occupied, sq, alongLines, alongDiagonals);
    if (!(reached & ~own)) return;
    Move* const* quiet = t.quietRow(p, sq);
    auto quietTo = [&](int to) { return quiet ? quiet[to] : t.quietMoveAt(p, sq, to); };
    // One ray, its direction known when compiled: which way the nearest
    // square lies in the set's bit order is fixed then.
    auto ray = [&]<int DIR>() {
        const uint64_t line = reached & lines::LINES.mask[DIR][sq];
        uint64_t open = line & ~occupied;
        if constexpr (lines::runsUp(DIR)) {
            for (; open; open &= open - 1) emit(quietTo(std::countr_zero(open)), safe);
        } else {
            for (; open; open &= ~(uint64_t{1} << (63 - std::countl_zero(open))))
                emit(quietTo(63 - std::countl_zero(open)), safe);
        }
        if (const uint64_t hit = line & enemy) {
            const int stop = std::countr_zero(hit), r = rowOfSquare(stop), c = colOfSquare(stop);
            emit(t.pieceMove(rowOfSquare(sq), colOfSquare(sq), r, c, p, board[r][c]), safe);
        }
    };
    // The rays in the order of RAYS.
    if (alongLines) {
        ray.template operator()<RAY_DIRECTIONS[0]>();
        ray.template operator()<RAY_DIRECTIONS[1]>();
        ray.template operator()<RAY_DIRECTIONS[2]>();
        ray.template operator()<RAY_DIRECTIONS[3]>();
    }
    if (alongDiagonals) {
        ray.template operator()<RAY_DIRECTIONS[4]>();
        ray.template operator()<RAY_DIRECTIONS[5]>();
        ray.template operator()<RAY_DIRECTIONS[6]>();
        ray.template operator()<RAY_DIRECTIONS[7]>();
    }
}

template <class Emit>
void Chessboard::generateAll(Emit&& emit) {
    generateEnPassant([&](Move* m) { emit(m, false); });
    generateCastling(emit);
    MoveTable& t = *movetable;
    const Count(*opp)[12] = wturn ? bthreats : wthreats;
    const bool inCheck = isCheck();
    const uint64_t own = wturn ? wpieces : bpieces, enemy = wturn ? bpieces : wpieces;
    const uint64_t pinned = inCheck ? 0 : pinnedPieces();
    // The pawns with a capture, found for all of them at once.
    const uint64_t takers = wturn ? whitePawnsAttacking(wpawns, enemy) : blackPawnsAttacking(bpawns, enemy);
    for (uint64_t mine = own & ~boxedIn(own, takers); mine; mine &= mine - 1) {
        const int sq = std::countr_zero(mine), row = rowOfSquare(sq), col = colOfSquare(sq);
        const char16_t p = board[row][col];
        // Out of check, a move of a piece that is not pinned (and so of a
        // piece no enemy ray reaches) cannot uncover the king; a king's steps
        // are to unattacked squares only. The first stage of the legality
        // test, per piece.
        const bool safe = !inCheck && !((pinned >> sq) & 1);
        // By kind, the commonest first: tests of the kind predict better
        // than one jump through a table of all the letters.
        if (p == WHITE_PAWN) {
            generatePawnMoves<true>(row, col, safe, (takers >> sq) & 1, emit);
        } else if (p == BLACK_PAWN) {
            generatePawnMoves<false>(row, col, safe, (takers >> sq) & 1, emit);
        } else if (((straight | diagonal) >> sq) & 1) {
            generateSliderMoves(sq, p, own, enemy, safe, emit);
        } else if (p == WHITE_KNIGHT || p == BLACK_KNIGHT) {
            Move* const* quiet = t.quietRow(p, sq);
            for (int k = 0; k < KNIGHT_STEPS.count[sq]; k++) {
                const int to = KNIGHT_STEPS.to[sq][k];
                if ((own >> to) & 1) continue;
                if ((enemy >> to) & 1) {
                    const int r = rowOfSquare(to), c = colOfSquare(to);
                    emit(t.pieceMove(row, col, r, c, p, board[r][c]), safe);
                } else {
                    emit(quiet ? quiet[to] : t.quietMoveAt(p, sq, to), safe);
                }
            }
        } else if (p == WHITE_KING || p == BLACK_KING) {
            Move* const* quiet = t.quietRow(p, sq);
            for (int k = 0; k < KING_STEPS.count[sq]; k++) {
                const int to = KING_STEPS.to[sq][k], r = rowOfSquare(to), c = colOfSquare(to);
                if (((own >> to) & 1) || opp[r][c] != 0) continue;
                if ((enemy >> to) & 1)
                    emit(t.pieceMove(row, col, r, c, p, board[r][c]), safe);
                else
                    emit(quiet ? quiet[to] : t.quietMoveAt(p, sq, to), safe);
            }
        }
    }
}

int Chessboard::legalMoves(Move* moves[]) {
    movecount = 0;
    generateAll([&](Move* m, bool safe) {
        if (safe && m)
            moves[movecount++] = m;
        else
            addTestedMove(moves, m);
    });
    moves[movecount] = nullptr;
    return movecount;
}

std::vector<Move*> Chessboard::legalMoves() {
    std::vector<Move*> list;
    generateAll([&](Move* m, bool) { list.push_back(m); });
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; i--)
        if (potentialCheckAfterMove(list[i]) && checkAfterMove(list[i])) list.erase(list.begin() + i);
    return list;
}

namespace {
// lesserValue's report of a mover that is no piece; out of the generator's way.
[[gnu::cold, gnu::noinline]] bool noPieceMoving(char16_t x) {
    std::cout << "ERROR: lesserValue out of switch! " << static_cast<char>(x) << std::endl;
    return true;
}
}  // namespace

inline bool Chessboard::lesserValue(char16_t a, char16_t b) {
    // Both read in Black's letters, whatever their colours.
    const char16_t x = blackOf(a), y = blackOf(b);
    switch (x) {
        case BLACK_BISHOP:
        case BLACK_KNIGHT: return y == BLACK_PAWN;
        case BLACK_ROOK: return !(y == BLACK_ROOK || y == BLACK_QUEEN);
        case BLACK_QUEEN: return y != BLACK_QUEEN;
        case BLACK_PAWN:
        case BLACK_KING: return false;
        default: return noPieceMoving(x);
    }
}

template <bool WHITE>
[[gnu::always_inline]] inline void Chessboard::goodPawnCaptures(Move* moves[], int row, int col) {
    // As generatePawnMoves, with a promotion to a queen only, and no quiet step.
    constexpr int up = WHITE ? 1 : -1, lastRow = WHITE ? 9 : 2;
    constexpr Piece p = WHITE ? WHITE_PAWN : BLACK_PAWN, queen = WHITE ? WHITE_QUEEN : BLACK_QUEEN;
    auto isEnemy = [](char16_t c) { return WHITE ? isBlackPiece(c) : isWhitePiece(c); };
    MoveTable& t = *movetable;
    if (row + up != lastRow) {
        for (int c : {col - 1, col + 1})
            if (isEnemy(board[row + up][c]))
                addMove(moves, t.pawnCapture(row, col, row + up, c, p, board[row + up][c]));
    } else {
        if (board[lastRow][col] == EMPTY) addMove(moves, t.getPawnMove(row, col, lastRow, col, p, EMPTY, queen));
        for (int c : {col - 1, col + 1})
            if (isEnemy(board[lastRow][c]))
                addMove(moves, t.getPawnMove(row, col, lastRow, c, p, board[lastRow][c], queen));
    }
}

int Chessboard::goodCaptures(Move* moves[]) {
    movecount = 0;
    generateEnPassant([&](Move* m) { addMove(moves, m); });
    MoveTable& t = *movetable;
    const Count(*own)[12] = wturn ? wthreats : bthreats;
    const Count(*opp)[12] = wturn ? bthreats : wthreats;
    auto acceptable = [&](char16_t x, char16_t v, int r, int c) { return !lesserValue(x, v) || opp[r][c] < own[r][c]; };
    const uint64_t occupied = wpieces | bpieces;
    const uint64_t enemy = wturn ? bpieces : wpieces;
    // A pawn that neither takes nor promotes has nothing here: it is left out
    // of the visit. A knight, king or slider with no enemy on its steps or
    // lines takes nothing: it is passed over before its steps or rays are
    // looked at.
    const uint64_t idlePawns = wturn ? wpawns & ~WHITE_SEVENTH & ~whitePawnsAttacking(wpawns, enemy)
                                     : bpawns & ~BLACK_SECOND & ~blackPawnsAttacking(bpawns, enemy);
    for (uint64_t mine = (wturn ? wpieces : bpieces) & ~idlePawns; mine; mine &= mine - 1) {
        const int sq = std::countr_zero(mine), row = rowOfSquare(sq), col = colOfSquare(sq);
        const char16_t p = board[row][col];
        switch (p) {
            case WHITE_PAWN: goodPawnCaptures<true>(moves, row, col); break;
            case BLACK_PAWN: goodPawnCaptures<false>(moves, row, col); break;
            case WHITE_KNIGHT:
            case BLACK_KNIGHT:
                if (!(KNIGHT_STEPS.reached[sq] & enemy)) break;
                for (int k = 0; k < KNIGHT_STEPS.count[sq]; k++) {
                    const int to = KNIGHT_STEPS.to[sq][k];
                    if (!((enemy >> to) & 1)) continue;
                    const int r = rowOfSquare(to), c = colOfSquare(to);
                    if (acceptable(BLACK_KNIGHT, board[r][c], r, c))
                        addMove(moves, t.pieceMove(row, col, r, c, p, board[r][c]));
                }
                break;
            case WHITE_KING:
            case BLACK_KING:
                if (!(KING_STEPS.reached[sq] & enemy)) break;
                for (int k = 0; k < KING_STEPS.count[sq]; k++) {
                    const int to = KING_STEPS.to[sq][k];
                    if (!((enemy >> to) & 1)) continue;
                    const int r = rowOfSquare(to), c = colOfSquare(to);
                    if (opp[r][c] == 0) addMove(moves, t.pieceMove(row, col, r, c, p, board[r][c]));
                }
                break;
            default: {
                // The enemies that end the piece's rays, in the order of its rays.
                const bool alongLines = (straight >> sq) & 1, alongDiagonals = (diagonal >> sq) & 1;
                const uint64_t lined = (alongLines ? lines::CROSSINGS.straight[sq] : 0) |
                                       (alongDiagonals ? lines::CROSSINGS.diagonal[sq] : 0);
                if (!(lined & enemy)) break;
                const uint64_t targets = lines::sliderReach(occupied, sq, alongLines, alongDiagonals) & enemy;
                if (!targets) break;
                const int first = alongLines ? 0 : 4, end = alongDiagonals ? 8 : 4;
                for (int i = first; i < end; i++) {
                    const uint64_t hit = targets & lines::LINES.mask[RAY_DIRECTIONS[i]][sq];
                    if (!hit) continue;
                    const int to = std::countr_zero(hit), r = rowOfSquare(to), c = colOfSquare(to);
                    if (acceptable(p, board[r][c], r, c)) addMove(moves, t.pieceMove(row, col, r, c, p, board[r][c]));
                }
                break;
            }
        }
    }
    moves[movecount] = nullptr;
    return movecount;
}

bool Chessboard::isLegalMove(const Move* m) const {
    if (!m) return false;
    // Moves from outside the generator (book, the search's copy) are bounds-checked first.
    if (m->orow < FIRST || m->orow > LAST || m->ocol < FIRST || m->ocol > LAST || m->drow < FIRST || m->drow > LAST ||
        m->dcol < FIRST || m->dcol > LAST)
        return false;
    if (isLowerCase(m->piece) != wturn) return false;
    return board[m->orow][m->ocol] == m->piece && (board[m->drow][m->dcol] == m->capture || m->enpassant);
}
