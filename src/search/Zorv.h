#pragma once
// Zorv: the search. One object searches one board at a time: the driver's
// iterative deepening, the alpha-beta and quiescence searches, the move
// ordering and the thinking lines. The transposition table (with its count of
// entries handed out) and the opening book are the search's tables
// (SearchTables); an object owns its own or works with tables it is handed,
// which several searches may share.

#include <atomic>
#include <functional>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "book/BookRandom.h"
#include "core/Settings.h"
#include "core/Timer.h"
#include "eval/Evaluation.h"
#include "keys/Hashtable64.h"
#include "search/HashValue.h"
#include "search/History.h"
#include "search/KillerMoves.h"
#include "search/MoveOrder.h"
#include "search/PositionTable.h"
#include "search/SearchTables.h"
#include "search/SharedTable.h"
#include "search/ThinkingRecord.h"

// What a node of the alpha-beta search (Zorv::abe) knows of the line above
// it: the node before it was in check, it lies inside a null-move search, the
// move into it was the null move. A root search has none of them.
struct NodeOptions {
    bool parentInCheck = false;
    bool inNullSearch = false;
    bool afterNullMove = false;
};

class Zorv {
    // The engine owns its searches: it sets them up for each think and reads
    // their results. Nothing else reaches the state below.
    friend class Engine;
    friend class SearchThreads;
    friend struct EngineAccess;  // the engine's tools and tests

public:
    // A node count: written by its own search's thread only, and read by
    // others while that search runs (the main search adds up its helpers').
    class NodeCount {
    public:
        NodeCount() = default;
        NodeCount(const NodeCount& o) : n(o.get()) {}
        NodeCount& operator=(const NodeCount& o) { return *this = o.get(); }
        NodeCount& operator=(int64_t v) {
            n.store(v, std::memory_order_relaxed);
            return *this;
        }
        void operator++(int) { n.store(get() + 1, std::memory_order_relaxed); }
        int64_t get() const { return n.load(std::memory_order_relaxed); }
        operator int64_t() const { return get(); }

    private:
        std::atomic<int64_t> n{0};
    };

    // Searches that run beside this one on the same root and table while it
    // searches (the engine's search threads). begin() is called once the table
    // and the history are emptied, end() before the move is handed over;
    // nodes() is their count so far.
    struct Helpers {
        virtual ~Helpers() = default;
        virtual void begin(const Zorv& main) = 0;
        virtual void end() = 0;
        virtual int64_t nodes() const = 0;
    };

protected:
    // The search board, handed over by set(); the search makes and takes back
    // its moves on it and leaves it as it found it.
    Chessboard* cb = nullptr;

    // ---- evaluation ----
    // The evaluation of the search board, with the castling score and root
    // side of the line being searched.
    Evaluation ev;
    float castle = 0.0f;
    bool topcaller = false;
    float evaluation() {
        ev.cb = cb;
        ev.castle = castle;
        ev.topcaller = topcaller;
        return ev.evaluation();
    }

public:
    static int pieceVal(char16_t piece) { return Evaluation::pieceVal(piece); }

    // ---- search (search/) --------------------------------------------------
    // Mate score and root window: the largest finite float (not <cmath>'s
    // INFINITY, which is infinite).
    static constexpr float INFINITE_SCORE = 3.4028235E38f;
    static constexpr float NOHASH = 9999.0f;  // probeHash: no usable entry
    static constexpr int nullmoveReduction = 2;
    static constexpr float NULL_WINDOW = 0.001f;
    // Rows of the per-ply stores. A node whose ply index would reach the rows
    // in use is scored as a horizon node: its static evaluation, bounded by
    // the window. Iterations up to MAX_DEPTH use ROWS of them; deeper ones
    // (analysis, a deep fixed depth) twice their depth, up to ALL_ROWS.
    static constexpr int ROWS = 40;
    static constexpr int ROW_MOVES = 300;      // moves of a row, plus a terminator
    static constexpr int MAX_DEPTH = 20;       // the driver's deepest iteration unless told otherwise
    static constexpr int DEPTH_CEILING = 128;  // the deepest iteration any limit may ask for
    static constexpr int ALL_ROWS = 2 * DEPTH_CEILING;
    static constexpr int rowsFor(int iteration) {
        return iteration <= MAX_DEPTH ? ROWS : (2 * iteration < ALL_ROWS ? 2 * iteration : ALL_ROWS);
    }
    static constexpr int MAX_LINES = 32;  // the most root lines a search reports (MultiPV)

