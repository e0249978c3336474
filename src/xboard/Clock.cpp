// WBZorv: the clock commands "time", "otim" and "level". Declared in xboard/WBZorv.h.

#include <cstdint>
#include <limits>

#include "core/Numbers.h"
#include "xboard/WBZorv.h"

namespace {

bool fitsInt(int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The pieces of `s` between colons, as many as there are.
std::vector<std::string> splitAtColons(const std::string& s) {
    std::vector<std::string> pieces(1);
    for (char c : s) {
        if (c == ':')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

}  // namespace

bool WBZorv::parseCentiseconds(const std::vector<std::string>& w, int& out) {
    int n;
    if (w.size() < 2 || !parseInt(w[1], n)) return false;
    const int64_t ms = int64_t{n} * 10;
    if (!fitsInt(ms)) return false;
    out = static_cast<int>(ms);
    return true;
}

bool WBZorv::parseLevel(const std::vector<std::string>& w, int& movesOut, int& baseOut,
                        int& incOut) {
    if (w.size() < 4) return false;
    int m, seconds;
    if (!parseInt(w[1], m)) return false;
    int64_t b;
    if (w[2].find(':') != std::string::npos) {
        // minutes:seconds; anything after a second colon is not looked at
        const std::vector<std::string> pieces = splitAtColons(w[2]);
        int minutes;
        if (pieces.size() < 2 || !parseInt(pieces[0], minutes) || !parseInt(pieces[1], seconds))
            return false;
        b = int64_t{minutes} * 60000 + int64_t{seconds} * 1000;
    } else {
        int minutes;
        if (!parseInt(w[2], minutes)) return false;
        b = int64_t{minutes} * 60000;
    }
    if (!parseInt(w[3], seconds)) return false;
    const int64_t i = int64_t{seconds} * 1000;
    if (!fitsInt(b) || !fitsInt(i)) return false;
    movesOut = m;
    baseOut = static_cast<int>(b);
    incOut = static_cast<int>(i);
    return true;
}

void WBZorv::clockCommand(const std::vector<std::string>& w) {
    bool ok;
    if (w[0] == "time")
        ok = parseCentiseconds(w, availableTime);
    else if (w[0] == "otim")
        ok = parseCentiseconds(w, opponentTime);
    else
        ok = parseLevel(w, moves, base, inc);
    // A value the engine cannot read leaves the clock as it was.
    if (!ok) writeLine("Error (malformed clock command): " + cmd);
}

Engine::Limits WBZorv::clockLimits() const {
    Engine::Limits limits;
    limits.myTime = availableTime;
    limits.opponentTime = opponentTime;
    limits.moves = moves;
    limits.base = base;
    limits.inc = inc;
    limits.depth = depth;
    return limits;
}
