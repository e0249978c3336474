// Engine: the game, the thinking thread, pondering and the tables. Declared in engine/Engine.h.

#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <iostream>
#include <sstream>

#include "board/Position.h"
#include "engine/Strength.h"

namespace {

// The time between two progress records of a running iteration.
constexpr int PROGRESS_MS = 1000;

}  // namespace

Engine::Engine() : Engine(Settings()) {}

Engine::Engine(const Settings& settings)
    : conf(settings),
      bookRandom(BookRandom::seedFor(conf.bookSeed)),
      searchTables(conf),
      zorv(std::make_unique<Zorv>(conf, searchTables)),
      helpers(conf, searchTables) {
    zorv->bookRandom = &bookRandom;
    baseMoves = cb.moveList().size();
    setThreads(conf.threads);
    strengthRng.seed(conf.strengthSeed != 0 ? conf.strengthSeed : std::random_device{}());
    zorv->listener = [this](const ThinkingRecord& r) { deliver(r); };
}

void Engine::setListener(std::function<void(const ThinkingRecord&)> listener) {
    std::lock_guard<std::mutex> hold(reportMutex);
    frontListener = std::move(listener);
}

void Engine::deliver(const ThinkingRecord& r) {
    if (muted) return;
    std::lock_guard<std::mutex> hold(reportMutex);
    if (muted) return;
    // A limited level searches more lines than the front end asked to see.
    if (r.kind == ThinkingRecord::Kind::Iteration && r.lineNumber > reportedLines) return;
    if (frontListener)
        frontListener(r);
    else if (r.kind != ThinkingRecord::Kind::Progress)
        std::cout << Zorv::lineText(r) << std::endl;
}

void Engine::mute() {
    muted = true;
    // Waits for a line on its way to the front end.
    std::lock_guard<std::mutex> hold(reportMutex);
}

void Engine::drop() {
    mute();
    stop();
}

void Engine::forgetGame() {
    zorv->forgetGame();
    helpers.forgetGame();
}

void Engine::setThreads(int n) {
    n = n < 1 ? 1 : (n > Settings::MAX_THREADS ? Settings::MAX_THREADS : n);
    if (n == threads() || thinking()) return;
    // A dropped helper's moves must not stay reachable from the table.
    if (n < threads()) searchTables.table->clear();
    helpers.resize(n - 1);
    zorv->helpers = n > 1 ? &helpers : nullptr;
    zorv->shared = n > 1 ? &helpers.table() : nullptr;
    conf.threads = n;
}

Engine::~Engine() {
    if (worker.joinable()) {
        stop();
        worker.join();
    }
    endPonder();
}

void Engine::newGame() {
    cb.reset();
    base = "startpos";
    baseMoves = cb.moveList().size();
    forgetGame();
}

bool Engine::setPosition(const std::string& text, std::string& error) {
    std::string before = base;
    std::vector<std::string> playedMoves;
    for (size_t i = baseMoves; i < cb.moveList().size(); i++) playedMoves.push_back(cb.moveList()[i]->toCoordinates());
    if (!playedMoves.empty()) {
        before += " moves";
        for (const std::string& m : playedMoves) before += " " + m;
    }
    if (!setUpPosition(cb, text, error)) {
        std::string ignored;
        setUpPosition(cb, before, ignored);
        return false;
    }
    // The game starts at the position before the text's moves: they are its own.
    std::istringstream words(text);
    std::string w, newBase;
    while (words >> w && w != "moves") {
        if (!newBase.empty()) newBase.push_back(' ');
        newBase.append(w);
    }
    std::vector<std::string> moves;
    while (words >> w) moves.push_back(w);
    // The game goes on when the position starts where it did and the moves
    // played so far are the first of its moves (a front end that sends the
    // whole game before every search).
    bool continues = newBase == base && playedMoves.size() <= moves.size();
    for (size_t i = 0; continues && i < playedMoves.size(); i++) continues = playedMoves[i] == moves[i];
    base = newBase;
    baseMoves = cb.moveList().size() - moves.size();
    if (!continues) forgetGame();
    return true;
}

Move* Engine::findMove(const std::string& text) { return ::findMove(cb, text); }

void Engine::play(Move* m) { cb.doMove(m); }

