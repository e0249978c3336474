// Zorv: alpha-beta search. Declared in search/Zorv.h.

#include <iostream>

#include "search/FirstInOrder.h"
#include "search/Zorv.h"
#include "board/Zobrist.h"
#include "core/Piece.h"

// What the steps of one alpha-beta node share: the call's window and depths,
// what the node found on entry, its moves and their order, and its best moves
// so far. It lives on abe's stack, and the steps are inlined into abe: the
// compiler treats its fields as it would abe's own locals.
struct Zorv::AbeNode {
    AbeNode(float alpha_, float beta_, int depth_, int nominalDepth_, float castleValue_, NodeOptions options_)
        : alpha(alpha_),
          beta(beta_),
          depth(depth_),
          nominalDepth(nominalDepth_),
          castleValue(castleValue_),
          options(options_) {}

    // The call.
    float alpha, beta;
    int depth, nominalDepth;
    float castleValue;  // the line's castling score on entry, put back after each move
    NodeOptions options;
    // On entry: whether the side to move is in check, the ply and the move
    // that led here; the depth with the extensions.
    bool inCheck = false;
    int ply = 0;
    bool root = false;
    Move* last = nullptr;
    int searchDepth = 0;
    // The table's entry (null: none) and the table's stores when it was read:
    // it serves the move ordering too unless something was stored in between.
    const HashValue* entry = nullptr;
    unsigned writes = 0;
    // The material on entry, and the lead of the side to move.
    float W = 0.0f, B = 0.0f, materialLead = 0.0f;
    // The moves in their row, their check flags as generated, the table's two
    // moves, the move searched first without the sort (-1: none), whether the
    // moves were scored, and their order.
    Move** moves = nullptr;
    int n = 0;
    bool* checking = nullptr;
    Move* H = nullptr;
    Move* H2 = nullptr;
    int first = -1;
    bool scored = false, partlyScored = false;
    MoveOrder order;
    // The best move and its runner-up (the table keeps both), whether alpha
    // was raised, whether the castling score was charged for lost rights, and
    // whether futility applies.
    Move* bestMove = nullptr;
    Move* runnerUp = nullptr;
    bool alphaRaised = false, castleAdjusted = false;
    bool futile = false;
};

float Zorv::abe(int depth, float alpha, float beta, int nominalDepth, float castleValue, NodeOptions options) {
    AbeNode node{alpha, beta, depth, nominalDepth, castleValue, options};
    enterNode(node);
    if (const std::optional<float> v = drawOrLastRow(node)) return *v;
    node.searchDepth = extendedDepth(node);
    HashValue copy;
    if (const std::optional<float> v = tableCutoff(node, copy)) return *v;
    if (const std::optional<float> v = horizonValue(node)) return *v;

    // The material lead of the side to move, for the null move and futility.
    node.W = cb->whiteMaterial();
    node.B = cb->blackMaterial();
    node.materialLead = cb->whiteToMove() ? node.W - node.B : node.B - node.W;
    if (nullMoveCuts(node)) return node.beta;

    if (const std::optional<float> v = generateMoves(node)) return *v;
    orderMoves(node, copy);
    return searchMoves(node);
}

// Counts the node; whether the side to move is in check decides the
// extensions, the pruning and a mate score below.
inline void Zorv::enterNode(AbeNode& node) {
    node.inCheck = cb->isCheck();
    nodes++;
    node.ply = comdepth - node.nominalDepth;
    node.root = node.ply == 0;
    if (node.ply >= seldepth) seldepth = node.ply + 1;
    node.last = currmove;
}

inline std::optional<float> Zorv::drawOrLastRow(const AbeNode& node) {
    // Repetition after a quiet move (not at the root, which must produce a move).
    const Move* const last = node.last;
    if (!node.options.inNullSearch && !node.root && last && last->capture == EMPTY && last->piece != WHITE_PAWN &&
        last->piece != BLACK_PAWN && cb->isTwoFoldRepetition())
        return cb->whiteToMove() == topcaller ? -contempt : contempt;
    // A capture that leaves too little material to mate is a draw.
    if (last && last->capture != EMPTY && cb->isDrawByInsufMat()) return 0.0f;

    // No row for this ply: the node is scored as a horizon node.
    if (node.ply >= rowLimit) {
        const float e = evaluation();
        return e <= node.alpha ? node.alpha : (e >= node.beta ? node.beta : e);
    }
    return std::nullopt;
}

