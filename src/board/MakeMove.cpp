// Chessboard: making and unmaking moves.

#include "board/Chessboard.h"
#include "board/Zobrist.h"

void Chessboard::changeSquares(const Move* m) {
    put(m->orow, m->ocol, u'.');
    if (m->castle) {
        const char16_t rook = wturn ? u'r' : u'R';
        put(m->drow, m->dcol, m->piece);
        if (m->dcol != 4) {
            put(m->drow, 7, rook);
            put(m->drow, 9, u'.');
        } else {
            put(m->drow, 5, rook);
            put(m->drow, 2, u'.');
        }
    } else if (m->promote) {
        put(m->drow, m->dcol, m->promotion);
    } else if (m->enpassant) {
        put(m->drow, m->dcol, m->piece);
        put(m->orow, m->dcol, u'.');
    } else {
        put(m->drow, m->dcol, m->piece);
    }
}

void Chessboard::restoreSquares(const Move* m, bool whiteMoved) {
    put(m->orow, m->ocol, m->piece);
    if (m->castle) {
        put(m->drow, m->dcol, u'.');
        const char16_t rook = whiteMoved ? u'r' : u'R';
        if (m->dcol != 4) {
            put(m->drow, 9, rook);
            put(m->drow, 7, u'.');
        } else {
            put(m->drow, 2, rook);
            put(m->drow, 5, u'.');
        }
    } else if (m->enpassant) {
        put(m->drow, m->dcol, u'.');
        put(m->orow, m->dcol, m->capture);
    } else {
        put(m->drow, m->dcol, m->capture);
    }
}

void Chessboard::tryMove(const Move* m) { changeSquares(m); }

void Chessboard::unTryMove(const Move* m) { restoreSquares(m, wturn); }

void Chessboard::doMove(Move* m) {
    // Room for the new position number; growing happens once per few hundred plies.
    if (movenr + 1 >= oldwthreats.size()) reserve(oldwthreats.size() + MAX_GAME_LENGTH);

    // The squares, and the attack counts of the new position number: the
    // counts before the move, updated by what the move changes.
    changeSquaresAndThreats(m);
    // Castling rights, judged against the rights before the move.
    const CastleStatus* s = castleStatus.back();
    const char16_t p = m->piece, cap = m->capture;
    if (s->wsc == 1 && (p == u'k' || (p == u'r' && m->orow == 2 && m->ocol == 9) ||
                        (cap == u'r' && m->drow == 2 && m->dcol == 9)))
        wcastleshort = false;
    if (s->wlc == 1 && (p == u'k' || (p == u'r' && m->orow == 2 && m->ocol == 2) ||
                        (cap == u'r' && m->drow == 2 && m->dcol == 2)))
        wcastlelong = false;
    if (s->bsc == 1 && (p == u'K' || (p == u'R' && m->orow == 9 && m->ocol == 9) ||
                        (cap == u'R' && m->drow == 9 && m->dcol == 9)))
        bcastleshort = false;
    if (s->blc == 1 && (p == u'K' || (p == u'R' && m->orow == 9 && m->ocol == 2) ||
                        (cap == u'R' && m->drow == 9 && m->dcol == 2)))
        bcastlelong = false;
    castleStatus.push_back(&cStats[(bcastlelong ? 8 : 0) + (bcastleshort ? 4 : 0) +
                                   (wcastlelong ? 2 : 0) + (wcastleshort ? 1 : 0)]);
    // The kings' squares.
    if (p == u'k') wkingrow = m->drow, wkingcol = m->dcol;
    if (p == u'K') bkingrow = m->drow, bkingcol = m->dcol;
    // The other side to move, the next position number, the move in the list.
    wturn = !wturn;
    movenr++;
    movelist.push_back(m);
    // The new position's key, from the last one and the move.
    if (hash) hashKey[movenr - 1] = Zobrist::hashKey(board, wturn, *m, hashKey[movenr - 2]);
    // The material after a capture or promotion.
    updateMaterial(m, +1);
}

void Chessboard::undoMove() {
    Move* m = movelist.back();
    movelist.pop_back();
    const CastleStatus* s = castleStatus[castleStatus.size() - 2];
    wcastleshort = s->wsc == 1;
    wcastlelong = s->wlc == 1;
    bcastleshort = s->bsc == 1;
    bcastlelong = s->blc == 1;
    castleStatus.pop_back();
    if (m->piece == u'k') wkingrow = m->orow, wkingcol = m->ocol;
    if (m->piece == u'K') bkingrow = m->orow, bkingcol = m->ocol;
    restoreSquares(m, !wturn);
    wturn = !wturn;
    movenr--;
    wthreats = oldwthreats[movenr];
    bthreats = oldbthreats[movenr];
    updateMaterial(m, -1);
}

void Chessboard::updateMaterial(const Move* m, int sign) {
    if (m->capture == u'.' && !m->promote) return;
    float& own = isWhitePiece(m->piece) ? whiteMaterial : blackMaterial;
    float& other = isWhitePiece(m->piece) ? blackMaterial : whiteMaterial;
    if (m->promote) own += sign * (pieceVal(m->promotion) - pieceVal(m->piece));
    if (m->capture != u'.') other -= sign * pieceVal(m->capture);
}

void Chessboard::doNullMove() {
    wturn = !wturn;
    hashKey[movenr - 1] ^= Zobrist::WTURN;
}

void Chessboard::undoNullMove() {
    hashKey[movenr - 1] ^= Zobrist::WTURN;
    wturn = !wturn;
}
