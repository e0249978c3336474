// KillerMoves: the killer ring of the move ordering. Declared in search/KillerMoves.h.

#include "search/KillerMoves.h"

void KillerMoves::clear() {
    for (int p = 0; p < PLIES; p++) {
        nextpos[p] = 0;
        killers[p][0] = killers[p][1] = killers[p][2] = nullptr;
    }
}