// Extensions: after a check, or for an even recapture.
inline int Zorv::extendedDepth(const AbeNode& node) const {
    if (node.ply <= 2) return node.depth;
    if (node.options.parentInCheck) return node.depth + 1;
    const Move* const last = node.last;
    if (last && last->capture != EMPTY && cb->moveList().size() >= 2) {
        const Move* before = cb->moveList()[cb->moveList().size() - 2];
        if (before->capture != EMPTY && before->drow == last->drow && before->dcol == last->dcol &&
            pieceVal(before->capture) == pieceVal(last->capture))
            return node.depth + 1;
    }
    return node.depth;
}

// With a shared table the entry is a copy, and other searches may store in
// between: it then serves the ordering as it was.
inline const HashValue* Zorv::nodeEntry(HashValue& copy) const {
    return shared ? copyOfEntry(copy) : entryOfPosition();
}

inline std::optional<float> Zorv::tableCutoff(AbeNode& node, HashValue& copy) {
    node.entry = nodeEntry(copy);
    node.writes = tableWrites;
    if (!node.options.inNullSearch && !node.root) {
        const float v = probeEntry(node.entry, node.searchDepth, node.alpha, node.beta);
        if (v != NOHASH) return v;
    }
    return std::nullopt;
}

// Horizon: a possible mate is confirmed by generating the replies, otherwise
// the captures are searched.
inline std::optional<float> Zorv::horizonValue(const AbeNode& node) {
    if (node.searchDepth > 0) return std::nullopt;
    const Move* const last = node.last;
    if (node.inCheck && last && cb->potentialCheckmate(last->drow, last->dcol) &&
        cb->legalMoves(movelists[node.ply]) == 0)
        return -INFINITE_SCORE;
    horizonNodes++;
    return quiscentSearch(node.alpha, node.beta, node.nominalDepth, 0);
}

// Null move: let the opponent move twice; if a reduced search still reaches
// beta, the position is good enough to cut off.
inline bool Zorv::nullMoveCuts(const AbeNode& node) {
    const Move* const last = node.last;
    const float beta = node.beta;
    if (!(conf->useNullMove && !node.options.afterNullMove && last && last->capture == EMPTY && !node.inCheck &&
          !node.options.parentInCheck && node.ply > 1 && node.searchDepth > 3 && node.materialLead + 2.0f > beta &&
          (cb->whiteToMove() ? node.W : node.B) > 15.0f))
        return false;
    cb->doNullMove();
    const float v = -abe(node.searchDepth - 1 - nullmoveReduction, -beta, -beta + NULL_WINDOW,
                         node.nominalDepth - 1 - nullmoveReduction, castle,
                         {.inNullSearch = true, .afterNullMove = true});
    cb->undoNullMove();
    return v >= beta;
}

// Moves; none is mate or stalemate. The root's moves are cut to the ones it
// may search (a choice of root moves, the lines already found); the driver
// never asks for none.
inline std::optional<float> Zorv::generateMoves(AbeNode& node) {
    node.moves = movelists[node.ply];
    node.n = cb->legalMoves(node.moves);
    if (node.n == 0) return node.inCheck ? -INFINITE_SCORE : 0.0f;
    if (node.root && rootFiltered) node.n = filterRoot(node.moves, node.n);
    return std::nullopt;
}

// Ordering, and the check flags as they stand now (the order is made of the
// row's indices, position by position, in the loop: the loop reads each move
// and its flag through it).
inline void Zorv::orderMoves(AbeNode& node, HashValue& copy) {
    if (tableWrites != node.writes) node.entry = nodeEntry(copy);
    Move** const moves = node.moves;
    const int n = node.n;
    bool* const checking = checkingMove[node.ply];
    node.checking = checking;
    node.H = node.entry ? node.entry->move : nullptr;
    node.H2 = node.entry ? node.entry->nextBestMove : nullptr;
    if (shared) {
        // Another search's objects of the moves stand for this board's (scoreMoves).
        node.H = sameMove(node.H, moves, n);
        node.H2 = sameMove(node.H2, moves, n);
    }
    // The table's best move comes first when it is among the moves and no
    // other score can reach its own: the moves are then scored only when a
    // second one is wanted. The scoring reads nothing the first move's search
    // changes (the history and killers of this ply, this position's attack
    // counts; the check flags as they are copied now, by the loop that
    // finds the table's move or by scoreLowest), so the order is the same as
    // if they were scored now.
    node.first = -1;
    if (node.H && n > 1 && tableMoveSortsFirst())
        for (int k = 0; k < n; k++) {
            checking[k] = moves[k]->check;
            if (moves[k] == node.H) node.first = k;
        }
    if (node.first < 0) {
        // The first move without the sort when its score is the single
        // lowest (search/FirstInOrder.h), found from the scores of the few
        // moves that may reach it; the rest are scored, and the sort runs,
        // only once a second move is wanted.
        MovesScored row = scoredRow(node.ply);
        node.first = scoreLowest(moves, node.ply, n, row, node.H, node.H2, checking);
        if (node.first >= 0)
            node.partlyScored = true;
        else
            startOrder(node);
    }
}