    // A search with tables of its own, made from the settings (the table's
    // error line and the book's loading line are written here).
    explicit Zorv(const Settings& settings);
    // A search working with `tables`, which must outlive it.
    Zorv(const Settings& settings, SearchTables& tables);
    Zorv(const Zorv&) = delete;
    Zorv& operator=(const Zorv&) = delete;

    // Back to the values of a new object (counters, flags, clock, moves,
    // killers, history, table); the table and the settings are kept.
    void resetState();
    // A new game: what a search carries over to the next (the killers, the
    // move that led to the root, the last evaluation, the clock's contempt)
    // back to a new object's.
    void forgetGame();

    // ---- driver (search/Driver.cpp) ----
    void set(Chessboard* board, int depth);  // clears stop and done
    void setTime(int myTime, int opponentTime, int moves, int base, int inc);
    void setPost(bool post) { postThinking = post; }
    float getEval() const { return poseval; }
    void run();                                                    // the search thread's body
    Move* runSearch() { return getMove(cb, zorvsTime, oppTime); }  // run() with its move
    // Set-up for the tools that drive a search themselves (the engine sets
    // these for each think): a fixed budget in ms (negative: the clock's) and
    // the deepest iteration, the move that led to the root, the root lines,
    // and the killers emptied between unrelated positions.
    void setBudget(int moveTimeMs, int deepest) {
        fixedMoveTime = moveTimeMs;
        depthLimit = deepest;
    }
    void setLastMove(Move* m) { currmove = m; }
    void setLines(int n) { lines = n; }
    void clearKillers() { killermoves.clear(); }
    // A helper's search beside `main` (whose set-up it copies) on its own
    // board, the same root position: iterations from depth 2 + deeper, with
    // no book, no clock and no stores at the root, until abortFlag is set or
    // the deepest iteration is done. After each iteration it goes on at
    // `deeper` plies beyond the main search's iteration when the main search
    // has gone past its own next one.
    void searchBeside(const Zorv& main, int deeper);
    bool aborted() const { return abortFlag && abortFlag->load(std::memory_order_relaxed); }
    // Nodes of this search and its helpers.
    int64_t searchedNodes() const { return nodes + qnodes + (helpers ? helpers->nodes() : 0); }
    // The search of the move, in its steps: the clock's contempt, counters and
    // budget, the root moves it may play, the book, a move needing no search
    // (null for mate or stalemate), an empty table, the iterations (a mate's
    // move, or null when they end otherwise), and the move handed over.
    Move* getMove(Chessboard* board, int myTime, int opponentTime);
    void setClockContempt(const Chessboard* board, int opponentTime);
    void startSearch(Chessboard* board, int myTime, int opponentTime);
    void chooseRootMoves();
    Move* bookMove();
    std::optional<Move*> moveWithoutSearch();
    void clearTables();
    Move* deepen();
    void keepCopyOf(const Move& m);  // a copy of the iteration's move as bestSoFar, which outlives the table
    Move* handOver();
    int getMaxTime(int myTime, int opponentTime);
    // The budget getMaxTime would set, without setting it.
    int clockBudget(int myTime, int opponentTime) const;
    // getMaxTime's budget for position number `movenr` (cb->positionNumber(),
    // which counts beyond a set-up's stored history) after an evaluation of
    // `poseval`, with the clock values of setTime and, when not negative, the
    // moves left before the time control; sets nothing.
    static int budget(int64_t movenr, float poseval, int myTime, int opponentTime, int time_moves, int time_base,
                      int time_inc, int movesLeftInPeriod = -1);
    // The opening book's answer for cb, or null (search/BookProbe.cpp).
    Move* probeBook();

    // ---- alpha-beta (search/AlphaBeta.cpp) and quiescence ----
    float abe(int depth, float alpha, float beta, int nominalDepth, float castleValue, NodeOptions options = {});
    float quiscentSearch(float alpha, float beta, int nominalDepth, int qdepth);
    bool isCheck() const { return cb->isCheck(); }

