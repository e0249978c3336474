#pragma once
// WBZorv: the engine's front end for the xboard/WinBoard protocol. It works an
// Engine (settings, board, search): takes commands line by line from a reader
// thread, keeps the turn bookkeeping, lets the engine think on its own thread
// when it is to move (still taking commands: some end the search, the rest
// wait for its move), plays and announces the move, analyses on request, and
// detects the end of the game.

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "core/LineReader.h"
#include "core/Move.h"
#include "core/Settings.h"
#include "core/Timer.h"
#include "engine/Engine.h"
#include "engine/EngineOptions.h"
#include "search/Zorv.h"

class WBZorv {
public:
    static constexpr const char* myName = "Zorv v1.06a";

    // The front end over `engine`, which must outlive it; `ics` adds the
    // server-directed lines of the -ics start.
    explicit WBZorv(Engine& engine, bool ics = false);

    Engine& engine;
    const Settings& conf;  // the engine's, read only
    const Chessboard& cb;  // the engine's game, read only: it changes through the engine
    // SIDE's two values: the turn parity of the moves made through the front
    // end, which each move swaps with OSIDE. A new game starts at FIRST_TURN.
    static constexpr int FIRST_TURN = 0, SECOND_TURN = 1;
    // program_turn's value when the engine moves for neither side (force mode,
    // and after a result until "new" or "go").
    static constexpr int NEITHER_SIDE = 6;
    bool post = true;
    bool ics = false;
    float evals[3] = {0.0f, 0.0f, 0.0f};  // the engine's last three evaluations, oldest first
    int program_turn = NEITHER_SIDE;      // the value of SIDE at which the engine moves
    int SIDE = FIRST_TURN, OSIDE = SECOND_TURN;
    // The protocol's clock values are centiseconds; the front end keeps milliseconds.
    static constexpr int MS_PER_CENTISECOND = 10;
    int availableTime = 0, opponentTime = 0;  // milliseconds
    int moves = 0, base = 0, inc = 0;         // "level": moves per period, ms, ms
    int depth = Zorv::MAX_DEPTH;              // deepest iteration of the engine's searches
    std::string cmd;                          // the last line read
    std::istream* keyb = nullptr;             // the input, line by line
    Timer timer;                              // the front end's cap on the running search
    int moveTime = -1;                        // "st": ms per move (negative: the clock decides)
    int cores = 1;                            // "cores": the search threads
    bool analyzing = false;                   // analyze mode
    bool analysisDue = false;                 // the analysis is to (re)start from the position
    bool ponderOn = false;                    // "hard": think on the opponent's time; "easy": not
    // The protocol version "protover" named (PROTOCOL_1: none). From
    // PROTOCOL_2 on, moves are read and written in any of the protocol's
    // forms, thinking lines in SAN, and unknown commands are errors.
    static constexpr int PROTOCOL_1 = 1, PROTOCOL_2 = 2;
    int protover = PROTOCOL_1;
    bool protocol2() const { return protover >= PROTOCOL_2; }
    // Whether a clock ("time", "otim", "level", "st") or a depth ("sd") was
    // given since the start: a depth and no clock at all (GNOME Chess's
    // levels, which send no protover) searches to that depth, with no time
    // limit; a clock really set to 0 keeps its rule.
    bool clockGiven = false, depthGiven = false;
    bool depthOnly() const { return depthGiven && !clockGiven; }
    // Moves the root may not play ("exclude"; coordinate texts), until the
    // position changes or "include all".
    std::vector<std::string> excluded;
    EngineOptions options;

    // The engine's colour in the game under way: the side to move when it last
    // started a search, unknown until its first search of the game. Used to
    // name the loser of a resignation.
    static constexpr int COLOUR_UNKNOWN = -1, COLOUR_BLACK = 0, COLOUR_WHITE = 1;
    int engineColour = COLOUR_UNKNOWN;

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
    // With protocol 2: echoes the line and makes the move it names in any
    // written form (readMoveText: e7e8n, e7e8N, e7e8=N, a trailing + or #);
    // false, with "Illegal move: TEXT" or "Illegal move (REASON): TEXT"
    // written, when it names none.
    bool playMoveText(const std::string& s);
    // Whether a line is written as a move (a refused one included): the
    // canonical forms, or four coordinate characters first, or castling.
    static bool hasMoveForm(const std::string& line);

    // ---- game end and resignation (GameEnd.cpp) ----
    bool gameOver();
    // The result line gameOver() would write, or null while the game goes on.
    const char* gameEndText();
    void updateEvals(float e);
    void clearEvals();
    bool resign();
    bool acceptDraw();

