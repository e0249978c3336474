#pragma once
// WBZorv: the engine's front end for the xboard/WinBoard protocol. It works an
// Engine (settings, board, search): reads commands line by line, keeps the
// turn bookkeeping, lets the engine think on its own thread when it is to
// move, plays and announces the move, and detects the end of the game.

#include <istream>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "core/Move.h"
#include "core/Settings.h"
#include "core/Timer.h"
#include "engine/Engine.h"
#include "search/Zorv.h"

class WBZorv {
public:
    static constexpr const char* myName = "Zorv v1.06a";

    // The front end over `engine`, which must outlive it; `ics` adds the
    // server-directed lines of the -ics start.
    explicit WBZorv(Engine& engine, bool ics = false);

    Engine& engine;
    Settings& conf;
    Zorv& zorv;
    Chessboard& cb;
    bool post = true;
    bool ics = false;
    float evals[3] = {0.0f, 0.0f, 0.0f};  // the engine's last three evaluations, oldest first
    int program_turn = 6;  // the value of SIDE at which the engine moves; 6: never
    int SIDE = 0, OSIDE = 1;  // turn parity of the moves made through the front end
    int availableTime = 0, opponentTime = 0;  // milliseconds
    int moves = 0, base = 0, inc = 0;         // "level": moves per period, ms, ms
    int depth = Zorv::MAX_DEPTH;              // deepest iteration of the engine's searches
    std::string cmd;                          // the last line read
    std::istream* keyb = nullptr;             // the input, line by line
    Timer timer;                              // the front end's cap on the running search

    // The engine's colour in the game under way: the side to move when it last
    // started a search, unknown (-1) until its first search of the game.
    // 1 = White, 0 = Black. Used to name the loser of a resignation.
    int engineColour = -1;

    // ---- command loop (WBZorv.cpp) ----
    // Reads lines from `in` until "quit" (status 0), the end of the input or a
    // failure (status 1, reported on standard error), and returns the status.
    // Only a search thread that cannot be joined ends the process itself.
    int commandLoop(std::istream& in);
    void init_xboard();
    // Ends the process with `status` after flushing both output streams.
    [[noreturn]] static void exitWith(int status);

    // ---- move text (MoveText.cpp) ----
    static std::string toWBMove(const Move& m);
    // Column 2..9 of a file letter 'a'..'h'. Any other character writes
    // "Error in fileInt! command: " and the whole last line, and gives -1.
    int fileInt(char c);
    // Echoes the line, reads it as a coordinate move and makes the first
    // matching legal move. True when a move was made.
    bool parse_move(const std::string& s);

    // ---- game end and resignation (GameEnd.cpp) ----
    bool gameOver();
    void updateEvals(float e);
    void clearEvals();
    bool resign();
    bool acceptDraw();

    // ---- clock commands (Clock.cpp) ----
    // "time N" / "otim N": N centiseconds as milliseconds. False, with `out`
    // untouched, when the word is missing, malformed or out of range.
    static bool parseCentiseconds(const std::vector<std::string>& words, int& out);
    // "level MOVES BASE INC": all three values or none. BASE is minutes or
    // minutes:seconds; INC is whole seconds.
    static bool parseLevel(const std::vector<std::string>& words, int& movesOut, int& baseOut,
                           int& incOut);
    // Handles a "time", "otim" or "level" line; a malformed one writes an
    // "Error" line naming it and changes no clock value.
    void clockCommand(const std::vector<std::string>& words);
    // The limits the front end hands to the engine's searches: its clock and depth.
    Engine::Limits clockLimits() const;

    // ---- helpers ----
    static std::vector<std::string> words(const std::string& line);
    static void writeLine(const std::string& line);

private:
    // Search triggers and the hand-off to the search thread (WBZorv.cpp).
    void engineMovesNow();          // trigger A
    void opponentMoved();           // trigger B
    void searchAndPlay(int cap);
};