    // ---- transposition entries (search/TransTable.cpp) ----
    float probeHash(int depth, float alpha, float beta);
    void storeHash(float score, int depth, Move* move, int nodetype, Move* nextBestMove);
    // storeHash's steps: the entry already stored for `key` updated by the
    // replacement rule (false when there is none), and a new entry.
    bool updateEntry(int64_t key, float score, int depth, Move* move, int nodetype, Move* nextBestMove);
    void addEntry(int64_t key, float score, int depth, Move* move, int nodetype, Move* nextBestMove);
    // The entry of cb's position, or null; and probeHash's answer from it.
    // Asks for the table's memory of the position with `key` ahead of its
    // probe: the bucket, and with a shared table the bucket's lock too.
    // The bucket is asked for even when it is empty: the node stores into it.
    void prefetchEntry(int64_t key) const {
        const int h = htable64->hashFunction(key);
        if (shared) shared->prefetch(h);
        htable64->prefetchBucket(h);
    }
    const HashValue* entryOfPosition() const { return htable64->find(cb->getHashKey()); }
    float probeEntry(const HashValue* e, int depth, float alpha, float beta);
    // With a shared table: a copy of the entry of cb's position into `out`
    // (a whole one, though other searches store meanwhile), or null. Its moves may be another search's objects:
    // only their squares and letters may be read (sameMove).
    const HashValue* copyOfEntry(HashValue& out) const;
    // The move of `moves` that is `m` or has its squares, letters and kind
    // (the same move of another board's move table), or null.
    static Move* sameMove(const Move* m, Move* const moves[], int n);

    // ---- move ordering (search/Ordering.cpp) ----
    static const float sort[16];
    void templistSort(Move* moves[], int ply, int n);
    // The scoring of templistSort alone, with `entry` the position's table
    // entry (or null): writes each move's score and scores[k].
    void scoreMoves(Move* moves[], int ply, int n, float scores[], const HashValue* entry);
    // The same with the table's moves given (null for none) and the check
    // flags read from checks[k] instead of the moves (when checks is not null).
    void scoreMovesWith(Move* moves[], int ply, int n, float scores[], Move* H, Move* H2, const bool* checks);
    // Whether the table's best move always scores below every other move
    // (-100 against more than -100) under the present weights: then it is the
    // first in order without the others being scored.
    // The answer is kept with the weights it was found from, and found anew
    // only when one of them has changed since (options and settings may
    // change them between searches).
    bool tableMoveSortsFirst() const;
    Move* killerOf(int ply) const;  // the killer the ordering favours at the ply, or null
    // The least each piece's own term can add to a move's score, by the low
    // five bits of the piece's letter (a queen's term and a letter of no kind
    // add nothing less than 0), and the most a check takes off: the floors of
    // scoreLowest's bounds under one set of the weights tableMoveSortsFirst
    // reads, with the king scored by its centrality or not.
    struct ScoreFloor {
        float piece[32] = {};
        float check = 0.0f;
    };
    // A node's row of scores, the histories they read, and the row indices
    // of the moves already scored in it, ascending, ended by the row's length.
    struct MovesScored {
        float* scores;
        float* histories;
        int* scored;
    };
    // The first move in order of a row, as scoreMovesWith would score it,
    // found by scoring only the moves whose score may lie as low as the
    // lowest (the others have a lower bound above it): its index, with the
    // histories kept in `row` and the scores left to scoreRest. -1 when the
    // lowest score is shared (or there is one move), after scoring them all
    // into `row`. The moves' check flags are copied into `checks` as they
    // stand now, and the scores read them from there.
    int scoreLowest(Move* moves[], int ply, int n, MovesScored& row, Move* H, Move* H2, bool* checks);
    // Every score of the row as scoreMovesWith makes it, from the histories
    // kept in `row`; the moves scored already keep their scores.
    void scoreRest(Move* moves[], int ply, int n, MovesScored& row, Move* H, Move* H2, const bool* checks);
    static void QuickSort(Move* a[], int lo, int hi);
    static void swap(Move* a[], int i, int j) {
        Move* t = a[i];
        a[i] = a[j];
        a[j] = t;
    }

