// zorv-tool bench and search: the search on a fixed set of positions, and on one.

#include <chrono>
#include <ctime>
#include <climits>
#include <filesystem>
#include <iostream>

#include "BenchPositions.h"
#include "Commands.h"
#include "board/Position.h"
#include "core/Numbers.h"
#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "search/Zorv.h"

namespace {

constexpr int DEFAULT_DEPTH = 6;

// The search's settings for the tools: ./settings.ini when there is one, the
// defaults otherwise; never the book.
Settings toolSettings() {
    Settings s(std::filesystem::exists("./settings.ini") ? "./settings.ini" : "/dev/null");
    s.useBook = false;
    return s;
}

// One search of the driver on `cb`, with the given budget and deepest depth.
Move* searchWithDriver(Zorv& zorv, Chessboard& cb, int moveTime, int depth) {
    zorv.setBudget(moveTime, depth);
    zorv.setLastMove(cb.lastMove());
    zorv.set(&cb, Zorv::MAX_DEPTH);
    zorv.setTime(600000, 600000, 0, 0, 0);
    return zorv.runSearch();
}

// A count per second over `ms` milliseconds, a time under a millisecond counting as one.
int64_t perSecond(int64_t count, int64_t ms) { return count * 1000 / (ms > 0 ? ms : 1); }

}  // namespace

int benchCommand(const Args& args) {
    // bench [depth] [--lines N]: the depth of every search, and the root lines
    // (MultiPV) each iteration searches; one line is the signature's search.
    int depth = DEFAULT_DEPTH, lines = 1;
    bool ok = true, depthGiven = false;
    for (size_t i = 0; ok && i < args.size(); i++) {
        if (args[i] == "--lines") {
            ok = i + 1 < args.size() && parseInt(args[i + 1], lines) && lines >= 1 && lines <= Zorv::MAX_LINES;
            i++;
        } else {
            ok = !depthGiven && parseInt(args[i], depth) && depth >= 2 && depth <= Zorv::MAX_DEPTH;
            depthGiven = true;
        }
    }
    if (!ok) {
        std::cerr << "usage: zorv-tool bench [depth 2..20] [--lines 1.." << Zorv::MAX_LINES << "]" << std::endl;
        return 2;
    }
    // The defaults, whatever ./settings.ini says, so that the count is the same everywhere.
    Settings settings("/dev/null");
    settings.useBook = false;
    settings.postThinking = false;
    Zorv zorv(settings);
    zorv.setLines(lines);

    int64_t total = 0;
    int64_t once = 0;  // positions visited, a horizon node counted once
    int64_t ms = 0;
    int index = 0;
    std::unique_ptr<MoveTable> tables;
    for (const std::string& position : benchPositions()) {
        index++;
        // A new board per position, the move tables handed on from the last
        // one with their moves' scratch fields cleared: the count of a position
        // does not depend on the positions before it.
        Chessboard cb(tables ? std::move(tables) : std::make_unique<MoveTable>());
        std::string error;
        if (!setUpPosition(cb, position, error)) {
            std::cerr << "bench: position " << index << ": " << error << std::endl;
            return 1;
        }
        zorv.clearKillers();
        const auto start = std::chrono::steady_clock::now();
        searchWithDriver(zorv, cb, INT_MAX, depth);
        ms += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const int64_t n = zorv.ownNodes();
        total += n;
        once += zorv.positionsVisited();
        std::cout << "Position " << index << ": " << n << " nodes" << std::endl;
        tables = cb.releaseMoveTable();
    }
    std::cout << "Total time (ms): " << ms << std::endl;
    std::cout << "Nodes searched: " << total << std::endl;
    std::cout << "Nodes/second: " << perSecond(total, ms) << std::endl;
    // The count other engines print: a position handed from the main search to
    // the quiescence search is one position, not two.
    std::cout << "Positions visited: " << once << std::endl;
    std::cout << "Positions/second: " << perSecond(once, ms) << std::endl;
    return 0;
}

