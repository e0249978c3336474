// UciZorv: the command loop, the options and the searches. Declared in uci/UciZorv.h.

#include "uci/UciZorv.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <iostream>
#include <mutex>
#include <sstream>

#include "core/Numbers.h"
#include "core/OutputSink.h"
#include "engine/EngineOptions.h"
#include "core/Timer.h"
#include "search/Zorv.h"

namespace {

// Step of the command loop's watch over a running search, in milliseconds.
constexpr int POLL_MS = 5;
// The clocks of a think without a clock: long enough to leave the contempt
// and the budget's rules for short clocks out of it.
constexpr int NO_CLOCK_MS = 600000;
// The longest fixed time of a think (a day), and the time of a "go" that
// names no limit at all (nor infinite, nor ponder).
constexpr int64_t MAX_MOVETIME_MS = 86400000;
constexpr int DEFAULT_MOVETIME_MS = 10000;

std::string joined(const std::vector<std::string>& w, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < w.size(); i++) {
        if (!s.empty()) s.push_back(' ');
        s += w[i];
    }
    return s;
}

bool parseInt64(const std::string& s, int64_t& out) {
    int64_t v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+') first++;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || first == s.data() + s.size()) return false;
    out = v;
    return true;
}

// The value of a go number: a 64-bit integer, or a number past that range
// taken as the range's end; false for a word that is no number.
bool readGoNumber(const std::string& text, int64_t& v) {
    if (parseInt64(text, v)) return true;
    // A number past the 64-bit range is still a number: clamp it too.
    const bool digits = text.size() > 1 && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')) &&
                        text.find_first_not_of("0123456789", 1) == std::string::npos;
    if (!digits) return false;
    v = text[0] == '-' ? INT64_MIN : INT64_MAX;
    return true;
}

const char* KNOWN_COMMANDS[] = {"uci",      "debug", "isready", "setoption", "register", "ucinewgame",
                                "position", "go",    "stop",    "ponderhit", "quit"};

}  // namespace

UciZorv::UciZorv(Engine& e) : engine(e), options(e) {
    engine.setPost(true);
    engine.setListener([this](const ThinkingRecord& r) {
        if (r.kind == ThinkingRecord::Kind::BookMove)
            infoString("book move " + r.line[0].toCoordinates());
        else
            writeLine(infoLine(r, searchLines > 1));
    });
}

void UciZorv::writeLine(const std::string& line) { OutputSink::writeLine(line); }

void UciZorv::infoString(const std::string& text) { writeLine("info string " + text); }

template <class F>
void UciZorv::caught(F f) {
    std::ostringstream text;
    std::streambuf* const out = std::cout.rdbuf(text.rdbuf());
    try {
        f();
    } catch (...) {
        std::cout.rdbuf(out);
        throw;
    }
    std::cout.rdbuf(out);
    std::istringstream lines(text.str());
    for (std::string l; std::getline(lines, l);)
        if (!l.empty()) infoString(l);
}

int UciZorv::commandLoop(std::istream& in) {
    try {
        uci();
        input = std::make_unique<LineReader>(in);
        for (;;) {
            std::string line;
            const LineReader::Status next = input->pop(line, searching ? POLL_MS : -1);
            if (next == LineReader::Status::End) {
                if (searching) {
                    engine.halt();
                    engine.finish();
                }
                return 0;
            }
            if (next == LineReader::Status::Line && !handle(line)) return 0;
            if (searching) watch();
        }
    } catch (const std::exception& e) {
        std::cerr << "Zorv: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Zorv: unexpected failure" << std::endl;
    }
    return 1;
}

