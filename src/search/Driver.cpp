// Zorv: the search driver and the hand-over of its move.
// Declared in search/Zorv.h.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <optional>

#include "search/Zorv.h"

void Zorv::set(Chessboard* board, int depth) {
    cb = board;
    comdepth = depth;
    stop = false;
    done = false;
    halt = false;
}

void Zorv::setTime(int myTime, int opponentTime, int moves, int base, int inc) {
    zorvsTime = myTime;
    oppTime = opponentTime;
    time_moves = moves;
    time_base = base;
    time_inc = inc;
    timedGame = true;
}

void Zorv::run() { getMove(cb, zorvsTime, oppTime); }

Move* Zorv::getMove(Chessboard* board, int myTime, int opponentTime) {
    setClockContempt(board, opponentTime);
    startSearch(board, myTime, opponentTime);
    chooseRootMoves();
    if (Move* m = bookMove()) return m;
    bookmove = false;
    if (const std::optional<Move*> m = moveWithoutSearch()) return *m;
    clearTables();

    // The helpers search beside this one until the move is handed over
    // (whichever way this function is left).
    struct HelpersRun {
        Helpers* h;
        ~HelpersRun() {
            if (h) h->end();
        }
    } helpersRun{helpers};
    iteration.store(0, std::memory_order_relaxed);
    if (helpers) helpers->begin(*this);

    if (Move* mate = deepen()) {
        done = true;
        return mate;
    }
    return handOver();
}

void Zorv::setClockContempt(const Chessboard* board, int opponentTime) {
    // More when the opponent is short of time, less with little material left.
    if (time_inc == 0 && time_moves == 0) {
        if (opponentTime < 10000)
            contempt = contemptBase * 4.0f;
        else if (opponentTime < 20000)
            contempt = contemptBase * 2.0f;
        else
            contempt = contemptBase;
    }
    if (opponentTime > 20000 && board->whiteMaterial() + board->blackMaterial() < 14.0f) contempt = contemptBase / 2.0f;
}

void Zorv::startSearch(Chessboard* board, int myTime, int opponentTime) {
    // Counters, stopwatch and moves; copies of earlier best moves are
    // dropped unless the game's move list still holds them.
    nodes = 0;
    qnodes = 0;
    horizonNodes = 0;
    clockCountdown = CLOCK_PERIOD;
    timer.reset();
    computers_move = nullptr;
    bestSoFar = nullptr;
    std::erase_if(copies, [&](const std::unique_ptr<Move>& c) {
        for (const Move* played : board->moveList())
            if (played == c.get()) return false;
        return true;
    });
    // The budget (the board handed over by set() gives the move number).
    if (!cb) cb = board;
    if (fixedMoveTime >= 0)
        maximumTime = fixedMoveTime;
    else
        getMaxTime(myTime, opponentTime);
    // The board to search, with room for the deepest line, so that the
    // search never grows the board's arrays.
    cb = board;
    cb->reserve(cb->moveNumber() + ROWS + 8);
}

void Zorv::chooseRootMoves() {
    // A choice of root moves, or several lines, filter the root.
    allowed.clear();
    barred.clear();
    rootLines.clear();
    if (!rootMoves.empty())
        for (Move* m : cb->legalMoves())
            if (std::find(rootMoves.begin(), rootMoves.end(), m) != rootMoves.end()) allowed.push_back(m);
    rootFiltered = lines > 1 || !allowed.empty();
}

Move* Zorv::bookMove() {
    // Not when the root moves are chosen.
    Move* m = !allowed.empty() ? nullptr : probeBook();
    if (!m) return nullptr;
    bestSoFar = m;
    if (!cb->isLegalMove(m)) return nullptr;
    done = true;
    poseval = 0.0f;
    bookmove = true;
    if (postThinking) reportBookMove(*m);
    return bestSoFar;
}

std::optional<Move*> Zorv::moveWithoutSearch() {
    const std::vector<Move*> legal = chosenRootMoves();
    rootChoiceCount = static_cast<int>(legal.size());
    if (legal.size() > 1) return std::nullopt;
    done = true;
    if (legal.empty()) return nullptr;  // mate or stalemate: there is nothing to play
    bestSoFar = legal[0];
    return bestSoFar;
}

void Zorv::clearTables() {
    // The root side for the evaluation, and an empty table and history
    // (the killers are kept from the last search).
    topcaller = cb->whiteToMove();
    htable64->clear();
    htable64->resetPool();
    history.clear();
    if (shared) shared->full.store(false, std::memory_order_relaxed);
}

Move* Zorv::deepen() {
    const int lastDepth = depthLimit < DEPTH_CEILING ? depthLimit : DEPTH_CEILING;
    nextProgress = progressPeriod;
    for (int d = 2;;) {
        comdepth = d;
        rowLimit = rowsFor(d);
        seldepth = 0;
        iteration.store(d, std::memory_order_relaxed);
        castle = 0.0f;
        const float v = lines > 1 ? searchLines(d) : abe(d, -INFINITE_SCORE, INFINITE_SCORE, d, 0.0f);
        if (alphagood) poseval = v;
        if (postThinking) {
            if (lines > 1)
                reportLines(d);
            else
                reportIteration(d, poseval);
        }
        if (stop) break;
        Move* m = computers_move;
        if (!m) {
            m = chosenRootMoves()[0];
            computers_move = m;
        }
        keepCopyOf(*m);
        if (poseval == INFINITE_SCORE || poseval == -INFINITE_SCORE) return m;
        if (timer.elapsed() > maximumTime && d > 3) break;
        d++;
        if (d > lastDepth) break;
    }
    return nullptr;
}

void Zorv::keepCopyOf(const Move& m) {
    auto c = std::make_unique<Move>(m.orow, m.ocol, m.drow, m.dcol, m.piece, m.capture, m.promotion, m.enpassant,
                                    m.promote, m.castle);
    if (m.check) c->setCheck();
    copies.push_back(std::move(c));
    bestSoFar = copies.back().get();
}

Move* Zorv::handOver() {
    // The root's best move, or the first legal one when no iteration found any.
    if (computers_move)
        bestSoFar = computers_move;
    else
        computers_move = bestSoFar = chosenRootMoves()[0];
    done = true;
    return computers_move;
}

void Zorv::searchBeside(const Zorv& main, int deeper) {
    // A helper's last search ended by being stopped: this one starts afresh.
    stop = false;
    halt = false;
    nodes = 0;
    qnodes = 0;
    timer.reset();
    maximumTime = INT_MAX;  // the main search ends a helper's, through abortFlag
    computers_move = bestSoFar = nullptr;
    bookmove = false;
    currmove = cb->lastMove();
    contempt = main.contempt;
    topcaller = cb->whiteToMove();
    storesRoot = false;
    postThinking = false;
    history.clear();
    cb->reserve(cb->moveNumber() + ROWS + 8);
    const int lastDepth = main.depthLimit < DEPTH_CEILING ? main.depthLimit : DEPTH_CEILING;
    for (int d = 2 + deeper; d <= lastDepth + deeper && !aborted();) {
        comdepth = d;
        rowLimit = rowsFor(d);
        castle = 0.0f;
        const float v = abe(d, -INFINITE_SCORE, INFINITE_SCORE, d, 0.0f);
        if (v == INFINITE_SCORE || v == -INFINITE_SCORE) break;
        // An iteration the main search has already done would add nothing to the table.
        d = std::max(d + 1, main.iteration.load(std::memory_order_relaxed) + deeper);
    }
}
