#pragma once
// UciZorv: the engine's front end for the UCI protocol. It works an Engine
// (settings, tables, board, search) like the xboard front end: commands come
// from an input thread of its own, so that "isready", "stop", "ponderhit" and
// "quit" are answered while the engine thinks, and the engine's thinking is
// written as "info" lines.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "core/LineReader.h"
#include "core/Move.h"
#include "engine/Engine.h"
#include "engine/EngineOptions.h"
#include "search/ThinkingRecord.h"

class UciZorv {
public:
    static constexpr const char* myName = "Zorv v1.06a";
    static constexpr const char* myAuthor = "the Zorv developers";
    static constexpr int MAX_HASH_MB = EngineOptions::MAX_HASH_MB;

    // The front end over `engine`, which must outlive it.
    explicit UciZorv(Engine& engine);

    // Answers "uci" (the line that chose this front end, already read), then
    // reads commands from `in` until "quit" or the end of the input (status 0);
    // a failure of the search is reported on standard error (status 1).
    int commandLoop(std::istream& in);

    // ---- text (UciText.cpp) ----
    // The score of a value from the side to move's view: "cp N" (pawns x 100,
    // rounded), or "mate N" for the search's mate values, N in moves derived
    // from the principal variation's length in plies (negative when mated).
    static std::string scoreText(float value, int pvLength);
    // Splits a line at blanks (spaces, tabs).
    static std::vector<std::string> words(const std::string& line);

private:
    // One command line; false for "quit".
    bool handle(const std::string& line);
    void uci();
    void setOption(const std::vector<std::string>& w);
    void position(const std::vector<std::string>& w);
    void go(const std::vector<std::string>& w);
    // What a "go" line names: its numbers (-1, or 0 for the increments and
    // the moves to go: not given), whether each side's clock was given,
    // whether a number other than the increments and the moves to go was
    // given, infinite, ponder, and the root moves of searchmoves.
    struct GoWords {
        int64_t wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = -1, depth = -1, mate = -1;
        int64_t nodes = -1;
        bool wtimeSet = false, btimeSet = false, limited = false;
        bool infinite = false, ponder = false;
        std::vector<std::string> searchmoves;
    };
    // The words of a "go" line read, each refused or clamped number named in
    // an info string.
    GoWords readGo(const std::vector<std::string>& w);
    // The engine's limits for a think of `g` with the side to move (`white`)
    // and whether its clock was given; a go that limits nothing gets its
    // fixed time here (in g.movetime, named in an info string).
    Engine::Limits goLimits(GoWords& g, bool white, bool clock);
    void stop();
    void ponderHit();
    // While a search runs: the end of a ponder budget, and the search's end.
    void watch();
    void finishSearch();

    // The info line of a record of the thinking, with its line's number
    // ("multipv k") when several lines are searched.
    static std::string infoLine(const ThinkingRecord& r, bool numbered);
    // Writes a line (whole, flushed) from either thread.
    static void writeLine(const std::string& line);
    static void infoString(const std::string& text);
    // Runs `f` with standard output caught; each line it wrote becomes an
    // "info string" line.
    template <class F>
    void caught(F f);

    Engine& engine;
    EngineOptions options;
    std::unique_ptr<LineReader> input;  // the command lines, from commandLoop on
    int searchLines = 1;                // the root lines of the search under way

    // The search under way.
    bool searching = false;
    bool holding = false;    // "infinite" or "ponder": the move waits for stop or ponderhit
    bool pondering = false;  // "ponder" before its ponderhit
    bool infinite = false;
    int ponderBudget = -1;  // ms from the ponderhit (negative: none)
    int64_t deadline = -1;  // instant at which the search is told to end (negative: none)
};
