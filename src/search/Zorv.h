#pragma once
// Zorv: the search object. Its state is class-wide: there is one search per
// process, and the object itself holds nothing. The operations live in
// search/ (driver, alpha-beta, quiescence, ordering, thinking output),
// eval/ (evaluation) and keys/ (opening book).

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
// <cmath> may define a macro INFINITY; the search has a constant of that name.
#undef INFINITY

#include "board/Chessboard.h"
#include "frontend/Settings.h"
#include "frontend/Timer.h"
#include "keys/Hashtable64.h"
#include "search/HashValPool.h"
#include "search/HashValue.h"
#include "search/History.h"
#include "search/KillerMoves.h"
#include "search/MoveOrder.h"

class Zorv {
public:
    // The search board: the front end's own board, handed over by set().
    static Chessboard* cb;

    // ---- evaluation (eval/) ------------------------------------------------
    // Weights of the evaluation, in pawns (eval/Weights.cpp). The comment gives
    // each weight's index in the array of setWeights; the last three have none.
    static float CASTLE, THREATDIFF, CENTRECONTROL, EXCHANGE, ENDGAME;           // 0-4
    static float GUARDED_PIECE, PAWNPUSH, PASSED_PAWN, UG_PASSED_PAWN;           // 5-8
    static float ISOLATED_PAWN, BACKWARD_PAWN, DOUBLE_PAWN, TRIPLE_PAWN;         // 9-12
    static float PAWN_STORM, CONNECTED_ROOKS, ROOK_OFILE, ROOK_BEHIND_PP, RANK7; // 13-17
    static float KNIGHTSC, BISHOPSC, BAD_BISHOP, BISHOP_PAIR, KINGSC;            // 18-22
    static float KING_OFILE, KING_IN_CENTRE_UC, KING_IN_CENTRE_CD;               // 23-25
    static float KINGS_SHIELD, KING_OFILES, KINGS_MOBILITY;                      // 26-28
    static float TURN, ALL_PAWNS, BLOCKED_PASSED_PAWN;
    static constexpr int WEIGHT_COUNT = 29;  // entries setWeights reads

    // Square tables [row][col] in board coordinates, zero on the border. Read
    // as they are for White; for Black with the row mirrored (11 - row), except
    // kingsCentrality, which is symmetric and also weights the centre control.
    static const int kingsCentrality[12][12];
    static const int knightsCentrality[12][12];
    static const int bishopsCentrality[12][12];

    // Stores weights[k] into the weight of index k for k = 0..28 and ignores
    // the entries after those. An array of fewer than 29 entries is refused
    // whole: nothing changes and the call returns false.
    static bool setWeights(const float* weights, int count);
    static bool setWeights(const std::vector<float>& weights) {
        return setWeights(weights.data(), static_cast<int>(weights.size()));
    }

    // Castling score of the line being searched, White's view (+0.5 when White
    // castles, -0.5 when Black does, ...), and whether White moved at the root.
    static float castle;
    static bool topcaller;

    // The pawn summary, recomputed by every evaluation (eval/PawnStructure.h).
    static class PawnStructure ps;

    // The static evaluation of cb in pawns, positive for the side to move. It
    // needs current attack counts, recomputes ps and changes nothing else.
    static float evaluation();
    static int centreControl();
    static bool connectedRooks(int row, int col, char16_t piece);
    static int min(int a, int b) { return a < b ? a : b; }
    static int pieceVal(char16_t piece);  // integer piece values, kings 0
    static bool insidePassedPawnsSquare(int row, int col);
    static int opposition();

    // The White-view accumulators of one evaluation, for the tool and the tests:
    // the evaluation fills *evalTrace when it is set (it is null in play).
    struct EvalTrace {
        float W, B;        // material
        int KD;            // distance of the kings' columns
        float e;           // centre term, clamped
        float S3;          // castling and centre
        float S;           // square score after the scan of the 64 squares
        float A;           // attack balance before clamping
        float T5;          // total after the square scan
        float M, F;        // total material, endgame factor
        bool endgame;
        int wbishops, bbishops;
        float T7, T8, T9;  // after bishop pair, all pawns home, pawn files
        float T10;         // after the pawn storm (T9 when it is not applied)
        float T11, T12;    // after the White and the Black king's safety
        float T13, T14, T15;  // after king attacks, centralisation, pawn endings
        float D, G, X, Y;
        float result;      // side to move's view
    };
    static EvalTrace* evalTrace;
    // ---- end of evaluation -------------------------------------------------

    // ---- search (search/) --------------------------------------------------
    // Mate score and root window: the largest finite float.
    static constexpr float INFINITY = 3.4028235E38f;
    static constexpr float NOHASH = 9999.0f;  // probeHash: no usable entry
    static constexpr int nullmoveReduction = 2;
    static constexpr float NULL_WINDOW = 0.001f;
    // Rows of the per-ply stores. A node whose ply index would reach ROWS is
    // scored as a horizon node: its static evaluation, bounded by the window.
    static constexpr int ROWS = 40;
    static constexpr int ROW_MOVES = 300;  // moves of a row, plus a terminator
    static constexpr int MAX_DEPTH = 20;   // the driver's deepest iteration

