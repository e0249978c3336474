// WBZorv: the clock commands "time", "otim" and "level". Declared in xboard/WBZorv.h.

#include <climits>
#include <cstdint>
#include <limits>

#include "core/Numbers.h"
#include "xboard/WBZorv.h"

namespace {

constexpr int64_t MS_PER_SECOND = 1000, MS_PER_MINUTE = 60 * MS_PER_SECOND;

bool fitsInt(int64_t v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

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
    const int64_t ms = int64_t{n} * MS_PER_CENTISECOND;
    if (!fitsInt(ms)) return false;
    out = static_cast<int>(ms);
    return true;
}

bool WBZorv::parseDuration(const std::string& text, int64_t unitMs, int64_t& ms) {
    // Digits, then optionally a point and more digits (a fraction of the
    // unit, kept to the millisecond); no sign, nothing else.
    size_t i = 0;
    int64_t whole = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i] - '0');
        if (whole > INT_MAX) return false;
        i++;
    }
    if (i == 0) return false;
    int64_t fraction = 0, scale = 1;
    if (i < text.size() && text[i] == '.') {
        i++;
        const size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (scale < 1000) {
                fraction = fraction * 10 + (text[i] - '0');
                scale *= 10;
            }
            i++;
        }
        if (i == digits) return false;
    }
    if (i != text.size()) return false;
    ms = whole * unitMs + fraction * unitMs / scale;
    return true;
}

bool WBZorv::parseLevel(const std::vector<std::string>& w, int& movesOut, int& baseOut, int& incOut) {
    if (w.size() < 4) return false;
    int m;
    if (!parseInt(w[1], m)) return false;
    int64_t b;
    if (w[2].find(':') != std::string::npos) {
        // minutes:seconds, the seconds perhaps with a fraction; anything after a
        // second colon is not looked at
        const std::vector<std::string> pieces = splitAtColons(w[2]);
        int64_t minutes, seconds;
        if (pieces.size() < 2 || !parseDuration(pieces[0], MS_PER_MINUTE, minutes) ||
            pieces[0].find('.') != std::string::npos || !parseDuration(pieces[1], MS_PER_SECOND, seconds))
            return false;
        b = minutes + seconds;
    } else if (!parseDuration(w[2], MS_PER_MINUTE, b)) {
        return false;
    }
    int64_t i;
    if (!parseDuration(w[3], MS_PER_SECOND, i)) return false;
    if (!fitsInt(b) || !fitsInt(i)) return false;
    movesOut = m;
    baseOut = static_cast<int>(b);
    incOut = static_cast<int>(i);
    return true;
}

bool WBZorv::limitCommand(const std::vector<std::string>& w) {
    const std::string& tok = w[0];
    int n = 0;
    int64_t ms = 0;
    const bool ok = w.size() == 2 && (tok == "st" ? parseDuration(w[1], MS_PER_SECOND, ms) && ms > 0 && fitsInt(ms)
                                                  : parseInt(w[1], n) && n > 0);
    if (!ok) {
        error("bad " + tok + " value", cmd);
        return false;
    }
    // The same rule as UCI's Threads: 1 to the most the engine runs.
    if (tok == "cores" && n > Settings::MAX_THREADS) {
        error("bad cores value", cmd + " (at most " + std::to_string(Settings::MAX_THREADS) + ")");
        return false;
    }
    if (tok == "st") {
        moveTime = static_cast<int>(ms);
        clockGiven = true;
    } else if (tok == "sd") {
        depth = n < Zorv::DEPTH_CEILING ? n : Zorv::DEPTH_CEILING;
        depthGiven = true;
    } else if (tok == "memory") {
        // The table takes the memory; the rest of the engine is small beside it.
        engine.resizeTable(Engine::tablePositionsFor(n));
    } else {
        cores = n;
        engine.setThreads(n);
    }
    return true;
}

void WBZorv::clockCommand(const std::vector<std::string>& w) {
    bool ok;
    if (w[0] == "time")
        ok = parseCentiseconds(w, availableTime);
    else if (w[0] == "otim")
        ok = parseCentiseconds(w, opponentTime);
    else if ((ok = parseLevel(w, moves, base, inc)))
        moveTime = -1;  // a clock again instead of a fixed time per move
    if (ok) clockGiven = true;
    // A value the engine cannot read leaves the clock as it was.
    if (!ok) writeLine("Error (malformed clock command): " + cmd);
}

Engine::Limits WBZorv::clockLimits() {
    Engine::Limits limits;
    limits.myTime = availableTime;
    limits.opponentTime = opponentTime;
    limits.moves = moves;
    limits.base = base;
    limits.inc = inc;
    limits.depth = depth;
    limits.moveTime = moveTime;
    // A depth and no clock at all (as GNOME Chess plays its levels): the depth is the limit.
    if (depthOnly()) limits.moveTime = INT_MAX;
    limits.lines = options.lines();
    bool none = false;
    limits.rootMoves = rootChoice(none);
    return limits;
}