bool UciZorv::handle(const std::string& line) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    // An unknown word before a command is skipped, as the protocol asks.
    size_t first = 0;
    while (first < w.size() &&
           std::find(std::begin(KNOWN_COMMANDS), std::end(KNOWN_COMMANDS), w[first]) == std::end(KNOWN_COMMANDS))
        first++;
    if (first == w.size()) {
        infoString("unknown command: " + line);
        return true;
    }
    w.erase(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(first));
    const std::string& cmd = w[0];
    if (cmd == "quit") {
        if (searching) {
            engine.halt();
            engine.finish();
            searching = false;
        }
        return false;
    }
    if (cmd == "isready") {
        writeLine("readyok");
    } else if (cmd == "uci") {
        uci();
    } else if (cmd == "stop") {
        stop();
    } else if (cmd == "ponderhit") {
        ponderHit();
    } else if (cmd == "debug" || cmd == "register") {
        // Nothing to switch on, nothing to register.
    } else if (searching) {
        infoString(cmd + " ignored: the engine is thinking (send stop first)");
    } else if (cmd == "setoption") {
        setOption(w);
    } else if (cmd == "ucinewgame") {
        engine.newGame();
        engine.clearTable();
    } else if (cmd == "position") {
        position(w);
    } else if (cmd == "go") {
        go(w);
    }
    return true;
}

void UciZorv::uci() {
    writeLine(std::string("id name ") + myName);
    writeLine(std::string("id author ") + myAuthor);
    for (const EngineOptions::Option& o : EngineOptions::all()) {
        if (o.xboardOnly) continue;
        std::string line = std::string("option name ") + o.name + " type ";
        switch (o.kind) {
            case EngineOptions::Kind::Spin:
                line += "spin default " + options.value(o) + " min " + std::to_string(o.min) + " max " +
                        std::to_string(o.max);
                break;
            case EngineOptions::Kind::Check: line += "check default " + options.value(o); break;
            case EngineOptions::Kind::String: line += "string default " + options.value(o); break;
            case EngineOptions::Kind::Button: line += "button"; break;
        }
        writeLine(line);
    }
    writeLine("uciok");
}

void UciZorv::setOption(const std::vector<std::string>& w) {
    // setoption name <name words> [value <value words>]
    if (w.size() < 3 || w[1] != "name") {
        infoString("setoption: expected \"setoption name <option> [value <value>]\"");
        return;
    }
    size_t v = 2;
    while (v < w.size() && w[v] != "value") v++;
    const std::string name = joined(w, 2, v);
    const std::string value = joined(w, v + 1, w.size());
    std::string why;
    std::ostringstream reasons;
    bool ok = false;
    const EngineOptions::Option* o = EngineOptions::find(name);
    if (o && o->xboardOnly)
        why = "no such option";
    else
        caught([&] { ok = options.set(name, value, why, std::cout, reasons); });
    if (!ok) {
        std::istringstream lines(reasons.str());
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) infoString(l);
        infoString("setoption " + name + ": " + why + "; nothing changed");
    }
}

void UciZorv::position(const std::vector<std::string>& w) {
    std::string text;
    if (w.size() >= 2 && w[1] == "startpos")
        text = joined(w, 1, w.size());
    else if (w.size() >= 2 && w[1] == "fen")
        text = joined(w, 2, w.size());
    else {
        infoString("position: expected startpos or fen; the position stays as it was");
        return;
    }
    std::string error;
    if (!engine.setPosition(text, error)) infoString("position: " + error + "; the position stays as it was");
}