bool Engine::takeBack() {
    if (cb.moveList().size() <= baseMoves) return false;
    cb.undoMove();
    return true;
}

void Engine::prepare(const Limits& limits) {
    // A limited strength searches alone, within its level's budget.
    limited = conf.limitStrength && conf.elo < Settings::FULL_ELO;
    const StrengthLevel level = StrengthLevel::forElo(conf.elo);
    const bool alone = limited || helpers.count() == 0;
    zorv->helpers = alone ? nullptr : &helpers;
    zorv->shared = alone ? nullptr : &helpers.table();
    if (!alone) {
        std::vector<std::string> moves;
        for (size_t i = baseMoves; i < cb.moveList().size(); i++) moves.push_back(cb.moveList()[i]->toCoordinates());
        helpers.sync(base, moves, cb.getHashKey());
    }
    zorv->set(&cb, Zorv::MAX_DEPTH);
    zorv->setTime(limits.myTime, limits.opponentTime, limits.moves, limits.base, limits.inc);
    zorv->fixedMoveTime = limits.moveTime;
    zorv->depthLimit = limits.depth;
    zorv->movesLeftInPeriod = limits.movesLeft;
    zorv->nodeLimit = limits.nodes;
    zorv->bookAllowed = limits.book;
    zorv->lines = std::clamp(limits.lines, 1, Zorv::MAX_LINES);
    reportedLines = zorv->lines;
    marginOfChoice = level.margin;
    if (limited) {
        zorv->nodeLimit = std::min(limits.nodes, level.nodes);
        zorv->lines = std::max(zorv->lines, level.lines);
    }
    zorv->rootMoves.clear();
    for (const std::string& text : limits.rootMoves)
        if (Move* m = findMove(text)) zorv->rootMoves.push_back(m);
    zorv->rootMove = nullptr;
    {
        // A new think is heard again; progress lines only for a front end
        // that listens (a second apart).
        std::lock_guard<std::mutex> hold(reportMutex);
        muted = false;
        zorv->progressPeriod = frontListener ? PROGRESS_MS : 0;
    }
    if (limits.lastMoveLeadsToRoot) zorv->currmove = cb.lastMove();
}

int Engine::clockBudget(const Limits& limits) const {
    return Zorv::budget(cb.positionNumber(), zorv->getEval(), limits.myTime, limits.opponentTime, limits.moves,
                        limits.base, limits.inc, limits.movesLeft);
}

void Engine::resizeTable(int size) { resizeTable(size, std::cout); }

void Engine::resizeTable(int size, std::ostream& out) {
    searchTables.resize(size, out);
    // The helpers pick the new table up when they next start (SearchThreads::begin).
    zorv->useTables();
}

void Engine::clearTable() {
    zorv->htable64->clear();
    zorv->htable64->resetPool();
}

bool Engine::loadBook(const std::string& path, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Book> b = Book::load(path, out, err);
    if (!b) return false;
    searchTables.book = std::move(b);
    conf.book = path;
    zorv->useTables();
    return true;
}

bool Engine::useBook(bool on, std::ostream& out, std::ostream& err) {
    if (on && !searchTables.book && !loadBook(conf.book, out, err)) return false;
    conf.useBook = on;
    applySettings();
    return true;
}

void Engine::configure(const Settings& settings) {
    const int hashsize = conf.hashsize, threadCount = conf.threads;
    const std::string book = conf.book;
    const bool useBook = conf.useBook;
    conf = settings;
    conf.hashsize = hashsize;
    conf.threads = threadCount;
    conf.book = book;
    conf.useBook = useBook;
    applySettings();
}

void Engine::applySettings() {
    *zorv->confStore = conf;
    zorv->contempt = zorv->contemptBase = conf.contempt;
}

void Engine::start(const Limits& limits) {
    prepare(limits);
    failed = false;
    worker = std::thread([this] {
        try {
            zorv->run();
        } catch (const std::exception& e) {
            failure = e.what();
            failed = true;
        } catch (...) {
            failure = "unexpected failure";
            failed = true;
        }
        zorv->done = true;
    });
}