    // ---- where the thinking goes ----
    // Called on the search thread when postThinking is set: after each
    // iteration, for a root move that raises alpha at the deeper iterations,
    // and for the book's move, with a record of the line. Unset, the search
    // writes the line's thinking text (lineText) on standard output.
    void reportIteration(int depth, float value);
    void reportRootMove(const Move& m, float value, int number, int count);
    void reportBookMove(const Move& m);
    void reportLines(int depth);  // each of rootLines, best first
    // The record of a line: its kind, iteration and value, and the search's
    // figures now (time, nodes of every thread, table use, a mate's distance).
    ThinkingRecord record(ThinkingRecord::Kind kind, int depth, float value);
    // An iteration's record with the stored line, and a root move's.
    ThinkingRecord iterationRecord(int depth, float value);
    ThinkingRecord rootMoveRecord(const Move& m, float value, int number, int count);
    // To the listener, or its thinking text on standard output without one.
    void report(const ThinkingRecord& r);
    int hashPermille() const;  // the part of the table in use, in thousandths

    // ---- thinking output (search/Thinking.cpp) ----
    // The stored line from cb's position: comdepth slots, the unused ones null;
    // empty when the answer came from the book.
    std::vector<Move*> bestline();
    int displayScore(float v) const;
    static std::string moveText(const Move& m);  // readable text without blanks
    std::string iterationLine(int depth, float value);
    std::string inSearchLine(const Move& m, float value, int number, int count);
    static std::string bookLine(const Move& m);
    // The thinking text of a record: iterationLine, inSearchLine or bookLine.
    static std::string lineText(const ThinkingRecord& r);
    // Shortest text that reads back to the same float: 3.0, 0.25, 1.0E7, 1.0E-4.
    static std::string realText(float v);

    // What the engine and the tools read of a search that has run: the
    // deepest iteration it started, its own nodes (without its helpers'),
    // the contempt it scored draws with, and whether it worked with helpers.
    int depth() const { return comdepth; }
    int64_t ownNodes() const { return nodes + qnodes; }
    // Positions visited, a horizon node counted once (the speed figure).
    int64_t positionsVisited() const { return nodes + qnodes - horizonNodes; }
    float contemptInUse() const { return contempt; }
    bool withHelpers() const { return helpers != nullptr && shared != nullptr; }