UciZorv::GoWords UciZorv::readGo(const std::vector<std::string>& w) {
    GoWords g;
    // Each number is clamped into its range (a value outside it is named in
    // an info string); a word that is not a number is refused and the limit
    // counts as not given.
    struct Number {
        const char* name;
        int64_t* value;
        int64_t min, max;
        bool* set;
    };
    const Number numbers[] = {{"wtime", &g.wtime, 0, INT_MAX, &g.wtimeSet},
                              {"btime", &g.btime, 0, INT_MAX, &g.btimeSet},
                              {"winc", &g.winc, 0, INT_MAX, nullptr},
                              {"binc", &g.binc, 0, INT_MAX, nullptr},
                              {"movestogo", &g.movestogo, 1, INT_MAX, nullptr},
                              {"movetime", &g.movetime, 0, MAX_MOVETIME_MS, nullptr},
                              {"depth", &g.depth, 1, Zorv::DEPTH_CEILING, nullptr},
                              {"mate", &g.mate, 1, Zorv::DEPTH_CEILING / 2, nullptr},
                              {"nodes", &g.nodes, 1, INT64_MAX, nullptr}};
    for (size_t i = 1; i < w.size(); i++) {
        const std::string& t = w[i];
        if (t == "infinite") {
            g.infinite = true;
            continue;
        }
        if (t == "ponder") {
            g.ponder = true;
            continue;
        }
        if (t == "searchmoves") {
            // The root moves to choose from: the legal moves that follow.
            while (i + 1 < w.size() && engine.findMove(w[i + 1])) g.searchmoves.push_back(w[++i]);
            continue;
        }
        const Number* num = nullptr;
        for (const Number& n : numbers)
            if (t == n.name) num = &n;
        if (!num) {
            infoString("go: unknown word " + t + " ignored");
            continue;
        }
        int64_t v = 0;
        bool keyword = i + 1 < w.size() &&
                       (w[i + 1] == "infinite" || w[i + 1] == "ponder" || w[i + 1] == "searchmoves");
        for (const Number& n : numbers) keyword = keyword || (i + 1 < w.size() && w[i + 1] == n.name);
        if (i + 1 >= w.size() || keyword) {
            infoString(std::string("go: ") + num->name + " without a value ignored");
            continue;
        }
        i++;
        if (!readGoNumber(w[i], v)) {
            infoString(std::string("go: bad value ") + w[i] + " for " + num->name + " ignored");
            continue;
        }
        const int64_t held = std::clamp(v, num->min, num->max);
        if (held != v) infoString(std::string("go: ") + num->name + " " + w[i] + " taken as " + std::to_string(held));
        *num->value = held;
        if (num->set) *num->set = true;
        if (num->value != &g.winc && num->value != &g.binc && num->value != &g.movestogo) g.limited = true;
    }
    return g;
}

Engine::Limits UciZorv::goLimits(GoWords& g, bool white, bool clock) {
    Engine::Limits limits;
    limits.lastMoveLeadsToRoot = true;
    limits.lines = options.lines();
    limits.rootMoves = g.searchmoves;
    limits.book = !options.analyseMode();
    // Thinking without an end of its own goes as deep as the search can.
    if (g.infinite) limits.depth = Zorv::DEPTH_CEILING;
    limits.myTime = limits.opponentTime = NO_CLOCK_MS;
    if (clock) {
        limits.myTime = static_cast<int>(white ? g.wtime : g.btime);
        const bool oppSet = white ? g.btimeSet : g.wtimeSet;
        limits.opponentTime = oppSet ? static_cast<int>(white ? g.btime : g.wtime) : limits.myTime;
        limits.inc = static_cast<int>(white ? g.winc : g.binc);
        if (g.movestogo > 0) {
            // The moves left are the period's; its time is unknown, the clock's is
            // taken. The budget counts the moves left as one more than the moves
            // still to make (a period starts with moves + 1 left), so that the last
            // move before the control gets half the clock, not all of it.
            limits.moves = static_cast<int>(g.movestogo);
            limits.movesLeft = static_cast<int>(std::min<int64_t>(g.movestogo, INT_MAX - 1)) + 1;
            limits.base = limits.myTime;
        }
    }
    if (g.depth > 0) limits.depth = static_cast<int>(g.depth);
    if (g.mate > 0) limits.depth = static_cast<int>(2 * g.mate);
    if (g.nodes > 0) limits.nodes = g.nodes;
    // A go that limits nothing (only the other side's clock, say) thinks for a fixed time.
    if (!g.limited && !clock && !g.infinite && !g.ponder) {
        infoString("go: no limit given; thinking for " + std::to_string(DEFAULT_MOVETIME_MS) + " ms");
        g.movetime = DEFAULT_MOVETIME_MS;
    }
    // A fixed time, the clock's budget, or none (depth, nodes, infinite, ponder).
    if (g.movetime >= 0)
        limits.moveTime = static_cast<int>(g.movetime);
    else if (!clock)
        limits.moveTime = INT_MAX;
    return limits;
}