    // ---- clock commands (Clock.cpp) ----
    // "time N" / "otim N": N centiseconds as milliseconds. False, with `out`
    // untouched, when the word is missing, malformed or out of range.
    static bool parseCentiseconds(const std::vector<std::string>& words, int& out);
    // "level MOVES BASE INC": all three values or none. BASE is minutes or
    // minutes:seconds; INC is seconds; seconds may have a fraction (0.1, 30.5).
    static bool parseLevel(const std::vector<std::string>& words, int& movesOut, int& baseOut, int& incOut);
    // Handles a "time", "otim" or "level" line; a malformed one writes an
    // "Error" line naming it and changes no clock value.
    void clockCommand(const std::vector<std::string>& words);
    // The limits the front end hands to the engine's searches: its clock and
    // depth, the root lines and the moves excluded from the root.
    Engine::Limits clockLimits();

    // "level" values: a count, then minutes or minutes:seconds (seconds may
    // have a fraction), then seconds (may have a fraction). Milliseconds out.
    static bool parseDuration(const std::string& text, int64_t unitMs, int64_t& ms);
    // "st", "sd", "memory", "cores": false (an Error line written) for a bad value.
    bool limitCommand(const std::vector<std::string>& words);

    // ---- positions (Setup.cpp) ----
    // "setboard FEN": the position, or the Error lines with the game kept.
    void setBoard(const std::string& fen);
    // The FEN of a board made of 64 board letters (rank 8 first), the side to
    // move, castling where king and rook are home, no en passant.
    static std::string fenOf(const char16_t squares[64], bool whiteToMove, int64_t fullmove);
    // The 64 board letters of a board, rank 8 first; and the piece placement
    // field of a FEN of such letters.
    static void squaresOf(const Chessboard& board, char16_t squares[64]);
    static std::string placementOf(const char16_t squares[64]);
    // "remove": two plies back, the turn bookkeeping as it was.
    void removeTwo();
    // The "edit" mode, entered by "edit": false when the line was not an edit
    // command (and edit mode has ended).
    void startEdit();
    void editCommand(const std::string& line);
    bool editing = false;

    // ---- true game-end claims (GameEnd.cpp) ----
    // Times the current position occurred in the game (same squares, side to
    // move, castling rights and en-passant capture), counting itself.
    int occurrences();
    // No sequence of legal moves can mate: K v K, K+minor v K, K+B v K+B with
    // the bishops on squares of one colour.
    bool deadPosition() const;

    // ---- analyze mode (Analysis.cpp) ----
    void analyze();
    std::string statLine();
    // "exclude MOVE|all", "include MOVE|all": the root's moves; false (an
    // error line written) for a move that is not legal here.
    bool rootMoveCommand(const std::vector<std::string>& words);
    // The root moves the exclusions leave (empty: all), and whether they leave none.
    std::vector<std::string> rootChoice(bool& none);

    // ---- options (Options.cpp) ----
    // The "feature option=" lines of the engine's options.
    std::vector<std::string> optionFeatures() const;
    // "option NAME=VALUE" or "option NAME" (a button).
    void optionCommand(const std::string& line);

    // ---- thinking lines (ThinkingText.cpp) ----
    // With protocol 2 the thinking lines are written in the protocol's own
    // form, moves in SAN from a board of the front end's own set to the
    // search's root before each search (the engine's board belongs to the
    // search meanwhile): "9 156 1084 48000 Nf3 Nc6", a mate as 100000 + N or
    // -100000 - N (N in moves), the book's answer as "0 0 0 0 (e5 688)", and
    // while pondering the expected reply first.
    std::string thinkingText(const ThinkingRecord& r);
    // The score of a thinking line: the record's, or the mate form.
    static int xboardScore(const ThinkingRecord& r);
    // SAN of a root move on the front end's board (its coordinates when it
    // is none of the root's).
    std::string rootMoveText(const Move& m);
    // Sets the front end's board to the engine's position (not while thinking).
    void followGame();

    // ---- helpers ----
    static std::vector<std::string> words(const std::string& line);
    // One protocol line (OutputSink), never mixed with a line of the search thread.
    static void writeLine(const std::string& line);
    static void error(const std::string& kind, const std::string& line);
    // One line to standard error in a single write.
    static void debugLine(const std::string& line);

private:
    // What ended a search.
    enum class Outcome { Finished, Interrupted };

