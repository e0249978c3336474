// Zorv: quiescence search over captures and queen promotions. Declared in search/Zorv.h.

#include "search/FirstInOrder.h"
#include "search/Zorv.h"
#include "board/Zobrist.h"
#include "core/Piece.h"

float Zorv::quiscentSearch(float alpha, float beta, int nominalDepth, int qdepth) {
    qnodes++;
    const Move* m = currmove;
    const bool promotion = m && m->promote;
    if (m) {
        if (const std::optional<float> v = drawAfter(*m)) return *v;
    }
    // Stand pat: a lead far beyond beta, or the static evaluation, ends the
    // node; after a promotion the captures are searched all the same.
    const float W = cb->whiteMaterial(), B = cb->blackMaterial();
    const float D = cb->whiteToMove() ? W - B : B - W;
    if (D - 3.0f > beta && !promotion && W + B > ev.ENDGAME) return beta;

    const float E = evaluation();
    if (E >= beta && !promotion) return beta;
    return searchCaptures(alpha < E ? E : alpha, beta, nominalDepth, qdepth);
}

// A quiet move repeated the position, or a capture left too little material to mate.
inline std::optional<float> Zorv::drawAfter(const Move& m) {
    if (m.capture == EMPTY && m.piece != WHITE_PAWN && m.piece != BLACK_PAWN && !m.promote && cb->isTwoFoldRepetition())
        return cb->whiteToMove() == topcaller ? -contempt : contempt;
    if (m.capture != EMPTY && cb->isDrawByInsufMat()) return 0.0f;
    return std::nullopt;
}

// The captures searched in order, from `best` (the stand-pat value or alpha);
// the node's value. After a promotion the stand-pat value may lie above beta;
// the result is still kept within the window. Inlined by force: the inliner
// leaves it out of line, and a call at nearly every quiescence node shows.
[[gnu::always_inline]] inline float Zorv::searchCaptures(float best, float beta, int nominalDepth, int qdepth) {
    const int ply = comdepth - nominalDepth;
    if (ply >= seldepth) seldepth = ply + 1;
    // No row for this ply: the node stays a leaf.
    if (ply >= rowLimit) return best < beta ? best : beta;
    Move** L = movelists[ply];
    const int n = cb->goodCaptures(L);
    if (n <= 0) return best < beta ? best : beta;
    MoveOrder order;
    const int first = orderCaptures(L, ply, n, order);
    for (int i = 0; i < n; i++) {
        Move* c;
        if (i == 0 && first >= 0) {
            c = L[first];
        } else {
            if (i == 1 && first >= 0) order.settle(0);
            order.settle(i);
            c = L[order.at(i)];
        }
        currmove = c;
        if (!shared)
            htable64->prefetch(Zobrist::keyAfterSimpleMove(*c, cb->getHashKey()));  // the child's move ordering
        cb->doMove(c);
        if (!shared && (c->promote || c->enpassant)) htable64->prefetch(cb->getHashKey());
        const float v = -quiscentSearch(-beta, -best, nominalDepth - 1, qdepth - 1);
        cb->undoMove();
        if (v >= beta) return beta;
        if (best < v) best = v;
    }
    return best < beta ? best : beta;
}

// Ordered as templistSort orders, position by position. With a shared table
// the captures are ordered without its entry: a lock taken at every
// quiescence node costs the threads more than the entry's first move gains.
// Returns the first move without the sort when its score is the single lowest
// (search/FirstInOrder.h), else -1.
inline int Zorv::orderCaptures(Move** L, int ply, int n, MoveOrder& order) {
    scoreMoves(L, ply, n, moveScores[ply], shared ? nullptr : entryOfPosition());
    order.start(moveScores[ply], n, orderEntries[ply], orderRanges[ply]);
    return n > 1 ? soleLowest(moveScores[ply], n) : -1;
}
