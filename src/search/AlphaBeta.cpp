// Zorv: alpha-beta search. Declared in search/Zorv.h.

#include <iostream>

#include "search/FirstInOrder.h"
#include "search/Zorv.h"
#include "board/Zobrist.h"

float Zorv::abe(int depth, float alpha, float beta, int nominalDepth, float castleValue, NodeOptions options) {
    const bool parentInCheck = options.parentInCheck, inNullSearch = options.inNullSearch,
               afterNullMove = options.afterNullMove;
    // Count the node; whether the side to move is in check decides the
    // extensions, the pruning and a mate score below.
    const bool inCheck = cb->isCheck();
    nodes++;
    const int ply = comdepth - nominalDepth;
    const bool root = ply == 0;
    if (ply >= seldepth) seldepth = ply + 1;

    // Repetition after a quiet move (not at the root, which must produce a move).
    Move* const last = currmove;
    if (!inNullSearch && !root && last && last->capture == u'.' && last->piece != u'p' &&
        last->piece != u'P' && cb->isTwoFoldRepetition())
        return cb->wturn == topcaller ? -contempt : contempt;
    // A capture that leaves too little material to mate is a draw.
    if (last && last->capture != u'.' && cb->isDrawByInsufMat()) return 0.0f;

    // No row for this ply: the node is scored as a horizon node.
    if (ply >= rowLimit) {
        const float e = evaluation();
        return e <= alpha ? alpha : (e >= beta ? beta : e);
    }

    // Extensions: after a check, or for an even recapture.
    int searchDepth = depth;
    if (ply > 2) {
        if (parentInCheck) {
            searchDepth = depth + 1;
        } else if (last && last->capture != u'.' && cb->movelist.size() >= 2) {
            const Move* before = cb->movelist[cb->movelist.size() - 2];
            if (before->capture != u'.' && before->drow == last->drow && before->dcol == last->dcol &&
                pieceVal(before->capture) == pieceVal(last->capture))
                searchDepth = depth + 1;
        }
    }

    // Transposition table. The entry also serves the move ordering below,
    // unless something was stored in between.
    // With a shared table the entry is a copy, and other searches may store
    // in between: it then serves the ordering as it was.
    HashValue copy;
    const HashValue* entry = shared ? copyOfEntry(copy) : entryOfPosition();
    const unsigned writes = tableWrites;
    if (!inNullSearch && !root) {
        const float v = probeEntry(entry, searchDepth, alpha, beta);
        if (v != NOHASH) return v;
    }

    // Horizon: a possible mate is confirmed by generating the replies,
    // otherwise the captures are searched.
    if (searchDepth <= 0) {
        if (inCheck && last && cb->potentialCheckmate(last->drow, last->dcol) &&
            cb->legalMoves(movelists[ply]) == 0)
            return -INFINITE_SCORE;
        horizonNodes++;
        return quiscentSearch(alpha, beta, nominalDepth, 0);
    }

    // The material lead of the side to move, for the null move and futility.
    const float W = cb->whiteMaterial, B = cb->blackMaterial;
    const float materialLead = cb->wturn ? W - B : B - W;

    // Null move: let the opponent move twice; if a reduced search still
    // reaches beta, the position is good enough to cut off.
    if (conf->useNullMove && !afterNullMove && last && last->capture == u'.' && !inCheck &&
        !parentInCheck && ply > 1 && searchDepth > 3 && materialLead + 2.0f > beta &&
        (cb->wturn ? W : B) > 15.0f) {
        cb->doNullMove();
        const float v = -abe(searchDepth - 1 - nullmoveReduction, -beta, -beta + NULL_WINDOW,
                             nominalDepth - 1 - nullmoveReduction, castle,
                             {.inNullSearch = true, .afterNullMove = true});
        cb->undoNullMove();
        if (v >= beta) return beta;
    }

    // Moves; none is mate or stalemate.
    Move** moves = movelists[ply];
    int n = cb->legalMoves(moves);
    if (n == 0) return inCheck ? -INFINITE_SCORE : 0.0f;
    // The root's moves cut to the ones it may search (a choice of root moves,
    // the lines already found); the driver never asks for none.
    if (root && rootFiltered) n = filterRoot(moves, n);

    // Ordering, and the check flags as they stand now (they travel with
    // their moves while the order is made, position by position, in the loop).
    if (tableWrites != writes) entry = shared ? copyOfEntry(copy) : entryOfPosition();
    bool* checking = checkingMove[ply];
    for (int k = 0; k < n; k++) checking[k] = moves[k]->check;
    Move* H = entry ? entry->move : nullptr;
    Move* H2 = entry ? entry->nextBestMove : nullptr;
    if (shared) {
        // Another search's objects of the moves stand for this board's (scoreMoves).
        H = sameMove(H, moves, n);
        H2 = sameMove(H2, moves, n);
    }
    // The table's best move comes first when it is among the moves and no
    // other score can reach its own: the moves are then scored only when a
    // second one is wanted. The scoring reads nothing the first move's search
    // changes (the history and killers of this ply, this position's attack
    // counts; the check flags as they were copied here), so the order is
    // the same as if they were scored now.
    int first = -1;
    if (H && n > 1 && tableMoveSortsFirst())
        for (int k = 0; k < n; k++)
            if (moves[k] == H) first = k;
    bool scored = false;
    MoveOrder order;
    auto score = [&] {
        scoreMovesWith(moves, ply, n, moveScores[ply], H, H2, checking);
        order.start(moves, moveScores[ply], checking, n, orderRanges[ply]);
        scored = true;
    };
    if (first < 0) {
        score();
        // The first move without the sort when its score is the single
        // lowest (search/FirstInOrder.h); the sort runs only once a second
        // move is wanted.
        first = n > 1 ? soleLowest(moveScores[ply], n) : -1;
    }

    // The best move and its runner-up (the table keeps both), and whether
    // futility applies at this node.
    Move* bestMove = nullptr;
    Move* runnerUp = nullptr;
    bool alphaRaised = false, castleAdjusted = false;
    const bool futile = conf->useFutility && searchDepth == 1 && !inCheck && W + B > ev.ENDGAME;

    // Search the moves in order.
    for (int i = 0; i < n; i++) {
        Move* m;
        bool checks;
        if (i == 0 && first >= 0) {
            m = moves[first];
            checks = checking[first];
        } else {
            if (i == 1 && first >= 0) {
                if (!scored) score();
#ifdef ZORV_CHECK_FIRST
                Move* const picked = moves[first];
                order.settle(0);
                if (moves[0] != picked) __builtin_trap();
#else
                order.settle(0);
#endif
            }
            order.settle(i);
            m = moves[i];
            checks = checking[i];
        }
        currmove = m;
        if (root) {
            rootMove = m;
            rootMoveNumber = i + 1;
            rootMoveCount = n;
        }
        // Futility at the last ply: a quiet move that cannot bring the score
        // up to alpha is skipped.
        if (futile && !m->promote && !checks) {
            const float gain = static_cast<float>(pieceVal(m->capture));
            if (gain + materialLead + 3.0f < alpha) continue;
        }
        // The child's bucket is asked for before the move is made, so that it
        // arrives while the move is being made. Make the move; castling
        // changes the line's castling score.
        prefetchEntry(Zobrist::keyAfterSimpleMove(*m, cb->getHashKey()));
        cb->doMove(m);
        if (m->castle || m->promote || m->enpassant) prefetchEntry(cb->getHashKey());
        if (m->castle) {
            if (cb->wturn)
                castle -= 0.5f;
            else
                castle += 0.5f;
        }
        // Loss of both castling rights without castling costs the castling score, once per node.
        if (!castleAdjusted) {
            const auto& cs = cb->castleStatus;
            oldcs = cs[cs.size() - 2];
            newcs = cs.back();
            if (oldcs->wsc == 1 && newcs->wsc == 0 && oldcs->wlc == 1 && newcs->wlc == 0 && !m->castle) {
                castle -= 0.5f;
                castleAdjusted = true;
            }
            if (oldcs->bsc == 1 && newcs->bsc == 0 && oldcs->blc == 1 && newcs->blc == 0 && !m->castle) {
                castle += 0.5f;
                castleAdjusted = true;
            }
        }
        // Late quiet moves with little history get a reduced search first, and
        // the full one only when they beat alpha.
        float v;
        if (conf->useLMR && !alphaRaised && i > 5 && searchDepth > 3 && m->capture == u'.' &&
            !inCheck && !parentInCheck && !inNullSearch && !m->promote && !checks &&
            history.get(m, ply) < 0.5f && alpha > -INFINITE_SCORE) {
            v = -abe(searchDepth - 2, -beta, -alpha, nominalDepth - 1, castle);
            if (v > alpha) {
                currmove = m;  // the reduced search moved it on
                v = -abe(searchDepth - 1, -beta, -alpha, nominalDepth - 1, castle);
            }
        } else {
            v = -abe(searchDepth - 1, -beta, -alpha, nominalDepth - 1, castle,
                     {.parentInCheck = inCheck, .inNullSearch = inNullSearch});
        }
        // Take the move back and restore the castling score of this node.
        castle = castleValue;
        cb->undoMove();
        // Out of time or nodes, told to stop, or, for a helper, the main
        // search is over: this move's value is dropped; at the root the moves
        // searched so far still give a result. The first iteration always
        // completes, so that even a clock at zero gets a move that was
        // searched. The clock is read only now and then.
        if (comdepth > 2 && (stop || halt || aborted() || nodes + qnodes > nodeLimit ||
                             (clockDue(root) && clockExpired()))) {
            if (root && storesRoot) {
                if (i > 0) {
                    storeHash(alpha, searchDepth, bestMove,
                              alphaRaised ? HashValue::PVNODE : HashValue::ALPHANODE, runnerUp);
                    alphagood = true;
                } else {
                    alphagood = false;
                }
            }
            stop = true;
            return alpha;
        }
        // Cut-off: remember the move as killer and in the history.
        if (v >= beta) {
            if (m->capture == u'.') killermoves.add(m, ply);
            history.add(m, static_cast<float>(i > History::min ? i : History::min), ply);
            if (!inNullSearch && (storesRoot || !root))
                storeHash(beta, searchDepth, m, HashValue::BETANODE, bestMove);
            if (root) {
                computers_move = m;
                alphagood = true;
            }
            return beta;
        }
        // A new best move raises alpha.
        if (v > alpha) {
            if (alphaRaised) runnerUp = bestMove;
            alpha = v;
            if (root) {
                computers_move = m;
                if (i > 0 && postThinking && comdepth > 2 && lines == 1)
                    reportRootMove(*m, alpha, i + 1, n);
            }
            bestMove = m;
            history.add(m, static_cast<float>(i > History::min ? i : History::min), ply);
            alphaRaised = true;
        }
    }
    // Store the node's result: exact when alpha was raised, an upper bound otherwise.
    if (!inNullSearch && (storesRoot || !root))
        storeHash(alpha, searchDepth, bestMove, alphaRaised ? HashValue::PVNODE : HashValue::ALPHANODE,
                  runnerUp);
    alphagood = true;
    return alpha;
}