inline Zorv::MovesScored Zorv::scoredRow(int ply) {
    return MovesScored{moveScores[ply], moveHistories[ply], movesScored[ply]};
}

inline void Zorv::scoreNodeMoves(AbeNode& node) {
    if (node.partlyScored) {
        MovesScored row = scoredRow(node.ply);
        scoreRest(node.moves, node.ply, node.n, row, node.H, node.H2, node.checking);
    } else {
        scoreMovesWith(node.moves, node.ply, node.n, moveScores[node.ply], node.H, node.H2, node.checking);
    }
    startOrder(node);
}

inline void Zorv::startOrder(AbeNode& node) {
    node.order.start(moveScores[node.ply], node.n, orderEntries[node.ply], orderRanges[node.ply]);
    node.scored = true;
}

// Searches the moves in order; the node's value. Inlined by force: the loop is
// beyond the inliner's own limits, and a call would take the node's address
// and keep its fields in memory.
[[gnu::always_inline]] inline float Zorv::searchMoves(AbeNode& node) {
    node.futile = conf->useFutility && node.searchDepth == 1 && !node.inCheck && node.W + node.B > ev.ENDGAME;
    for (int i = 0; i < node.n; i++) {
        const int k = nextInOrder(node, i);
        Move* const m = node.moves[k];
        const bool checks = node.checking[k];
        currmove = m;
        if (node.root) {
            rootMove = m;
            rootMoveNumber = i + 1;
            rootMoveCount = node.n;
        }
        if (futilityPrunes(node, *m, checks)) continue;
        makeNodeMove(node, m);
        const float v = searchChild(node, m, i, checks);
        // Take the move back and restore the castling score of this node.
        castle = node.castleValue;
        cb->undoMove();
        if (searchMustEnd(node.root)) return abandonNode(node, i);
        if (v >= node.beta) return betaCutoff(node, m, i);
        if (v > node.alpha) raiseAlpha(node, m, i, v);
    }
    return storeNode(node);
}

// The row index of the i-th move in order: the first without the sort when
// orderMoves found it, the others once the sort has settled their positions.
inline int Zorv::nextInOrder(AbeNode& node, int i) {
    if (node.first >= 0) {
        if (i == 0) return node.first;
        if (i == 1) {
            if (!node.scored) scoreNodeMoves(node);
            node.order.settle(0);
#ifdef ZORV_CHECK_FIRST
            if (node.order.at(0) != node.first) __builtin_trap();
#endif
        }
    }
    node.order.settle(i);
    return node.order.at(i);
}

// Futility at the last ply: a quiet move that cannot bring the score up to
// alpha is skipped.
inline bool Zorv::futilityPrunes(const AbeNode& node, const Move& m, bool checks) const {
    if (!node.futile || m.promote || checks) return false;
    const float gain = static_cast<float>(pieceVal(m.capture));
    return gain + node.materialLead + 3.0f < node.alpha;
}

// The child's bucket is asked for before the move is made, so that it arrives
// while the move is being made. Make the move; castling changes the line's
// castling score.
inline void Zorv::makeNodeMove(AbeNode& node, Move* m) {
    prefetchEntry(Zobrist::keyAfterSimpleMove(*m, cb->getHashKey()));
    cb->doMove(m);
    if (m->castle || m->promote || m->enpassant) prefetchEntry(cb->getHashKey());
    if (m->castle) {
        if (cb->whiteToMove())
            castle -= 0.5f;
        else
            castle += 0.5f;
    }
    if (!node.castleAdjusted) chargeLostCastling(node, *m);
}