    // A root line (MultiPV): its first move, value and variation.
    struct Line {
        const Move* move = nullptr;
        float value = 0.0f;
        std::vector<Move> moves;  // the variation, its first move included
    };

protected:
    // ---- state ----
    std::function<void(const ThinkingRecord&)> listener;
    unsigned tableWrites = 0;  // stores so far: an entry looked up before is still current
    int rowLimit = ROWS;       // rowsFor(comdepth), set with each iteration
    std::unique_ptr<Settings> confStore;
    const Settings* conf = nullptr;
    int comdepth = 0;
    // The driver's running iteration, for the helpers to read.
    std::atomic<int> iteration{0};
    int zorvsTime = 0, oppTime = 0, time_moves = 0, time_base = 0, time_inc = 0;
    bool timedGame = false;
    int maximumTime = 2147483647;
    Timer timer;
    std::atomic<bool> stop{false}, done{false};
    Move* currmove = nullptr;        // the move that led to the node being searched
    Move* computers_move = nullptr;  // the root's best move so far
    Move* bestSoFar = nullptr;       // the move handed to the front end
    float poseval = 0.0f;
    bool alphagood = false, bookmove = false, postThinking = true;
    float contempt = 0.0f, contemptBase = 0.0f;
    // Node counters (64-bit: a long analysis passes 2^31 nodes).
    NodeCount nodes, qnodes;
    std::unique_ptr<SearchTables> ownTables;  // when the search has tables of its own
    // The tables the search works with, and its own copies of their current
    // objects (a resize replaces them: useTables() picks up the new ones).
    SearchTables* tables = nullptr;
    void useTables() {
        htable64 = tables->table.get();
        book = tables->bookTable();
    }
    PositionTable* htable64 = nullptr;
    const Hashtable64* book = nullptr;  // the opening book, when one is loaded
    // The draws of the book's choice: the owner's (the engine's), or the
    // search's own when it has tables of its own; a search with none (a
    // helper) takes no book move.
    BookRandom* bookRandom = nullptr;
    std::unique_ptr<BookRandom> ownBookRandom;
    // Threads: the table's locks while other searches may use the table (null
    // when this search is alone on it), the helpers this search starts, and,
    // for a helper, the flag that ends its search and whether it stores the
    // root's entry (a helper does not: the main search's line is the one shown).
    SharedTable* shared = nullptr;
    Helpers* helpers = nullptr;
    const std::atomic<bool>* abortFlag = nullptr;
    bool storesRoot = true;
    Move* movelists[ALL_ROWS][ROW_MOVES + 1] = {};
    bool checkingMove[ALL_ROWS][ROW_MOVES + 1] = {};
    // Per ply: the moves' ordering scores and the sort's pending ranges, so
    // that a node puts its moves in order only as far as it searches them.
    float moveScores[ALL_ROWS][ROW_MOVES + 1] = {};
    // Per ply, for a node that scores only as many moves as show the first in
    // order (scoreLowest): the histories the scores read.
    float moveHistories[ALL_ROWS][ROW_MOVES + 1] = {};
    // and the moves it scored (MovesScored::scored), whose scores stay.
    int movesScored[ALL_ROWS][ROW_MOVES + 1] = {};
    MoveOrder::Entry orderEntries[ALL_ROWS][ROW_MOVES + 1] = {};
    MoveOrder::Range orderRanges[ALL_ROWS][MoveOrder::MAX_RANGES] = {};
    KillerMoves killermoves;
    History history;
    // tableMoveSortsFirst's last answer and the weights it read, bit for bit,
    // with the score floors of those weights by the endgame flag of the king's
    // term (index 1: the king scored by its centrality).
    struct TableFirstAnswer {
        bool known = false, sortsFirst = false;
        float weights[5] = {};
        ScoreFloor floors[2];
    };
    mutable TableFirstAnswer tableFirst;
    const CastleStatus* oldcs = nullptr;
    const CastleStatus* newcs = nullptr;
    // The copies of best moves handed to the front end. A copy that was played
    // stays in the game's move list, so copies are kept while the board refers
    // to them and dropped at the start of a later search otherwise.
    std::vector<std::unique_ptr<Move>> copies;

    // Knobs for the tools and tests (the engine leaves them alone): a budget in
    // milliseconds that replaces the clock's (negative: use the clock), and the
    // deepest iteration of the driver.
    int fixedMoveTime = -1;
    int depthLimit = MAX_DEPTH;
    // More knobs for a front end that drives the search from outside: the
    // moves left in the clock's period when the front end knows them (the
    // budget then uses them instead of counting its own; negative: count), a
    // node budget (nodes + qnodes; the search ends once it is passed), and an
    // order to end the search now, at the next move of any node (a running
    // iteration's value is then dropped, as when the time runs out).
    int movesLeftInPeriod = -1;
    int64_t nodeLimit = INT64_MAX;
    std::atomic<bool> halt{false};
    bool bookAllowed = true;  // whether this search may take the book's move

    // ---- root lines and root moves (search/RootLines.cpp) ------------------
    // The root moves a search may play: all legal ones when `rootMoves` is
    // empty, else those of it that are legal (searchmoves, include/exclude);
    // none of them legal counts as no choice. `lines` root lines are
    // searched, each the best of the moves the lines before it left; the
    // first is the one played. With one line and no choice the search is
    // the plain one.
    std::vector<const Move*> rootMoves;
    int lines = 1;
    std::vector<Line> rootLines;  // the last iteration's lines, best first
    // Moves barred at the root by the lines already found in this iteration,
    // and by the choice (a sorted copy of the board's own moves).
    std::vector<const Move*> barred;
    std::vector<const Move*> allowed;
    bool rootFiltered = false;
    bool rootAllows(const Move* m) const;
    // The root's moves cut to those it may search now; returns their count.
    int filterRoot(Move* moves[], int n) const;
    // One iteration of `depth` searching the lines; returns the first's value.
    float searchLines(int depth);
    // The root moves the choice leaves (every legal one without a choice), in
    // the board's generation order.
    std::vector<Move*> chosenRootMoves();

