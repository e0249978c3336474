// UciZorv: scores and words. Declared in uci/UciZorv.h.

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Words.h"
#include "search/Zorv.h"
#include "uci/UciZorv.h"

std::string UciZorv::scoreText(float value, int pvLength) {
    // The mating side's moves of the line: plies 1, 3, 5, ... are the winner's
    // when it is to move, 2, 4, ... when it is being mated.
    if (value == Zorv::INFINITE_SCORE) return "mate " + std::to_string(pvLength > 0 ? (pvLength + 1) / 2 : 1);
    if (value == -Zorv::INFINITE_SCORE) return "mate " + std::to_string(pvLength > 1 ? -(pvLength / 2) : -1);
    const double cp = std::round(static_cast<double>(value) * 100.0);
    const double held = cp > INT_MAX ? INT_MAX : (cp < -INT_MAX ? -INT_MAX : cp);
    return "cp " + std::to_string(static_cast<int>(held));
}

std::vector<std::string> UciZorv::words(const std::string& line) { return splitWords(line, " \t\r\n\f\v"); }