// Loss of both castling rights without castling costs the castling score, once per node.
inline void Zorv::chargeLostCastling(AbeNode& node, const Move& m) {
    const auto& cs = cb->castleStatuses();
    oldcs = cs[cs.size() - 2];
    newcs = cs.back();
    if (oldcs->wsc == 1 && newcs->wsc == 0 && oldcs->wlc == 1 && newcs->wlc == 0 && !m.castle) {
        castle -= 0.5f;
        node.castleAdjusted = true;
    }
    if (oldcs->bsc == 1 && newcs->bsc == 0 && oldcs->blc == 1 && newcs->blc == 0 && !m.castle) {
        castle += 0.5f;
        node.castleAdjusted = true;
    }
}

// The child's value: late quiet moves with little history get a reduced
// search first, and the full one only when they beat alpha.
inline float Zorv::searchChild(AbeNode& node, Move* m, int i, bool checks) {
    const int d = node.searchDepth;
    if (conf->useLMR && !node.alphaRaised && i > 5 && d > 3 && m->capture == EMPTY && !node.inCheck &&
        !node.options.parentInCheck && !node.options.inNullSearch && !m->promote && !checks &&
        history.get(m, node.ply) < 0.5f && node.alpha > -INFINITE_SCORE) {
        float v = -abe(d - 2, -node.beta, -node.alpha, node.nominalDepth - 1, castle);
        if (v > node.alpha) {
            currmove = m;  // the reduced search moved it on
            v = -abe(d - 1, -node.beta, -node.alpha, node.nominalDepth - 1, castle);
        }
        return v;
    }
    return -abe(d - 1, -node.beta, -node.alpha, node.nominalDepth - 1, castle,
                {.parentInCheck = node.inCheck, .inNullSearch = node.options.inNullSearch});
}

// Out of time or nodes, told to stop, or, for a helper, the main search is
// over. The first iteration always completes, so that even a clock at zero
// gets a move that was searched. The clock is read only now and then.
inline bool Zorv::searchMustEnd(bool root) {
    return comdepth > 2 &&
           (stop || halt || aborted() || nodes + qnodes > nodeLimit || (clockDue(root) && clockExpired()));
}

// The search ends inside this node, after its i-th move: that move's value is
// dropped; at the root the moves searched before it still give a result.
inline float Zorv::abandonNode(const AbeNode& node, int i) {
    if (node.root && storesRoot) {
        if (i > 0) {
            storeHash(node.alpha, node.searchDepth, node.bestMove,
                      node.alphaRaised ? HashValue::PVNODE : HashValue::ALPHANODE, node.runnerUp);
            alphagood = true;
        } else {
            alphagood = false;
        }
    }
    stop = true;
    return node.alpha;
}

// Cut-off: remember the move as killer and in the history.
inline float Zorv::betaCutoff(const AbeNode& node, Move* m, int i) {
    if (m->capture == EMPTY) killermoves.add(m, node.ply);
    history.add(m, static_cast<float>(i > History::min ? i : History::min), node.ply);
    if (!node.options.inNullSearch && (storesRoot || !node.root))
        storeHash(node.beta, node.searchDepth, m, HashValue::BETANODE, node.bestMove);
    if (node.root) {
        computers_move = m;
        alphagood = true;
    }
    return node.beta;
}

// A new best move raises alpha.
inline void Zorv::raiseAlpha(AbeNode& node, Move* m, int i, float v) {
    if (node.alphaRaised) node.runnerUp = node.bestMove;
    node.alpha = v;
    if (node.root) {
        computers_move = m;
        if (i > 0 && postThinking && comdepth > 2 && lines == 1) reportRootMove(*m, node.alpha, i + 1, node.n);
    }
    node.bestMove = m;
    history.add(m, static_cast<float>(i > History::min ? i : History::min), node.ply);
    node.alphaRaised = true;
}

// Store the node's result: exact when alpha was raised, an upper bound otherwise.
inline float Zorv::storeNode(const AbeNode& node) {
    if (!node.options.inNullSearch && (storesRoot || !node.root))
        storeHash(node.alpha, node.searchDepth, node.bestMove,
                  node.alphaRaised ? HashValue::PVNODE : HashValue::ALPHANODE, node.runnerUp);
    alphagood = true;
    return node.alpha;
}
