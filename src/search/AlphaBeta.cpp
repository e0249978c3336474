// Zorv: alpha-beta search. Declared in search/Zorv.h.

#include <iostream>

#include "search/FirstInOrder.h"
#include "search/Zorv.h"

int64_t Zorv::horizonNodes = 0;

namespace {
// The clock is read after every root move and after every CLOCK_PERIOD-th
// move elsewhere: a read costs more than a small subtree, and a budget is
// still noticed within a fraction of a millisecond.
constexpr unsigned CLOCK_PERIOD = 256;
unsigned clockCountdown = CLOCK_PERIOD;

inline bool clockDue(bool root) {
    if (root || --clockCountdown == 0) {
        clockCountdown = CLOCK_PERIOD;
        return true;
    }
    return false;
}
}  // namespace

float Zorv::abe(int depth, float alpha, float beta, int nominalDepth, float castleValue,
                bool parentInCheck, bool inNullSearch, bool afterNullMove) {
    // 1.-2.
    const bool inCheck = cb->isCheck();
    nodes++;
    const int ply = comdepth - nominalDepth;
    const bool root = ply == 0;

    // 3. Repetition (not at the root, which must produce a move).
    Move* const last = currmove;
    if (!inNullSearch && !root && last && last->capture == u'.' && last->piece != u'p' &&
        last->piece != u'P' && cb->isTwoFoldRepetition())
        return cb->wturn == topcaller ? -contempt : contempt;
    // 4. Dead material.
    if (last && last->capture != u'.' && cb->isDrawByInsufMat()) return 0.0f;

    // No row for this ply: the node is scored as a horizon node.
    if (ply >= ROWS) {
        const float e = evaluation();
        return e <= alpha ? alpha : (e >= beta ? beta : e);
    }

    // 5. Extensions: after a check, or for an even recapture.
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

    // 6. Transposition table. The entry also serves the move ordering below,
    // unless something was stored in between.
    const HashValue* entry = entryOfPosition();
    const unsigned writes = tableWrites;
    if (!inNullSearch && !root) {
        const float v = probeEntry(entry, searchDepth, alpha, beta);
        if (v != NOHASH) return v;
    }

    // 7. Horizon.
    if (searchDepth <= 0) {
        if (inCheck && last && cb->potentialCheckmate(last->drow, last->dcol) &&
            cb->legalMoves(movelists[ply]) == 0)
            return -INFINITY;
        horizonNodes++;
        return quiscentSearch(alpha, beta, nominalDepth, 0);
    }

    // 8.
    const float W = cb->whiteMaterial, B = cb->blackMaterial;
    const float materialLead = cb->wturn ? W - B : B - W;

    // 9. Null move.
    if (conf->useNullMove && !afterNullMove && last && last->capture == u'.' && !inCheck &&
        !parentInCheck && ply > 1 && searchDepth > 3 && materialLead + 2.0f > beta &&
        (cb->wturn ? W : B) > 15.0f) {
        int64_t& slot = cb->hashKey[cb->movenr - 1];
        const int64_t key = slot;
        cb->wturn = !cb->wturn;
        slot = key ^ Hashtable64::WTURN;  // the same key as a recount with the other side to move
        const float v = -abe(searchDepth - 1 - nullmoveReduction, -beta, -beta + NULL_WINDOW,
                             nominalDepth - 1 - nullmoveReduction, castle, false, true, true);
        cb->hashKey[cb->movenr - 1] = key;
        cb->wturn = !cb->wturn;
        if (v >= beta) return beta;
    }

    // 10. Moves.
    Move** moves = movelists[ply];
    const int n = cb->legalMoves(moves);
    if (n == 0) return inCheck ? -INFINITY : 0.0f;

    // 11. Ordering, and the check flags as they stand now (they travel with
    // their moves while the order is made, position by position, in the loop).
    if (tableWrites != writes) entry = entryOfPosition();
    scoreMoves(moves, ply, n, moveScores[ply], entry);
    bool* checking = checkingMove[ply];
    for (int k = 0; k < n; k++) checking[k] = moves[k]->check;
    MoveOrder order;
    order.start(moves, moveScores[ply], checking, n, orderRanges[ply]);

    // 12.
    Move* bestMove = nullptr;
    Move* runnerUp = nullptr;
    bool alphaRaised = false, castleAdjusted = false;
    const bool futile = conf->useFutility && searchDepth == 1 && !inCheck && W + B > ENDGAME;

    // 13.
    // The first move without the sort when its score is the single lowest
    // (search/FirstInOrder.h); the sort only once a second move is wanted.
    const int first = n > 1 ? soleLowest(moveScores[ply], n) : -1;
    for (int i = 0; i < n; i++) {
        Move* m;
        bool checks;
        if (i == 0 && first >= 0) {
            m = moves[first];
            checks = checking[first];
        } else {
            if (i == 1 && first >= 0) {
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
        // 13.2 Futility at the last ply.
        if (futile && !m->promote && !checks) {
            const float gain = static_cast<float>(pieceVal(m->capture));
            if (gain + materialLead + 3.0f < alpha) continue;
        }
        // 13.3 The child's bucket is asked for before the move is made, so
        // that it arrives while the move is being made.
        htable64->prefetch(Hashtable64::keyAfterSimpleMove(*m, cb->getHashKey()));
        cb->doMove(m);
        if (m->castle || m->promote || m->enpassant) htable64->prefetch(cb->getHashKey());
        if (m->castle) {
            if (cb->wturn)
                castle -= 0.5f;
            else
                castle += 0.5f;
        }
        // 13.4 Loss of both castling rights without castling.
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
        // 13.5-13.6
        float v;
        if (conf->useLMR && !alphaRaised && i > 5 && searchDepth > 3 && m->capture == u'.' &&
            !inCheck && !parentInCheck && !inNullSearch && !m->promote && !checks &&
            history.get(m, ply) < 0.5f && alpha > -INFINITY) {
            v = -abe(searchDepth - 2, -beta, -alpha, nominalDepth - 1, castle, false, false, false);
            if (v > alpha) {
                currmove = m;  // the reduced search moved it on
                v = -abe(searchDepth - 1, -beta, -alpha, nominalDepth - 1, castle, false, false, false);
            }
        } else {
            v = -abe(searchDepth - 1, -beta, -alpha, nominalDepth - 1, castle, inCheck, inNullSearch,
                     false);
        }
        // 13.7
        castle = castleValue;
        cb->undoMove();
        // 13.8 Out of time: this move's value is dropped.
        if (clockDue(root) && timer.elapsed() > maximumTime) {
            if (root) {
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
        // 13.9 Cut-off.
        if (v >= beta) {
            if (m->capture == u'.') killermoves.add(m, ply);
            history.add(m, static_cast<float>(i > History::min ? i : History::min), ply);
            if (!inNullSearch) storeHash(beta, searchDepth, m, HashValue::BETANODE, bestMove);
            if (root) {
                computers_move = m;
                alphagood = true;
            }
            return beta;
        }
        // 13.10 Improvement.
        if (v > alpha) {
            if (alphaRaised) runnerUp = bestMove;
            alpha = v;
            if (root) {
                computers_move = m;
                if (i > 0 && postThinking && comdepth > 2)
                    std::cout << inSearchLine(*m, alpha, i + 1, n) << std::endl;
            }
            bestMove = m;
            history.add(m, static_cast<float>(i > History::min ? i : History::min), ply);
            alphaRaised = true;
        }
    }
    // 14.
    if (!inNullSearch)
        storeHash(alpha, searchDepth, bestMove, alphaRaised ? HashValue::PVNODE : HashValue::ALPHANODE,
                  runnerUp);
    alphagood = true;
    return alpha;
}
