// WBZorv: game end, resignation and the draw policy. Declared in xboard/WBZorv.h.

#include "xboard/WBZorv.h"

bool WBZorv::gameOver() {
    const int mate = cb.checkMate();
    if (mate == 1) {
        writeLine(cb.wturn ? "0-1 {Black mates}" : "1-0 {White mates}");
        return true;
    }
    if (mate == 2) {
        writeLine("1/2-1/2 {Stalemate}");
        return true;
    }
    if (cb.isDrawByRepetition()) {
        writeLine("1/2-1/2 {Draw by repetition}");
        return true;
    }
    // In force mode the engine plays neither side and never resigns. Otherwise
    // the loser is the engine's own colour: the side it last searched for, or,
    // before its first search of the game, the side to move now.
    if (resign() && program_turn != 6) {
        const bool engineWhite = engineColour >= 0 ? engineColour == 1 : cb.wturn;
        writeLine(engineWhite ? "0-1 {White resigns}" : "1-0 {Black resigns}");
        return true;
    }
    if (cb.isDrawByInsufMat()) {
        writeLine("1/2-1/2 {Draw. Insufficient material}");
        return true;
    }
    if (cb.isDrawByFiftyMoves()) {
        writeLine("1/2-1/2 {Draw. 50-moves rule}");
        return true;
    }
    return false;
}

void WBZorv::updateEvals(float e) {
    evals[0] = evals[1];
    evals[1] = evals[2];
    evals[2] = e;
}

void WBZorv::clearEvals() { evals[0] = evals[1] = evals[2] = 0.0f; }

bool WBZorv::resign() {
    if (!conf.resign) return false;
    const float limit = -conf.resignVal;
    return evals[0] < limit && evals[1] < limit && evals[2] < limit;
}

bool WBZorv::acceptDraw() { return false; }
