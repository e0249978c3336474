#pragma once
// WBZorv: the engine's front end for the xboard/WinBoard protocol. It owns the
// one Settings, the one search object and the one Chessboard of the process,
// reads commands line by line, keeps the turn bookkeeping, runs the search on
// a thread of its own when the engine is to move, plays and announces the
// move, and detects the end of the game. All of its state is class-wide.

#include <istream>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "frontend/Move.h"
#include "frontend/Settings.h"
#include "frontend/Timer.h"
#include "search/Zorv.h"

class WBZorv {
public:
    static constexpr const char* myName = "Zorv v1.06a";

    // Class-wide state, created in this order (WBZorv.cpp): conf, zorv, cb,
    // the scalars, then timer. Each constructor may write its own start-up lines.
    static Settings conf;
    static Zorv zorv;
    static Chessboard cb;
    static bool post;
    static bool ics;
    static float evals[3];  // the engine's last three evaluations, oldest first
    static int program_turn;  // the value of SIDE at which the engine moves; 6: never
    static int SIDE, OSIDE;   // turn parity of the moves made through the front end
    static int availableTime, opponentTime;  // milliseconds
    static int moves, base, inc;             // "level": moves per period, ms, ms
    static std::string cmd;                  // the last line read
    static std::istream* keyb;               // standard input, line by line
    static Timer timer;                      // the front end's cap on the running search

    // The engine's colour in the game under way: the side to move when it last
    // started a search, unknown (-1) until its first search of the game.
    // 1 = White, 0 = Black. Used to name the loser of a resignation.
    static int engineColour;

    // ---- entry and command loop (WBZorv.cpp) ----
    static int main(int argc, char** argv);
    // The command loop over standard input; ends the process with the loop's status.
    [[noreturn]] static void xboard();
    // The command loop itself, reading lines from `in` until "quit" (status 0),
    // the end of the input or a failure (status 1, reported on standard error).
    // It returns the status instead of ending the process, so that it can run
    // inside another program; the state it leaves behind is the class-wide
    // state above. Only a search thread that cannot be joined still ends the
    // process (the thread may go on running).
    static int commandLoop(std::istream& in);
    static void init_xboard();
    // Ends the process with `status` after flushing both output streams.
    [[noreturn]] static void exitWith(int status);

    // ---- move text (MoveText.cpp) ----
    static std::string toWBMove(const Move& m);
    // Column 2..9 of a file letter 'a'..'h'. Any other character writes
    // "Error in fileInt! command: " and the whole last line, and gives -1.
    static int fileInt(char c);
    // Echoes the line, reads it as a coordinate move and makes the first
    // matching legal move. True when a move was made.
    static bool parse_move(const std::string& s);

    // ---- game end and resignation (GameEnd.cpp) ----
    static bool gameOver();
    static void updateEvals(float e);
    static void clearEvals();
    static bool resign();
    static bool acceptDraw();

    // ---- clock commands (Clock.cpp) ----
    // A whole decimal integer (optionally signed) that fits an int.
    static bool parseInt(const std::string& s, int& out);
    // "time N" / "otim N": N centiseconds as milliseconds. False, with `out`
    // untouched, when the word is missing, malformed or out of range.
    static bool parseCentiseconds(const std::vector<std::string>& words, int& out);
    // "level MOVES BASE INC": all three values or none. BASE is minutes or
    // minutes:seconds; INC is whole seconds.
    static bool parseLevel(const std::vector<std::string>& words, int& movesOut, int& baseOut,
                           int& incOut);
    // Handles a "time", "otim" or "level" line; a malformed one writes an
    // "Error" line naming it and changes no clock value.
    static void clockCommand(const std::vector<std::string>& words);

    // ---- helpers ----
    static std::vector<std::string> words(const std::string& line);
    static void writeLine(const std::string& line);

private:
    // Search triggers and the hand-off to the search thread (WBZorv.cpp).
    static void engineMovesNow();          // trigger A
    static void opponentMoved();           // trigger B
    static void searchAndPlay(int cap);
};