Move* Engine::finish() {
    zorv->stop = true;
    if (ponderSearch && !ponderClock.joinable()) ponderAbort = true;  // still without a clock
    worker.join();
    endPonder();
    if (failed) throw BoardError("the search could not go on: " + failure);
    return chosenMove();
}

Move* Engine::chosenMove() {
    // Play the board's own move object: the search may hand over a copy, and
    // the board's history must keep a move that lives as long as the game.
    const std::vector<Move*> legal = cb.legalMoves();
    if (legal.empty()) return nullptr;
    const Move* best = zorv->bestSoFar;
    // A limited level plays one of the lines near the best.
    if (limited && !zorv->rootLines.empty())
        if (const Move* chosen = chooseLine(zorv->rootLines, marginOfChoice, strengthRng)) best = chosen;
    if (best && cb.isLegalMove(best)) {
        for (Move* candidate : legal)
            if (candidate == best) return candidate;
        for (Move* candidate : legal)
            if (candidate->orow == best->orow && candidate->ocol == best->ocol && candidate->drow == best->drow &&
                candidate->dcol == best->dcol && (!candidate->promote || candidate->promotion == best->promotion))
                return candidate;
    }
    return legal[0];
}

std::vector<Move*> Engine::variation() {
    std::vector<Move*> line;
    for (Move* m : zorv->bestline()) {
        if (!m) break;
        line.push_back(m);
    }
    return line;
}

Move* Engine::think(const Limits& limits) {
    prepare(limits);
    zorv->run();
    zorv->done = true;
    return chosenMove();
}

Engine::Result Engine::result() {
    const int mate = cb.checkMate();
    if (mate == 1) return cb.whiteToMove() ? Result::BlackMates : Result::WhiteMates;
    if (mate == 2) return Result::Stalemate;
    if (cb.isDrawByRepetition()) return Result::Repetition;
    if (cb.isDrawByInsufMat()) return Result::InsufficientMaterial;
    if (cb.isDrawByFiftyMoves()) return Result::FiftyMoves;
    return Result::Ongoing;
}

bool Engine::ponder(const std::string& expected, Limits limits) {
    if (thinking()) return false;
    Move* m = findMove(expected);
    if (!m) return false;
    const float lastEval = zorv->getEval();
    cb.doMove(m);
    // Read now: once the search runs, the board is the search's.
    ponderPosition = cb.positionNumber();
    ponderAbort = false;
    ponderSearch = true;
    zorv->abortFlag = &ponderAbort;
    // The game's clocks as they stand (the contempt is set from them as for
    // any search of the engine's move), but no budget: the hit, a miss or
    // stop() ends it.
    limits.moveTime = INT_MAX;
    limits.nodes = INT64_MAX;
    try {
        start(limits);
    } catch (...) {
        zorv->abortFlag = nullptr;
        ponderSearch = false;
        cb.undoMove();
        throw;
    }
    ponderEval = lastEval;
    return true;
}

void Engine::ponderHit(const Limits& limits) {
    if (!pondering()) return;
    // The budget of a search started now on this position; the search's own
    // stopwatch started when pondering did, so the flag is set by a clock of
    // this hit's own.
    const int ms = limits.moveTime >= 0 ? limits.moveTime
                                        : Zorv::budget(ponderPosition, ponderEval, limits.myTime, limits.opponentTime,
                                                       limits.moves, limits.base, limits.inc);
    {
        std::lock_guard<std::mutex> hold(clockMutex);
        clockCancelled = false;
    }
    ponderClock = std::thread([this, ms] {
        std::unique_lock<std::mutex> hold(clockMutex);
        if (!clockWake.wait_for(hold, std::chrono::milliseconds(ms > 0 ? ms : 0), [this] { return clockCancelled; }))
            ponderAbort = true;
    });
}

void Engine::ponderMiss() {
    if (!ponderSearch) return;
    mute();
    ponderAbort = true;
    if (worker.joinable()) worker.join();
    endPonder();
    cb.undoMove();
}

void Engine::endPonder() {
    if (ponderClock.joinable()) {
        {
            std::lock_guard<std::mutex> hold(clockMutex);
            clockCancelled = true;
        }
        clockWake.notify_all();
        ponderClock.join();
    }
    if (ponderSearch) {
        zorv->abortFlag = nullptr;
        ponderSearch = false;
    }
}