    // ---- progress ------------------------------------------------------------
    // While an iteration runs, a line of progress (Kind::Progress) goes to the
    // listener every progressPeriod ms (0: never), read when the clock is.
    int progressPeriod = 0;
    int64_t nextProgress = 0;
    const Move* rootMove = nullptr;  // the root move being searched, its number and the count
    int rootMoveNumber = 0, rootMoveCount = 0;
    int rootChoiceCount = 0;  // the root moves the search may play (all lines together)
    int seldepth = 0;         // the deepest ply index reached in this iteration, plus one
    bool clockExpired();
    void reportProgress(int64_t ms);
    // ---- end of search -----------------------------------------------------

    // ---- speed figures -----------------------------------------------------
    // Horizon nodes of abe handed to the quiescence search in this search
    // (cleared with nodes and qnodes): each is counted in both nodes and
    // qnodes, so nodes + qnodes less these counts every position visited once.
    int64_t horizonNodes = 0;
    // ---- end of speed figures ----------------------------------------------

    // ---- clock reads -------------------------------------------------------
    // The clock is read after every root move and after every CLOCK_PERIOD-th
    // move elsewhere: a read costs more than a small subtree, and a budget is
    // still noticed within a fraction of a millisecond. The countdown starts
    // afresh with every search.
    static constexpr unsigned CLOCK_PERIOD = 256;
    unsigned clockCountdown = CLOCK_PERIOD;
    bool clockDue(bool root) {
        if (root || --clockCountdown == 0) {
            clockCountdown = CLOCK_PERIOD;
            return true;
        }
        return false;
    }
    // ---- end of clock reads ------------------------------------------------

private:
    // ---- the steps of an alpha-beta node (search/AlphaBeta.cpp) -------------
    // Declared in the order abe runs them; each is inlined into it. A step that may
    // end the node returns its value (nullopt: the node goes on).
    struct AbeNode;  // the state the steps share
    inline void enterNode(AbeNode& node);
    // A draw by repetition or material, or a node past the last row.
    inline std::optional<float> drawOrLastRow(const AbeNode& node);
    inline int extendedDepth(const AbeNode& node) const;
    // The table's entry of the position: a copy into `copy` with a shared table.
    inline const HashValue* nodeEntry(HashValue& copy) const;
    // Reads the node's entry; its value when it decides the node.
    inline std::optional<float> tableCutoff(AbeNode& node, HashValue& copy);
    inline std::optional<float> horizonValue(const AbeNode& node);
    inline bool nullMoveCuts(const AbeNode& node);
    inline std::optional<float> generateMoves(AbeNode& node);
    inline void orderMoves(AbeNode& node, HashValue& copy);
    inline MovesScored scoredRow(int ply);
    // Scores the moves (from the histories scoreLowest kept, when it found
    // the first move) and starts their order.
    inline void scoreNodeMoves(AbeNode& node);
    inline void startOrder(AbeNode& node);
    // The move loop, and its steps for one move.
    inline float searchMoves(AbeNode& node);
    inline int nextInOrder(AbeNode& node, int i);
    inline bool futilityPrunes(const AbeNode& node, const Move& m, bool checks) const;
    inline void makeNodeMove(AbeNode& node, Move* m);
    inline void chargeLostCastling(AbeNode& node, const Move& m);
    inline float searchChild(AbeNode& node, Move* m, int i, bool checks);
    inline bool searchMustEnd(bool root);
    inline float abandonNode(const AbeNode& node, int i);
    inline float betaCutoff(const AbeNode& node, Move* m, int i);
    inline void raiseAlpha(AbeNode& node, Move* m, int i, float v);
    inline float storeNode(const AbeNode& node);

    // ---- the steps of a quiescence node (search/Quiescence.cpp) -------------
    // A draw after the move that led to the node.
    inline std::optional<float> drawAfter(const Move& m);
    inline float searchCaptures(float best, float beta, int nominalDepth, int qdepth);
    // Scores the captures and starts their order; the move first without the sort, or -1.
    inline int orderCaptures(Move** L, int ply, int n, MoveOrder& order);
};
