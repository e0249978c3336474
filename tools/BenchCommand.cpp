// zorv-tool bench and search: the search on a fixed set of positions, and on one.

#include <chrono>
#include <ctime>
#include <climits>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "board/Position.h"
#include "core/Numbers.h"
#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "search/Zorv.h"

namespace {

// Openings, middlegames with tactics, endgames and pawn endings.
const char* const BENCH_POSITIONS[] = {
    "startpos",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
    "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQ - 5 6",
    "r1bq1rk1/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 8",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 11",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r2q1rk1/ppp2ppp/2n1bn2/2bpp3/4P3/2PP1NP1/PP1N1PBP/R1BQ1RK1 w - - 0 8",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 6",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2",
    "4r1k1/pp3ppp/8/3q4/8/1P3Q2/P4PPP/4R1K1 w - - 0 25",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 30",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 40",
    "8/5pk1/6p1/7p/7P/6P1/r4PK1/1R6 w - - 0 45",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 60",
    "8/8/8/3k3r/8/8/1Q6/K7 w - - 0 60",
    "8/5k2/3b4/8/8/3K4/2B2P2/8 w - - 0 50",
    "8/8/4k3/8/1p6/1P6/5N2/4K3 w - - 0 50",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 50",
    "8/8/8/4k3/8/8/4PK2/8 w - - 0 50",
    "6k1/8/6K1/6P1/8/8/8/8 w - - 0 60",
    "8/1p6/8/8/8/8/6P1/k6K w - - 0 50",
    "8/pp3k2/8/2PP4/8/8/5KPP/8 w - - 0 40",
    "8/8/1p1k4/1P6/P2K4/8/8/8 b - - 0 50",
};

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
    zorv.fixedMoveTime = moveTime;
    zorv.depthLimit = depth;
    zorv.currmove = cb.movelist.empty() ? nullptr : cb.movelist.back();
    zorv.set(&cb, Zorv::MAX_DEPTH);
    zorv.setTime(600000, 600000, 0, 0, 0);
    return zorv.getMove(&cb, zorv.zorvsTime, zorv.oppTime);
}

// A count per second over `ms` milliseconds, a time under a millisecond counting as one.
int64_t perSecond(int64_t count, int64_t ms) { return count * 1000 / (ms > 0 ? ms : 1); }

}  // namespace

int benchCommand(const Args& args) {
    int depth = DEFAULT_DEPTH;
    if (args.size() > 1 || (args.size() == 1 && (!parseInt(args[0], depth) || depth < 2 ||
                                                 depth > Zorv::MAX_DEPTH))) {
        std::cerr << "usage: zorv-tool bench [depth 2..20]" << std::endl;
        return 2;
    }
    // The defaults, whatever ./settings.ini says, so that the count is the same everywhere.
    Settings settings("/dev/null");
    settings.useBook = false;
    settings.postThinking = false;
    Zorv zorv(settings);

    int64_t total = 0;
    int64_t once = 0;  // positions visited, a horizon node counted once
    int64_t ms = 0;
    int index = 0;
    std::unique_ptr<MoveTable> tables;
    for (const char* position : BENCH_POSITIONS) {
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
        zorv.killermoves.clear();
        const auto start = std::chrono::steady_clock::now();
        searchWithDriver(zorv, cb, INT_MAX, depth);
        ms += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
        const int64_t n = zorv.nodes + zorv.qnodes;
        total += n;
        once += n - zorv.horizonNodes;
        std::cout << "Position " << index << ": " << n << " nodes" << std::endl;
        tables = std::move(cb.movetable);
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
        if (i + 1 >= args.size()) ok = false;
        else if (args[i] == "--depth") ok = parseInt(args[i + 1], depth) && depth >= 2 && depth <= Zorv::MAX_DEPTH;
        else if (args[i] == "--movetime") ok = parseInt(args[i + 1], moveTime) && moveTime >= 0;
        else ok = false;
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
    zorv.currmove = cb.movelist.empty() ? nullptr : cb.movelist.back();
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
    const int64_t once = zorv.nodes + zorv.qnodes - zorv.horizonNodes;
    std::cerr << "Positions visited: " << once << std::endl;
    std::cerr << "Positions/second: " << perSecond(once, ms) << std::endl;
    return 0;
}

int threadsBenchCommand(const Args& args) {
    int threads = 1, moveTime = -1, depth = -1, hash = Settings::DEFAULT_HASHSIZE;
    bool ok = true;
    for (size_t i = 0; ok && i < args.size(); i += 2) {
        if (i + 1 >= args.size()) ok = false;
        else if (args[i] == "--threads") ok = parseInt(args[i + 1], threads) && threads >= 1 && threads <= Settings::MAX_THREADS;
        else if (args[i] == "--movetime") ok = parseInt(args[i + 1], moveTime) && moveTime >= 0;
        else if (args[i] == "--depth") ok = parseInt(args[i + 1], depth) && depth >= 2 && depth <= Zorv::MAX_DEPTH;
        else if (args[i] == "--hash") ok = parseInt(args[i + 1], hash) && hash > 0;
        else ok = false;
    }
    if (!ok || (moveTime < 0) == (depth < 0)) {
        std::cerr << "usage: zorv-tool threads-bench [--threads N] (--movetime MS | --depth D) [--hash N]"
                  << std::endl;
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
    for (const char* position : BENCH_POSITIONS) {
        index++;
        std::string error;
        if (!engine.setPosition(position, error)) {
            std::cerr << "threads-bench: position " << index << ": " << error << std::endl;
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        engine.think(limits);
        const int64_t t = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start).count();
        const int64_t n = EngineAccess::search(engine).searchedNodes();
        ms += t;
        total += n;
        std::cout << "Position " << index << ": " << n << " nodes " << t << " ms depth "
                  << EngineAccess::search(engine).comdepth << std::endl;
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