void UciZorv::go(const std::vector<std::string>& w) {
    GoWords g = readGo(w);
    infinite = g.infinite;
    const Chessboard& cb = engine.board();
    const bool white = cb.whiteToMove();
    const bool clock = white ? g.wtimeSet : g.btimeSet;
    Engine::Limits limits = goLimits(g, white, clock);
    ponderBudget = -1;
    searchLines = limits.lines;
    if (g.ponder) {
        ponderBudget = limits.moveTime == INT_MAX ? -1
                       : limits.moveTime >= 0     ? limits.moveTime
                                                  : std::max(0, engine.clockBudget(limits));
    }
    if (infinite || g.ponder) limits.moveTime = INT_MAX;

    deadline = -1;
    engine.start(limits);
    // The search checks its budget between moves; a quarter of the clock is the
    // front end's own bound on a clocked think, as the xboard front end has.
    if (clock && !g.ponder && !infinite && g.movetime < 0) deadline = Timer::now() + std::max(1, limits.myTime / 4);
    searching = true;
    pondering = g.ponder;
    holding = infinite || g.ponder;
}

void UciZorv::stop() {
    if (!searching) return;
    engine.halt();
    holding = false;
    finishSearch();
}

void UciZorv::ponderHit() {
    if (!searching || !pondering) return;
    pondering = false;
    holding = infinite;
    if (ponderBudget >= 0) deadline = Timer::now() + ponderBudget;
}

void UciZorv::watch() {
    if (deadline >= 0 && Timer::now() >= deadline) engine.halt();
    if (engine.done() && !holding) finishSearch();
}

std::string UciZorv::infoLine(const ThinkingRecord& r, bool numbered) {
    const auto figures = [&r] {
        return " time " + std::to_string(r.ms) + " nodes " + std::to_string(r.nodes) + " nps " +
               std::to_string(r.ms > 0 ? r.nodes * 1000 / r.ms : r.nodes * 1000) + " hashfull " +
               std::to_string(r.hashPermille);
    };
    if (r.kind == ThinkingRecord::Kind::Progress) {
        std::string line = "info depth " + std::to_string(r.depth) + " seldepth " + std::to_string(r.seldepth) +
                           figures();
        if (!r.line.empty())
            line += " currmove " + r.line[0].toCoordinates() + " currmovenumber " + std::to_string(r.number);
        return line;
    }
    // A mate's distance by the search's mate search where it found one;
    // past its reach the line is often cut short, and the longer of the
    // line and the iteration's depth is the closer guess.
    int plies = std::max(static_cast<int>(r.line.size()), r.depth);
    if (r.mate != 0) plies = r.mate > 0 ? 2 * r.mate - 1 : -2 * r.mate;
    std::string line = "info depth " + std::to_string(r.depth);
    if (numbered) line += " multipv " + std::to_string(r.lineNumber);
    line += " score " + scoreText(r.value, plies);
    if (r.kind == ThinkingRecord::Kind::RootMove) line += " lowerbound";
    line += figures();
    if (!r.line.empty()) {
        line += " pv";
        for (const Move& m : r.line) {
            line.push_back(' ');
            line.append(m.toCoordinates());
        }
    }
    return line;
}

void UciZorv::finishSearch() {
    Move* m = engine.finish();
    searching = pondering = holding = false;
    deadline = -1;
    if (!m) {
        writeLine("bestmove 0000");
        return;
    }
    // The search has reported its last iteration (a finished or a cut one)
    // already; the move to ponder on is the second of the line it leaves.
    const std::vector<Move*> pv = engine.variation();
    const bool agrees = !pv.empty() && pv[0]->toCoordinates() == m->toCoordinates();
    std::string best = "bestmove " + m->toCoordinates();
    if (agrees && pv.size() > 1) best += " ponder " + pv[1]->toCoordinates();
    writeLine(best);
}
