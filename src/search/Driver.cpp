// Zorv: the search driver, its clock budget and the hand-over to the front end.
// Declared in search/Zorv.h.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "search/Zorv.h"

namespace {

// The copies of best moves handed to the front end. A copy that was played
// stays in the game's move list, so copies are kept while the board refers
// to them and dropped at the start of a later search otherwise.
std::vector<std::unique_ptr<Move>> copies;

void dropUnusedCopies(const Chessboard& board) {
    std::erase_if(copies, [&](const std::unique_ptr<Move>& c) {
        for (const Move* played : board.movelist)
            if (played == c.get()) return false;
        return true;
    });
}

Move* copyOf(const Move& m) {
    auto c = std::make_unique<Move>(m.orow, m.ocol, m.drow, m.dcol, m.piece, m.capture, m.promotion,
                                    m.enpassant, m.promote, m.castle);
    if (m.check) c->setCheck();
    copies.push_back(std::move(c));
    return copies.back().get();
}

}  // namespace

void Zorv::set(Chessboard* board, int depth) {
    cb = board;
    comdepth = depth;
    stop = false;
    done = false;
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

int Zorv::getMaxTime(int myTime, int opponentTime) {
    // In 64 bits: the protocol may hand over any int for each clock value, and
    // with extreme ones (a "level" of 2147483647 moves, times of opposite signs
    // near the limits) the 32-bit steps would overflow. For every value whose
    // steps fit an int the result is the same; the budget is then held to the
    // range of an int.
    const int64_t my = myTime, opp = opponentTime;
    const int64_t moves = time_moves, base = time_base, inc = time_inc;
    int64_t budget;
    const int64_t movenr = cb->positionNumber();  // also beyond a set-up's stored history
    if (moves > 0) {
        const int64_t r = movenr % (2 * moves) / 2;
        const int64_t movesLeft = moves + 1 - r;
        const int64_t surplus = my - (base / moves) * movesLeft;
        const int64_t perMove = (my > base ? my : base) / moves;
        budget = perMove + surplus / (movesLeft > 2 ? movesLeft : 2);
    } else if (movenr < 20) {
        budget = my / 60;
    } else if (movenr < 30) {
        budget = my / 50;
    } else if (movenr < 40) {
        budget = my / 40;
    } else {
        budget = my / 35;
    }
    if (inc > 0 && my > inc + 20000) budget += 2 * (inc / 3);
    if (inc == 0 && opp < 10000 && poseval < -5.0f) budget /= 4;
    if (my - opp > 0 && opp > 60000) budget += (my - opp) / 12;
    maximumTime = static_cast<int>(std::clamp<int64_t>(budget, INT_MIN, INT_MAX));
    return maximumTime;
}

Move* Zorv::getMove(Chessboard* board, int myTime, int opponentTime) {
    // 1. Contempt by the clock.
    if (time_inc == 0 && time_moves == 0) {
        if (opponentTime < 10000)
            contempt = contemptBase * 4.0f;
        else if (opponentTime < 20000)
            contempt = contemptBase * 2.0f;
        else
            contempt = contemptBase;
    }
    if (opponentTime > 20000 && board->whiteMaterial + board->blackMaterial < 14.0f)
        contempt = contemptBase / 2.0f;
    // 2.
    nodes = 0;
    qnodes = 0;
    timer.reset();
    computers_move = nullptr;
    bestSoFar = nullptr;
    dropUnusedCopies(*board);
    // 3. The budget (the board handed over by set() gives the move number).
    if (!cb) cb = board;
    if (fixedMoveTime >= 0)
        maximumTime = fixedMoveTime;
    else
        getMaxTime(myTime, opponentTime);
    // 4.
    cb = board;
    // Room for the deepest line, so that the search never grows the board's arrays.
    cb->reserve(cb->movenr + ROWS + 8);

    // 5. Opening book.
    if (Move* m = probeBook()) {
        bestSoFar = m;
        if (cb->isLegalMove(m)) {
            done = true;
            poseval = 0.0f;
            bookmove = true;
            if (postThinking) std::cout << bookLine(*m) << std::endl;
            return bestSoFar;
        }
    }

    // 6. A single legal move is played at once.
    bookmove = false;
    const std::vector<Move*> legal = cb->legalMoves();
    if (legal.empty()) {
        // Mate or stalemate: there is nothing to play.
        done = true;
        return nullptr;
    }
    if (legal.size() == 1) {
        bestSoFar = legal[0];
        done = true;
        return bestSoFar;
    }

    // 7.
    topcaller = cb->wturn;
    htable64->clear();
    hashpool->reset();
    history.clear();

    // 8. Iterative deepening.
    const int lastDepth = depthLimit < MAX_DEPTH ? depthLimit : MAX_DEPTH;
    for (int d = 2;;) {
        comdepth = d;
        castle = 0.0f;
        const float v = abe(d, -INFINITY, INFINITY, d, 0.0f, false, false, false);
        if (alphagood) poseval = v;
        if (postThinking) std::cout << iterationLine(d, poseval) << std::endl;
        if (stop) break;
        Move* m = computers_move;
        if (!m) {
            m = cb->legalMoves()[0];
            computers_move = m;
        }
        bestSoFar = copyOf(*m);
        if (poseval == INFINITY || poseval == -INFINITY) {
            done = true;
            return m;
        }
        if (timer.elapsed() > maximumTime && d > 3) break;
        d++;
        if (d > lastDepth) break;
    }
    // 9.
    if (computers_move)
        bestSoFar = computers_move;
    else
        computers_move = bestSoFar = cb->legalMoves()[0];
    done = true;
    return computers_move;
}
