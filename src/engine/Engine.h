#pragma once
// The engine: one object that owns the settings, the search tables (the
// transposition table and the opening book), the game's board, the search and
// its helper threads. It is the front ends' one door: a new game, a position
// from a FEN or a move list, a move played or taken back, thinking under
// limits on a thread of its own, stopping or dropping it, pondering and
// analysis, and the state of the game. Its thinking reaches the front end as
// read-only records (ThinkingRecord) through one listener; the front ends read
// the board and the settings, and change them only through the operations here.

#include <atomic>
#include <climits>
#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <cstdint>
#include <mutex>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/Chessboard.h"
#include "core/Settings.h"
#include "engine/SearchThreads.h"
#include "search/SearchTables.h"
#include "search/ThinkingRecord.h"
#include "search/Zorv.h"

// The limits of one think. The clock values are the engine's budget
// inputs: its own and the opponent's remaining time, moves per period
// (0: the whole game), the period's time and the increment, all in ms.
struct ThinkLimits {
    int myTime = 0, opponentTime = 0;
    int moves = 0, base = 0, inc = 0;
    int moveTime = -1;            // a fixed budget in ms instead of the clock's (negative: none)
    int depth = Zorv::MAX_DEPTH;  // deepest iteration (at most Zorv::DEPTH_CEILING)
    int movesLeft = -1;           // moves left in the period when the front end knows them
    int64_t nodes = INT64_MAX;    // node budget
    bool book = true;             // whether the book may answer (when it is on)
    // The game's last move as the move that led to the root (a front end that
    // hands over whole positions); otherwise the search keeps its own.
    bool lastMoveLeadsToRoot = false;
    // Analysis: the root lines to search and report (MultiPV; the first is
    // played), and the root moves to choose from (coordinate texts; empty,
    // or none of them legal: every move).
    int lines = 1;
    std::vector<std::string> rootMoves;
};

class Engine {
public:
    using Limits = ThinkLimits;

    // How the game stands by the rules the engine announces.
    enum class Result { Ongoing, WhiteMates, BlackMates, Stalemate, Repetition, InsufficientMaterial, FiftyMoves };