    // Search triggers and the hand-off to the search thread (WBZorv.cpp).
    void engineMovesNow();  // the engine is to move: "go", or any line at its turn
    void opponentMoved();   // the opponent's move has been made
    // The engine's search: false when a command ended it (its move dropped).
    bool searchAndPlay(int cap);
    // The running search waited for (as awaitSearch) and its move played and
    // written; false when a command ended it.
    bool awaitAndPlay(int cap);
    // After the engine's move, with pondering on: thinks on the reply its
    // variation expects until the opponent moves. The expected move goes on
    // under the clock and is played when done, then the engine ponders again;
    // any other move or command ends the pondering, the board as after the
    // engine's move, and waits for the loop. time, otim and ping are taken
    // at once.
    void ponderAfterMove();
    // The steps of one round of pondering, each false (or null) when the
    // pondering is over and the loop takes over.
    // The expected reply, when it may be pondered on now: null when lines
    // other than pings wait for the loop, the game is over, the reply is not
    // legal or it would end the game.
    Move* replyToPonderOn();
    // The thinking lines' prefix (and with protocol 2 the front end's board)
    // set for a search whose root comes after `reply`.
    void setPonderRoot(const Move& reply);
    // The pondering search started and named on standard error; false when
    // the engine does not ponder on the reply.
    bool startPondering();
    // Takes the lines that come while the engine ponders: true when the
    // expected reply came (its line in cmd), false after any other move or
    // command (the pondering stopped, the line left for the loop) or at the
    // end of the input.
    bool awaitPonderHit();
    // What a line read while pondering is: taken at once (time, otim, ping,
    // and the lines that change nothing), the expected reply, or neither.
    enum class PonderLine { Taken, Hit, Miss };
    PonderLine ponderingLine(const std::string& line);
    // The expected reply echoed and the search under way played under the
    // clock (as awaitAndPlay); false when a command ended it.
    bool playPonderHit();
    // "ping N" answered "pong N" now (an error line for a bad one).
    void answerPing(const std::vector<std::string>& w, const std::string& line);
    // Whether a move line names the expected reply.
    bool isExpectedReply(const std::string& line) const;
    // Whether a line has the form of a move (coordinates or castling).
    bool looksLikeMove(const std::string& line) const;
    // Waits for the running search, taking the commands that come meanwhile:
    // `?` ends a search for a move early; the commands that change the game
    // end it and wait for the loop; time and otim are kept at once; in
    // analysis ping and "." are answered at once; everything else waits
    // until the search is over.
    Outcome awaitSearch(int64_t cap, bool analysis);
    // Pings that came during the engine's search, answered now that its move
    // is out; false when other lines wait for the loop.
    bool answerPendingPings();
    // The next line for the command loop; false at the end of the input.
    bool nextLine(std::string& line);
    bool isInterruption(const std::string& tok) const;
    // Handles one line; false when the loop is to end (quit).
    bool handle();

    // ---- the command table (WBZorv.cpp) ----
    using Words = std::vector<std::string>;
    // How a line names a command: it is the name, its first word is, or its
    // first word is in any case.
    enum class Match { Line, Word, AnyCase };
    // Whether the command replaces or changes the game's position
    // (positionChanged is called before its handler).
    enum class Effect { None, NewPosition };
    struct Command {
        const char* name;
        Match match;
        Effect effect;
        bool (WBZorv::*handler)(const Words& w);  // false: the loop ends
    };
    // The command a line's first word names, or null.
    static const Command* findCommand(const std::string& word);
    // The game's position changed (a command, a move): the root moves
    // excluded from it are forgotten.
    void positionChanged();
    // A line that names no command: in analysis a move of the position
    // followed; at the engine's turn any line makes it move; otherwise the
    // opponent's move.
    bool onMoveLine(const std::string& tok);
    // One handler per command, named after it.
    bool onIgnored(const Words& w);
    bool onHard(const Words& w);
    bool onEasy(const Words& w);
    bool onProtover(const Words& w);
    bool onOption(const Words& w);
    bool onRootMove(const Words& w);  // exclude, include
    bool onPing(const Words& w);
    bool onNew(const Words& w);
    bool onDraw(const Words& w);
    bool onResult(const Words& w);
    bool onQuit(const Words& w);
    bool onForce(const Words& w);
    bool onWhite(const Words& w);
    bool onBlack(const Words& w);
    bool onClock(const Words& w);  // time, otim, level
    bool onLimit(const Words& w);  // st, sd, memory, cores
    bool onPost(const Words& w);
    bool onNopost(const Words& w);
    bool onUndo(const Words& w);
    bool onRemove(const Words& w);
    bool onSetboard(const Words& w);
    bool onEdit(const Words& w);
    bool onAnalyze(const Words& w);
    bool onExit(const Words& w);
    bool onStat(const Words& w);  // "."
    bool onGo(const Words& w);

    void installListener();

    LineReader* reader = nullptr;
    std::deque<std::string> pending;  // lines taken during a search, for the loop
    // The reply the last search's variation expects (coordinate text, empty:
    // none), and whether it castles to the g or the c file.
    std::string expectedReply;
    bool expectedCastles = false;
    bool expectedShort = false;

    // What the analysis reports in "stat01" (written by the search thread).
    struct Stats {
        int depth = 0, number = 0, count = 0;
        int64_t nodes = 0;
        std::string move;
    };
    std::mutex statsMutex;
    Stats stats;
    Timer analysisTimer;
    // The front end's board for SAN (made at "protover 2"), whether it stands
    // at the position being searched, and the SAN of the expected reply the
    // pondering search's root comes after (empty: none; under statsMutex).
    std::unique_ptr<Chessboard> sanBoard;
    bool sanBoardInStep = false;
    std::string ponderPrefix;
    // Held while a thinking line is made and written, and while the echo of a
    // pondering hit is written with the prefix dropped: a line made before
    // the hit never comes after its echo.
    std::mutex thinkingLineMutex;
    // The edit mode's board and colour.
    char16_t editSquares[64] = {};
    bool editWhite = true;
};
