// Zorv: the time budget of one move, from the clock.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "search/Zorv.h"

int Zorv::getMaxTime(int myTime, int opponentTime) {
    maximumTime = clockBudget(myTime, opponentTime);
    return maximumTime;
}

int Zorv::clockBudget(int myTime, int opponentTime) const {
    return budget(cb->positionNumber(), poseval, myTime, opponentTime, time_moves, time_base, time_inc,
                  movesLeftInPeriod);
}

int Zorv::budget(int64_t movenr, float poseval, int myTime, int opponentTime, int time_moves, int time_base,
                 int time_inc, int movesLeftInPeriod) {
    // In 64 bits: the protocol may hand over any int for each clock value, and
    // with extreme ones (a "level" of 2147483647 moves, times of opposite signs
    // near the limits) the 32-bit steps would overflow. For every value whose
    // steps fit an int the result is the same; the budget is then held to the
    // range of an int.
    const int64_t my = myTime, opp = opponentTime;
    const int64_t moves = time_moves, base = time_base, inc = time_inc;
    int64_t ms;
    if (moves > 0) {
        const int64_t r = movenr % (2 * moves) / 2;
        const int64_t movesLeft = movesLeftInPeriod >= 0 ? movesLeftInPeriod : moves + 1 - r;
        const int64_t surplus = my - (base / moves) * movesLeft;
        const int64_t perMove = (my > base ? my : base) / moves;
        ms = perMove + surplus / (movesLeft > 2 ? movesLeft : 2);
    } else if (movenr < 20) {
        ms = my / 60;
    } else if (movenr < 30) {
        ms = my / 50;
    } else if (movenr < 40) {
        ms = my / 40;
    } else {
        ms = my / 35;
    }
    if (inc > 0 && my > inc + 20000) ms += 2 * (inc / 3);
    if (inc == 0 && opp < 10000 && poseval < -5.0f) ms /= 4;
    if (my - opp > 0 && opp > 60000) ms += (my - opp) / 12;
    return static_cast<int>(std::clamp<int64_t>(ms, INT_MIN, INT_MAX));
}
