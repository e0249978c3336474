// Chessboard: making and unmaking moves.

#include "board/Chessboard.h"
#include "board/Zobrist.h"
#include "core/Piece.h"

void Chessboard::changeSquares(const Move* m) {
    put(m->orow, m->ocol, EMPTY);
    if (m->castle) {
        const char16_t rook = wturn ? WHITE_ROOK : BLACK_ROOK;
        put(m->drow, m->dcol, m->piece);
        if (m->dcol != 4) {
            put(m->drow, 7, rook);
            put(m->drow, 9, EMPTY);
        } else {
            put(m->drow, 5, rook);
            put(m->drow, 2, EMPTY);
        }
    } else if (m->promote) {
        put(m->drow, m->dcol, m->promotion);
    } else if (m->enpassant) {
        put(m->drow, m->dcol, m->piece);
        put(m->orow, m->dcol, EMPTY);
    } else {
        put(m->drow, m->dcol, m->piece);
    }
}

void Chessboard::restoreSquares(const Move* m, bool whiteMoved) {
    board[m->orow][m->ocol] = m->piece;
    if (m->castle) {
        board[m->drow][m->dcol] = EMPTY;
        const char16_t rook = whiteMoved ? WHITE_ROOK : BLACK_ROOK;
        if (m->dcol != 4) {
            board[m->drow][9] = rook;
            board[m->drow][7] = EMPTY;
        } else {
            board[m->drow][2] = rook;
            board[m->drow][5] = EMPTY;
        }
    } else if (m->enpassant) {
        board[m->drow][m->dcol] = EMPTY;
        board[m->orow][m->dcol] = m->capture;
    } else {
        board[m->drow][m->dcol] = m->capture;
    }
}

void Chessboard::tryMove(const Move* m) {
    restorableOf[movenr] = restorable();
    changeSquares(m);
}

void Chessboard::unTryMove(const Move* m) {
    restoreSquares(m, wturn);
    restore(restorableOf[movenr]);
}

void Chessboard::doMove(Move* m) {
    // Room for the new position number; growing happens once per few hundred plies.
    if (movenr + 1 >= oldwthreats.size()) reserve(oldwthreats.size() + MAX_GAME_LENGTH);

    // The squares, and the attack counts of the new position number: the
    // counts before the move, updated by what the move changes. What undoMove
    // puts back is kept first.
    restorableOf[movenr] = restorable();
    changeSquaresAndThreats(m);
    // Castling rights, judged against the rights before the move. The tests
    // can only take rights away: they are skipped once no right is left, and
    // for a move that neither moves a king or rook nor takes a rook.
    const char16_t p = m->piece, cap = m->capture;
    if ((wcastleshort || wcastlelong || bcastleshort || bcastlelong) && touchesCastling(p, cap))
        takeCastlingRights(m, castleStatus.back());
    castleStatus.push_back(
        &cStats[(bcastlelong ? 8 : 0) + (bcastleshort ? 4 : 0) + (wcastlelong ? 2 : 0) + (wcastleshort ? 1 : 0)]);
    // The kings' squares.
    if (p == WHITE_KING) wkingrow = m->drow, wkingcol = m->dcol;
    if (p == BLACK_KING) bkingrow = m->drow, bkingcol = m->dcol;
    // The other side to move, the next position number, the move in the list.
    wturn = !wturn;
    movenr++;
    movelist.push_back(m);
    // The oldest position the new one may repeat.
    const bool irreversible = !isEmpty(cap) || p == WHITE_PAWN || p == BLACK_PAWN;
    firstRepeatable[movenr] = irreversible ? movenr - 1 : firstRepeatable[movenr - 1];
    // The new position's key, from the last one and the move.
    if (hash) hashKey[movenr - 1] = Zobrist::keyAfterMove(*m, hashKey[movenr - 2]);
    // The material after a capture or promotion.
    updateMaterial(m);
}

namespace {
// Whether the move costs the right to castle with the rook that starts on
// (row, col): the side's king moves, or that rook moves or is taken there.
inline bool costsRight(const Move* m, char16_t king, char16_t rook, int row, int col) {
    return m->piece == king || (m->piece == rook && m->orow == row && m->ocol == col) ||
           (m->capture == rook && m->drow == row && m->dcol == col);
}
}  // namespace

void Chessboard::takeCastlingRights(const Move* m, const CastleStatus* s) {
    if (s->wsc == 1 && costsRight(m, WHITE_KING, WHITE_ROOK, 2, 9)) wcastleshort = false;
    if (s->wlc == 1 && costsRight(m, WHITE_KING, WHITE_ROOK, 2, 2)) wcastlelong = false;
    if (s->bsc == 1 && costsRight(m, BLACK_KING, BLACK_ROOK, 9, 9)) bcastleshort = false;
    if (s->blc == 1 && costsRight(m, BLACK_KING, BLACK_ROOK, 9, 2)) bcastlelong = false;
}

void Chessboard::undoMove() {
    const Move* m = movelist.back();
    movelist.pop_back();
    castleStatus.pop_back();
    restoreSquares(m, !wturn);
    wturn = !wturn;
    movenr--;
    restore(restorableOf[movenr]);
    wthreats = oldwthreats[movenr];
    bthreats = oldbthreats[movenr];
}

void Chessboard::updateMaterial(const Move* m) {
    if (m->capture == EMPTY && !m->promote) return;
    float& own = isWhitePiece(m->piece) ? wmaterial : bmaterial;
    float& other = isWhitePiece(m->piece) ? bmaterial : wmaterial;
    if (m->promote) own += pieceVal(m->promotion) - pieceVal(m->piece);
    if (m->capture != EMPTY) other -= pieceVal(m->capture);
}

void Chessboard::doNullMove() {
    wturn = !wturn;
    hashKey[movenr - 1] ^= Zobrist::WTURN;
}

void Chessboard::undoNullMove() {
    hashKey[movenr - 1] ^= Zobrist::WTURN;
    wturn = !wturn;
}
