#pragma once
// What the state stress test, the differential test and the fault cases share:
// the test's own game (a set-up text and the moves since, on a board of the
// test's own), the checks of thinking lines against it, the time margins of
// this build, and an engine process whose every line in and out is kept for
// the failure report.

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "board/Chessboard.h"

namespace stress {

using Lines = std::vector<std::string>;

Lines splitWords(const std::string& line);

// A small pool of legal positions of every kind: the start, middlegames,
// castling rights on both wings, an en-passant square, promotions, endings.
extern const std::vector<std::string> FENS;

// The game as the engine should have it: where it was set up and the moves
// played since (coordinates), followed on a board of the test's own.
class Game {
public:
    Game();
    // "startpos" or a FEN, optionally with "moves ..."; false (game unchanged)
    // when the text is no position.
    bool set(const std::string& text);
    bool play(const std::string& coordinates);
    // Takes back the last move since the set-up; false when there is none.
    bool undo();
    size_t playedSinceSetUp() const { return moves.size(); }
    // The text that sets the game up as it stands ("<base> moves m1 m2").
    std::string text() const;
    const std::string& baseText() const { return base; }
    Chessboard& board() { return *cb; }
    std::vector<std::string> legalMoves();
    // A random legal move, "" when there is none.
    std::string randomMove(std::mt19937_64& rng);
    // Whether the rules end the game here, by the test's own reading (mate,
    // stalemate, dead material, fifty moves, or a position seen before: the
    // test stops a game before a repetition could be claimed).
    bool over();
    // The lines of xboard's edit mode that set up this game's squares.
    Lines editCommands() const;
    // The FEN edit mode makes of this game's squares with `whiteToMove`: castling
    // wherever king and rook stand at home, no en-passant square.
    std::string editFen(bool whiteToMove, int64_t fullMove) const;
    int64_t fullMoveNumber() const { return (cb->positionNumber() + 1) / 2; }

private:
    std::string base = "startpos";
    std::vector<std::string> moves;
    std::unique_ptr<Chessboard> cb;
};

// Whether the moves of a variation, from `first` on in `w`, are legal in
// turn from `root`. xboard writes them as "Ng1-f3", "e7xd6", "0-0" in
// protocol 1 and in SAN after "protover 2"; UCI as coordinates. A
// promotion's piece is not in protocol 1's text: the check stops there.
// `known` counts the moves it could follow.
bool xboardLineLegal(const std::string& root, const Lines& w, size_t first, int* known = nullptr);
// A protocol-2 pondering line starts with the reply pondered on: whether `w`
// from `first` is root's last move (root "... moves ... X") and then a
// variation legal in root.
bool xboardPonderLineLegal(const std::string& root, const Lines& w, size_t first);
bool uciLineLegal(const std::string& root, const Lines& w, size_t first);

// The build's time margins, wider under the sanitizers.
bool sanitized();
// Added to every time limit of a think.
int marginMs();
// The bound of a think with no time limit (a depth or a node count), and of
// answers that come at once (pong, readyok, the end of a dropped search).
int hangMs();

// An environment number, or `fallback` when unset.
int64_t envNumber(const char* name, int64_t fallback);

// A failure of the engine found by a check; the session's record says where.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine process of one session: everything sent and read is kept, with
// the time since the start, for the report of a failure.
class Session {
public:
    Session(const std::string& name, const std::vector<std::string>& settings = {});
    virtual ~Session() = default;

    void send(const std::string& line);
    // The next line, or false when none came before `deadline` (ms since the
    // start); a process that ends its output is a fault.
    bool next(std::string& line, int64_t deadline);
    [[noreturn]] void fail(const std::string& what);
    int64_t now() const;
    // Quits (or closes the input) and checks the exit status; the lines
    // written before the end are checked by `line`.
    int finish(bool closeInput, int64_t within);
    // The failure report: `what`, the recent lines, then the end of the
    // process (its input closed): its last lines, exit status and standard error.
    std::string report(const std::string& what);
    // `what` and the recent lines only; the process goes on.
    std::string recent(const std::string& what) const;
    EngineProcess& process() { return *engine; }
    std::string errorOutput() const { return engine->errorOutput(); }

protected:
    // What a session's protocol makes of a line, and the checks of its
    // deadlines; the earliest deadline before `until` that a read must not
    // pass (a move, a pong, a readyok due).
    virtual void onLine(const std::string& line) = 0;
    virtual void checkDeadlines() = 0;
    virtual int64_t nextDeadline(int64_t until) const = 0;
    // Reads until `done` (or, with no `done`, until `until`); false when
    // `until` came first. Every line goes to onLine, and the deadlines are
    // checked between lines.
    template <class F>
    bool readUntil(int64_t until, F done) {
        while (!done()) {
            checkDeadlines();
            const int64_t d = nextDeadline(until);
            if (now() >= until) return false;
            std::string l;
            if (next(l, d)) onLine(l);
        }
        return true;
    }
    void pump(int ms) {
        readUntil(now() + ms, [] { return false; });
    }

    std::string name;
    WorkDir dir;
    std::unique_ptr<EngineProcess> engine;
    std::deque<std::string> history;
    int64_t started;
    void note(const std::string& entry);
};

}  // namespace stress
