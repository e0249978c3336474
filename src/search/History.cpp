// History: the history table of the move ordering. Declared in search/History.h.

#include "search/History.h"

void History::clear() {
    float* h = &history[0][0][0][0];
    for (int i = 0; i < 2 * PLIES * 64 * 64; i++) h[i] = init;
}