int searchCommand(const Args& args) {
    int depth = -1, moveTime = -1;
    bool ok = !args.empty();
    for (size_t i = 1; ok && i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            ok = false;
        else if (args[i] == "--depth")
            ok = parseInt(args[i + 1], depth) && depth >= 2 && depth <= Zorv::MAX_DEPTH;
        else if (args[i] == "--movetime")
            ok = parseInt(args[i + 1], moveTime) && moveTime >= 0;
        else
            ok = false;
    }
    if (!ok) {
        std::cerr << "usage: zorv-tool search \"<position>\" [--depth 2..20] [--movetime MS]" << std::endl;
        return 2;
    }
    if (depth < 0) depth = moveTime >= 0 ? Zorv::MAX_DEPTH : 8;
    if (moveTime < 0) moveTime = INT_MAX;

    Engine engine(toolSettings());
    std::string error;
    if (!engine.setPosition(args[0], error)) {
        std::cerr << "search: " << error << std::endl;
        return 2;
    }
    Chessboard& cb = EngineAccess::board(engine);
    if (cb.legalMoves().empty()) {
        std::cerr << "search: no legal move in this position" << std::endl;
        return 2;
    }
    Zorv& zorv = EngineAccess::search(engine);
    zorv.setPost(true);
    zorv.setLastMove(cb.lastMove());
    Engine::Limits limits;
    limits.myTime = limits.opponentTime = 600000;
    limits.moveTime = moveTime;
    limits.depth = depth;
    const auto start = std::chrono::steady_clock::now();
    Move* m = engine.think(limits);
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "bestmove " << m->toCoordinates() << std::endl;
    // As the bench counts them (a horizon node is one position, not two), on
    // standard error: the move stays the last line of the output.
    const int64_t once = zorv.positionsVisited();
    std::cerr << "Positions visited: " << once << std::endl;
    std::cerr << "Positions/second: " << perSecond(once, ms) << std::endl;
    return 0;
}

int threadsBenchCommand(const Args& args) {
    int threads = 1, moveTime = -1, depth = -1, hash = Settings::DEFAULT_HASHSIZE;
    bool ok = true;
    for (size_t i = 0; ok && i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            ok = false;
        else if (args[i] == "--threads")
            ok = parseInt(args[i + 1], threads) && threads >= 1 && threads <= Settings::MAX_THREADS;
        else if (args[i] == "--movetime")
            ok = parseInt(args[i + 1], moveTime) && moveTime >= 0;
        else if (args[i] == "--depth")
            ok = parseInt(args[i + 1], depth) && depth >= 2 && depth <= Zorv::MAX_DEPTH;
        else if (args[i] == "--hash")
            ok = parseInt(args[i + 1], hash) && hash > 0;
        else
            ok = false;
    }
    if (!ok || (moveTime < 0) == (depth < 0)) {
        std::cerr << "usage: zorv-tool threads-bench [--threads N] (--movetime MS | --depth D) [--hash N]" << std::endl;
        return 2;
    }
    // The defaults, as in bench, with the threads asked for.
    Settings settings("/dev/null");
    settings.useBook = false;
    settings.postThinking = false;
    settings.hashsize = hash;
    Engine engine(settings);
    engine.setThreads(threads);
    EngineAccess::search(engine).setPost(false);
    Engine::Limits limits;
    limits.myTime = limits.opponentTime = 600000;
    limits.moveTime = moveTime >= 0 ? moveTime : INT_MAX;
    limits.depth = depth >= 0 ? depth : Zorv::MAX_DEPTH;

    int64_t total = 0, ms = 0;
    int index = 0;
    const std::clock_t cpuStart = std::clock();  // the process's processor time, all threads
    for (const std::string& position : benchPositions()) {
        index++;
        std::string error;
        if (!engine.setPosition(position, error)) {
            std::cerr << "threads-bench: position " << index << ": " << error << std::endl;
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        engine.think(limits);
        const int64_t t =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const int64_t n = EngineAccess::search(engine).searchedNodes();
        ms += t;
        total += n;
        std::cout << "Position " << index << ": " << n << " nodes " << t << " ms depth "
                  << EngineAccess::search(engine).depth() << std::endl;
    }
    const int64_t cpuMs = static_cast<int64_t>(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    std::cout << "Threads: " << threads << std::endl;
    std::cout << "Total time (ms): " << ms << std::endl;
    std::cout << "Processor time (ms): " << cpuMs << std::endl;
    std::cout << "Nodes/processor second: " << perSecond(total, cpuMs) << std::endl;
    std::cout << "Nodes searched: " << total << std::endl;
    std::cout << "Nodes/second: " << perSecond(total, ms) << std::endl;
    return 0;
}