    // Created in this order, each writing its own start-up lines: the settings
    // (from ./settings.ini, or the ones given), the search tables, the board
    // (its move tables), then the search.
    Engine();
    explicit Engine(const Settings& settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // What the front ends read: the settings in use and the game's board.
    const Settings& settings() const { return conf; }
    const Chessboard& board() const { return cb; }

    // The start position, a new game: the search's carried state (killers,
    // contempt, the last evaluation) is forgotten with the old game.
    void newGame();
    // A position as a FEN or "startpos", either followed by "moves m1 m2 ..."
    // in coordinates (the moves are played, so the game history is real).
    // False with `error` set when the text is not a position; the board then
    // keeps the game it had. A position that does not continue the game (its
    // start differs, or the game's moves are not the first of its moves) is
    // a new game for the search: the engine is then as a fresh one set up so.
    bool setPosition(const std::string& text, std::string& error);
    // The legal move with this coordinate text (e2e4, e7e8q, castling e1g1), or null.
    Move* findMove(const std::string& text);
    std::vector<Move*> legalMoves() { return cb.legalMoves(); }
    void play(Move* m);
    // Takes back the last move, unless the game is at its starting position.
    bool takeBack();

    // Where the thinking goes: each line's record, on the search thread, to
    // `listener` (one at a time; none after a drop). Unset, the lines are the
    // search's own text on standard output. setPost turns the lines on and off.
    void setListener(std::function<void(const ThinkingRecord&)> listener);
    void setPost(bool on) { zorv->setPost(on); }
    bool posting() const { return zorv->postThinking; }

    // Thinking on a thread of its own. start() hands the board to the search;
    // the board must not be touched until finish() returns. stop() asks the
    // search to end now; finish() waits for it and returns the move to play,
    // the board's own object (the first legal move when the search found
    // none), or null when there is no legal move. A failure of the search
    // thread (a broken move table, memory) is thrown by finish().
    void start(const Limits& limits);
    bool thinking() const { return worker.joinable(); }
    bool done() const { return zorv->done; }
    void stop() {
        zorv->stop = true;
        if (ponderSearch) ponderAbort = true;  // a pondering search has no clock to end it
    }
    // Ends a running think now, at the next move of any node past the first
    // iteration.
    void halt() { zorv->halt = true; }
    // Stops a running think whose result no longer matters (the game or
    // position changed): from the return on, none of its lines reaches the
    // listener. finish() still has to be called.
    void drop();
    // The clock's budget in ms for a think under `limits` from the board's
    // position; only while not thinking.
    int clockBudget(const Limits& limits) const;
    Move* finish();
    // The same on the calling thread.
    Move* think(const Limits& limits);
    float evaluation() const { return zorv->getEval(); }
    // The variation the last search left from the board's position, as the
    // board's own moves (empty after a book move); only while not thinking.
    std::vector<Move*> variation();

    Result result();

    // Changes between thinks. A table of `size` positions (the rules of
    // SearchTables::resize), the search working with it from then on.
    void resizeTable(int size);
    void resizeTable(int size, std::ostream& out);  // its error line to `out`
    void clearTable();
    // The book of `path` (its loading lines written to `out`, the reasons to
    // `err`); false, keeping the book in use, when it cannot be read.
    bool loadBook(const std::string& path, std::ostream& out, std::ostream& err);
    // Whether the search plays from the book; turning it on loads the book of
    // settings().book when none is loaded yet (false when that fails: the
    // book then stays off).
    bool useBook(bool on, std::ostream& out, std::ostream& err);
    // New settings for the search (contempt, pruning switches, resignation,
    // the values' sign, ...); the table size, the book file and the thread
    // count change only through their own operations.
    void configure(const Settings& settings);
    // Positions of a transposition table that fits in `megabytes` MB (at
    // least one bucket's worth; a size past the int range is clamped).
    static int tablePositionsFor(int64_t megabytes);

    // Pondering: ponder() plays the expected reply (coordinate text) on the
    // board and searches the position after it on the thinking thread with no
    // budget (false, with nothing done, when the move is not legal here or a
    // search runs). `limits` are the game's clocks as they stand (they set the
    // contempt, as for the search of the engine's move) and the front end's
    // fixed depth, which ends the pondering search by itself once reached (its
    // move then waits for the hit); their budgets are not used. Then either
    // ponderHit(): the opponent played it, and the running search goes on
    // under the clock of `limits` from now on (the time already spent is a
    // gift), ended by finish() as after start(); or ponderMiss(): another move
    // came, the search is stopped and the expected move taken back, so the
    // board is the position before it again. stop() and finish() end a
    // pondering search at once (finish() then returns its move with the
    // expected move still on the board).
    bool ponder(const std::string& expected, Limits limits = Limits());
    void ponderHit(const Limits& limits);
    void ponderMiss();
    bool pondering() const { return ponderSearch && !ponderClock.joinable(); }

    // Search threads: the main search and n - 1 helpers sharing its table
    // (n from 1 to Settings::MAX_THREADS, clamped); ignored while thinking. With
    // one thread the search is exactly the lone search. The settings' threads
    // value is the starting count.
    void setThreads(int n);
    int threads() const { return helpers.count() + 1; }

private:
    friend struct EngineAccess;  // tools and tests: the parts behind the door
    void applySettings();
    // A new game for the search: what it carries from one search to the next is dropped.
    void forgetGame();
    // The listener's gate: a dropped search's lines stop here.
    void deliver(const ThinkingRecord& r);
    void mute();  // closes the gate: no line of the running think gets through
    std::mutex reportMutex;
    std::function<void(const ThinkingRecord&)> frontListener;
    // Set before the gate's lock is taken: a search that reports faster than
    // the front end writes would otherwise keep the lock from the dropping thread.
    std::atomic<bool> muted{false};
    int reportedLines = 1;  // the root lines the front end asked for
    // A limited strength (settings limitStrength and elo): set up with each
    // think; the draw among its lines comes from the engine's own generator.
    bool limited = false;
    float marginOfChoice = 0.0f;
    std::mt19937 strengthRng;

    void prepare(const Limits& limits);
    Move* chosenMove();

    Settings conf;
    // The draws of the book's choice among its moves (settings bookSeed),
    // handed to the main search.
    BookRandom bookRandom;
    SearchTables searchTables;
    Chessboard cb;
    std::unique_ptr<Zorv> zorv;
    SearchThreads helpers;
    std::thread worker;
    std::atomic<bool> failed{false};
    // Pondering: the flag that ends the search (the search's abort flag while
    // pondering), and after a hit the thread that sets it when the budget is spent.
    bool ponderSearch = false;
    std::atomic<bool> ponderAbort{false};
    std::thread ponderClock;
    std::mutex clockMutex;
    std::condition_variable clockWake;
    bool clockCancelled = false;
    float ponderEval = 0.0f;     // the evaluation before pondering, for the budget after a hit
    int64_t ponderPosition = 0;  // the pondered position's number, for the same budget
    void endPonder();
    std::string failure;
    // The text the game was set up from and the length of the board's move
    // list then: the moves since are the game's own.
    std::string base = "startpos";
    size_t baseMoves = 0;
};