    // Creates the transposition table and its entry pool from the settings and
    // takes over the contempt and thinking-output switch. A later construction
    // replaces them (one search object per process; tests make several).
    explicit Zorv(const Settings& settings);

    // Back to the values of class initialisation (counters, flags, clock, moves,
    // killers, history, table); the table and the settings are kept.
    static void resetState();

    // ---- driver (search/Driver.cpp) ----
    static void set(Chessboard* board, int depth);  // clears stop and done
    static void setTime(int myTime, int opponentTime, int moves, int base, int inc);
    static void setPost(bool post) { postThinking = post; }
    static float getEval() { return poseval; }
    static void run();  // the search thread's body
    static Move* getMove(Chessboard* board, int myTime, int opponentTime);
    static int getMaxTime(int myTime, int opponentTime);
    // The opening book's answer for cb, or null (search/BookProbe.cpp).
    static Move* probeBook();

    // ---- alpha-beta (search/AlphaBeta.cpp) and quiescence ----
    static float abe(int depth, float alpha, float beta, int nominalDepth, float castleValue,
                     bool parentInCheck, bool inNullSearch, bool afterNullMove);
    static float quiscentSearch(float alpha, float beta, int nominalDepth, int qdepth);
    static bool isCheck() { return cb->isCheck(); }

    // ---- transposition entries (search/TransTable.cpp) ----
    static float probeHash(int depth, float alpha, float beta);
    static void storeHash(float score, int depth, Move* move, int nodetype, Move* nextBestMove);
    // The entry of cb's position, or null; and probeHash's answer from it.
    static const HashValue* entryOfPosition() {
        return static_cast<const HashValue*>(htable64->get(cb->getHashKey()));
    }
    static float probeEntry(const HashValue* e, int depth, float alpha, float beta);
    static unsigned tableWrites;  // stores so far: an entry looked up before is still current

    // ---- move ordering (search/Ordering.cpp) ----
    static const float sort[16];
    static void templistSort(Move* moves[], int ply, int n);
    // The scoring of templistSort alone, with `entry` the position's table
    // entry (or null): writes each move's score and scores[k].
    static void scoreMoves(Move* moves[], int ply, int n, float scores[], const HashValue* entry);
    static void QuickSort(Move* a[], int lo, int hi);
    static void swap(Move* a[], int i, int j) {
        Move* t = a[i];
        a[i] = a[j];
        a[j] = t;
    }

    // ---- thinking output (search/Thinking.cpp) ----
    // The stored line from cb's position: comdepth slots, the unused ones null;
    // empty when the answer came from the book.
    static std::vector<Move*> bestline();
    static int displayScore(float v);
    static std::string moveText(const Move& m);  // readable text without blanks
    static std::string iterationLine(int depth, float value);
    static std::string inSearchLine(const Move& m, float value, int number, int count);
    static std::string bookLine(const Move& m);
    // Shortest text that reads back to the same float: 3.0, 0.25, 1.0E7, 1.0E-4.
    static std::string realText(float v);

    // ---- class-wide state ----
    static Settings* conf;
    static int comdepth;
    static int zorvsTime, oppTime, time_moves, time_base, time_inc;
    static bool timedGame;
    static int maximumTime;
    static Timer timer;
    static std::atomic<bool> stop, done;
    static Move* currmove;        // the move that led to the node being searched
    static Move* computers_move;  // the root's best move so far
    static Move* bestSoFar;       // the move handed to the front end
    static float poseval;
    static bool alphagood, bookmove, postThinking;
    static float contempt, contemptBase;
    // Node counters (64-bit: a long analysis passes 2^31 nodes).
    static int64_t nodes, qnodes;
    static Hashtable64* htable64;
    static HashValPool* hashpool;
    static Hashtable64* book;  // the opening book, when one is loaded
    static Move* movelists[ROWS][ROW_MOVES + 1];
    static bool checkingMove[ROWS][ROW_MOVES + 1];
    // Per ply: the moves' ordering scores and the sort's pending ranges, so
    // that a node puts its moves in order only as far as it searches them.
    static float moveScores[ROWS][ROW_MOVES + 1];
    static MoveOrder::Range orderRanges[ROWS][MoveOrder::MAX_RANGES];
    static KillerMoves killermoves;
    static History history;
    static const CastleStatus* oldcs;
    static const CastleStatus* newcs;

    // Knobs for the tools and tests (the engine leaves them alone): a budget in
    // milliseconds that replaces the clock's (negative: use the clock), and the
    // deepest iteration of the driver.
    static int fixedMoveTime;
    static int depthLimit;
    // ---- end of search -----------------------------------------------------

    // ---- speed figures -----------------------------------------------------
    // Horizon nodes of abe handed to the quiescence search, since the start of
    // the process: each is counted in both nodes and qnodes, so nodes + qnodes
    // less these counts every position visited once.
    static int64_t horizonNodes;
    // ---- end of speed figures ----------------------------------------------
};
