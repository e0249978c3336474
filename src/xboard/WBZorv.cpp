// WBZorv: the command loop and the hand-off to the search thread.

#include "xboard/WBZorv.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "core/Numbers.h"
#include "core/OutputSink.h"
#include "core/Piece.h"
#include "core/Words.h"
#include "board/Notation.h"
#include "board/Position.h"

WBZorv::WBZorv(Engine& e, bool ics_) : engine(e), conf(e.settings()), cb(e.board()), ics(ics_), options(e) {
    engine.setPost(post);
    installListener();
}

namespace {

struct ThreadProblem {};

// Step of the wait for the search thread, in milliseconds.
constexpr int64_t POLL_MS = 5;
// Step of the waits with no clock to watch (analysis, pondering), in milliseconds.
constexpr int64_t IDLE_POLL_MS = 50;
// The front end's cap on a search is this share of the engine's clock: a
// quarter when it is told to move now ("go", or any line at its turn), a tenth
// after the opponent's move (the search's own budget normally ends it first).
constexpr int CLOCK_SHARE_ON_GO = 4;
constexpr int CLOCK_SHARE_AFTER_MOVE = 10;

std::string upperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

void WBZorv::writeLine(const std::string& line) { OutputSink::writeLine(line); }

void WBZorv::debugLine(const std::string& line) {
    // One write of the whole line: a user interface may read standard error
    // and standard output from one pipe, where a line written in pieces could
    // split a line of the protocol.
    const std::string text = line + "\n";
    std::cerr.flush();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

void WBZorv::error(const std::string& kind, const std::string& line) { writeLine("Error (" + kind + "): " + line); }

void WBZorv::exitWith(int status) {
    std::cout.flush();
    std::cerr.flush();
    // Not fflush(nullptr): that waits for standard input, which the reader
    // thread may be blocked on.
    std::fflush(stdout);
    std::fflush(stderr);
    // Everything the front end created lives until the process ends; nothing
    // needs tearing down, and the search thread is never running here.
    std::_Exit(status);
}

std::vector<std::string> WBZorv::words(const std::string& line) { return splitWords(line, " \t\r\n\f"); }

// The thinking lines go through writeLine, so that they never mix with the
// front end's own; the analysis keeps what "." reports. With protocol 2 the
// lines and the current move are in SAN (ThinkingText.cpp).
void WBZorv::installListener() {
    engine.setListener([this](const ThinkingRecord& r) {
        const bool san = protocol2();
        auto moveText = [&](const Move& m) { return san ? rootMoveText(m) : m.toCoordinates(); };
        if (r.kind != ThinkingRecord::Kind::BookMove) {
            std::lock_guard<std::mutex> lock(statsMutex);
            stats.nodes = r.nodes;
            if (r.kind == ThinkingRecord::Kind::Iteration) {
                if (r.lineNumber == 1) {
                    stats.depth = r.depth + 1;
                    stats.number = 0;
                }
            } else {
                // A root move that raised the value, or the progress so far
                // (whose move is missing before the iteration's first one).
                stats.depth = r.depth;
                stats.number = r.number;
                stats.count = r.count;
                if (!r.line.empty()) stats.move = moveText(r.line[0]);
                if (r.kind == ThinkingRecord::Kind::Progress) return;  // no thinking line of its own
            }
        }
        std::lock_guard<std::mutex> lock(thinkingLineMutex);
        writeLine(san ? thinkingText(r) : Zorv::lineText(r));
    });
}

void WBZorv::init_xboard() {
    SIDE = FIRST_TURN;
    OSIDE = SECOND_TURN;
    engine.newGame();
}

bool WBZorv::nextLine(std::string& line) {
    if (!pending.empty()) {
        line = std::move(pending.front());
        pending.pop_front();
        return true;
    }
    return reader->pop(line) == LineReader::Status::Line;
}

int WBZorv::commandLoop(std::istream& in) {
    keyb = &in;
    LineReader lines(in);
    reader = &lines;
    try {
        init_xboard();
        clearEvals();
        engineColour = COLOUR_UNKNOWN;
        writeLine(std::string(myName) + " started succesfully");
        for (;;) {
            if (analyzing && analysisDue) {
                analyze();
                continue;
            }
            if (!nextLine(cmd)) {
                std::cerr << "Zorv: end of input" << std::endl;
                reader = nullptr;
                return 1;
            }
            if (!handle()) {
                reader = nullptr;
                return 0;
            }
        }
    } catch (const ThreadProblem&) {
        std::cerr << "Zorv had thread problems!" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Zorv: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Zorv: unexpected failure" << std::endl;
    }
    if (engine.thinking()) {
        engine.stop();
        try {
            engine.finish();
        } catch (...) {
        }
    }
    reader = nullptr;
    return 1;
}

// The front end's commands and their handlers. Each name appears once, so
// the order decides nothing.
const WBZorv::Command* WBZorv::findCommand(const std::string& word) {
    static const Command table[] = {
        {"hard", Match::Line, Effect::None, &WBZorv::onHard},
        {"easy", Match::Line, Effect::None, &WBZorv::onEasy},
        {"computer", Match::Line, Effect::None, &WBZorv::onIgnored},
        {"xboard", Match::Line, Effect::None, &WBZorv::onIgnored},
        {"protover", Match::Word, Effect::None, &WBZorv::onProtover},
        {"option", Match::Word, Effect::None, &WBZorv::onOption},
        {"exclude", Match::Word, Effect::None, &WBZorv::onRootMove},
        {"include", Match::Word, Effect::None, &WBZorv::onRootMove},
        {"accepted", Match::Word, Effect::None, &WBZorv::onIgnored},
        {"rejected", Match::Word, Effect::None, &WBZorv::onIgnored},
        {"ping", Match::Word, Effect::None, &WBZorv::onPing},
        {"new", Match::Line, Effect::NewPosition, &WBZorv::onNew},
        {"draw", Match::Line, Effect::None, &WBZorv::onDraw},
        {"RESULT", Match::AnyCase, Effect::NewPosition, &WBZorv::onResult},
        {"quit", Match::Line, Effect::None, &WBZorv::onQuit},
        {"force", Match::Line, Effect::None, &WBZorv::onForce},
        {"white", Match::Line, Effect::None, &WBZorv::onWhite},
        {"black", Match::Line, Effect::None, &WBZorv::onBlack},
        {"time", Match::Word, Effect::None, &WBZorv::onClock},
        {"otim", Match::Word, Effect::None, &WBZorv::onClock},
        {"level", Match::Word, Effect::None, &WBZorv::onClock},
        {"st", Match::Word, Effect::None, &WBZorv::onLimit},
        {"sd", Match::Word, Effect::None, &WBZorv::onLimit},
        {"memory", Match::Word, Effect::None, &WBZorv::onLimit},
        {"cores", Match::Word, Effect::None, &WBZorv::onLimit},
        {"post", Match::Line, Effect::None, &WBZorv::onPost},
        {"undo", Match::Line, Effect::NewPosition, &WBZorv::onUndo},
        {"remove", Match::Line, Effect::NewPosition, &WBZorv::onRemove},
        {"setboard", Match::Word, Effect::NewPosition, &WBZorv::onSetboard},
        {"edit", Match::Line, Effect::None, &WBZorv::onEdit},
        {"nopost", Match::Line, Effect::None, &WBZorv::onNopost},
        {"analyze", Match::Line, Effect::None, &WBZorv::onAnalyze},
        {"exit", Match::Line, Effect::None, &WBZorv::onExit},
        {".", Match::Line, Effect::None, &WBZorv::onStat},
        {"?", Match::Line, Effect::None, &WBZorv::onIgnored},  // nothing to move now
        {"go", Match::Line, Effect::None, &WBZorv::onGo},
        {"random", Match::Line, Effect::None, &WBZorv::onIgnored},
        {"name", Match::Word, Effect::None, &WBZorv::onIgnored},
        {"rating", Match::Word, Effect::None, &WBZorv::onIgnored},
    };
    for (const Command& c : table)
        if (c.match == Match::AnyCase ? upperCase(word) == c.name : word == c.name) return &c;
    return nullptr;
}

bool WBZorv::handle() {
    if (!cmd.empty() && cmd.back() == '\r') cmd.pop_back();
    const Words w = words(cmd);
    // A line with no word at all carries no command: ignore it.
    if (w.empty()) return true;
    const std::string& tok = w[0];

    if (editing) {
        if (cmd == "quit") return false;
        editCommand(tok);
        return true;
    }
    // A command whose name must be the whole line, with more on the line,
    // is taken as a move, as any line that names no command.
    const Command* c = findCommand(tok);
    if (!c || (c->match == Match::Line && cmd != c->name)) return onMoveLine(tok);
    if (c->effect == Effect::NewPosition) positionChanged();
    return (this->*c->handler)(w);
}

void WBZorv::positionChanged() { excluded.clear(); }

bool WBZorv::onMoveLine(const std::string& tok) {
    if (protocol2() && cmd != "go" && !hasMoveForm(cmd)) {
        error("unknown command", tok);
        return true;
    }
    if (analyzing) {
        // The position follows the user interface; nobody moves for it.
        if (protocol2() ? playMoveText(cmd) : parse_move(cmd)) {
            positionChanged();
            std::swap(SIDE, OSIDE);
            analysisDue = true;
        } else if (!protocol2()) {
            writeLine("Illegal move: " + cmd);
        }
    } else if (SIDE == program_turn) {
        engineMovesNow();
    } else if (protocol2() ? playMoveText(cmd) : parse_move(cmd)) {
        positionChanged();
        opponentMoved();
    } else if (!protocol2()) {
        writeLine("wrong move or unknown command: " + tok);
    }
    return true;
}

bool WBZorv::onIgnored(const Words&) { return true; }

bool WBZorv::onHard(const Words&) {
    ponderOn = true;
    return true;
}

bool WBZorv::onEasy(const Words&) {
    ponderOn = false;
    return true;
}

bool WBZorv::onProtover(const Words& w) {
    int version = 0;
    if (w.size() >= 2 && parseInt(w[1], version) && version >= PROTOCOL_2) {
        protover = version;
        followGame();
    }
    writeLine(std::string("feature myname=\"") + myName +
              "\" setboard=1 ping=1 analyze=1 sigint=0 memory=1 smp=1 usermove=0 reuse=1"
              " draw=1 exclude=1");
    for (const std::string& f : optionFeatures()) writeLine(f);
    writeLine("feature done=1");
    return true;
}

bool WBZorv::onOption(const Words&) {
    optionCommand(cmd);
    if (analyzing) analysisDue = true;
    return true;
}

bool WBZorv::onRootMove(const Words& w) {
    rootMoveCommand(w);
    if (analyzing) analysisDue = true;
    return true;
}

bool WBZorv::onPing(const Words& w) {
    answerPing(w, cmd);
    return true;
}

bool WBZorv::onNew(const Words&) {
    clearEvals();
    init_xboard();
    program_turn = SECOND_TURN;  // the opponent moves first
    engineColour = COLOUR_UNKNOWN;
    analysisDue = true;
    if (ics) {
        writeLine("tellics resume");
        writeLine("tellics seek 1 1 r 1800-9999");
        writeLine("tellics seek 3 0 r 1800-9999");
        writeLine("tellics seek 5 0 r 1800-9999");
    }
    return true;
}

bool WBZorv::onDraw(const Words&) {
    if (acceptDraw()) writeLine("offer draw");
    return true;
}

bool WBZorv::onResult(const Words&) {
    engine.newGame();
    engineColour = COLOUR_UNKNOWN;
    // The game is over: nothing is played until "new" or "go".
    program_turn = NEITHER_SIDE;
    if (ics) writeLine(std::string("tellics say Thanks for playing with me! -") + myName);
    return true;
}

bool WBZorv::onQuit(const Words&) { return false; }

bool WBZorv::onForce(const Words&) {
    program_turn = NEITHER_SIDE;
    return true;
}

// "white" and "black" name the side to move; the engine plays the other one,
// after the opponent's move.
bool WBZorv::onWhite(const Words&) {
    SIDE = SECOND_TURN;
    OSIDE = FIRST_TURN;
    program_turn = FIRST_TURN;
    return true;
}

bool WBZorv::onBlack(const Words&) {
    SIDE = FIRST_TURN;
    OSIDE = SECOND_TURN;
    program_turn = SECOND_TURN;
    return true;
}

bool WBZorv::onClock(const Words& w) {
    clockCommand(w);
    return true;
}

bool WBZorv::onLimit(const Words& w) {
    limitCommand(w);
    return true;
}

bool WBZorv::onPost(const Words&) {
    post = true;
    engine.setPost(true);
    return true;
}

bool WBZorv::onNopost(const Words&) {
    engine.setPost(false);
    post = false;
    return true;
}

bool WBZorv::onUndo(const Words&) {
    engine.takeBack();
    analysisDue = true;
    return true;
}

bool WBZorv::onRemove(const Words&) {
    removeTwo();
    analysisDue = true;
    return true;
}

bool WBZorv::onSetboard(const Words&) {
    const std::string word = "setboard";
    setBoard(cmd.substr(cmd.find(word) + word.size()));
    analysisDue = true;
    return true;
}

bool WBZorv::onEdit(const Words&) {
    startEdit();
    return true;
}

bool WBZorv::onAnalyze(const Words&) {
    analyzing = true;
    analysisDue = true;
    return true;
}

bool WBZorv::onExit(const Words&) {
    if (analyzing) {
        analyzing = false;
        analysisDue = false;
    }
    return true;
}

bool WBZorv::onStat(const Words&) {
    if (analyzing) writeLine(statLine());
    return true;
}

// "go": the engine plays the side to move (not in analysis, where it only
// follows); then the line is taken as any other at the engine's turn.
bool WBZorv::onGo(const Words& w) {
    if (!analyzing) program_turn = SIDE;
    return onMoveLine(w[0]);
}

void WBZorv::engineMovesNow() {
    if (gameOver()) return;
    timer.reset();
    if (!searchAndPlay(availableTime / CLOCK_SHARE_ON_GO)) return;
    updateEvals(engine.evaluation());
    if (gameOver()) return;
    std::swap(SIDE, OSIDE);
    ponderAfterMove();
}

void WBZorv::opponentMoved() {
    std::swap(SIDE, OSIDE);
    // In force mode the engine only follows the game: it claims nothing.
    if (program_turn == NEITHER_SIDE) return;
    if (gameOver()) return;
    if (SIDE != program_turn) return;
    timer.reset();
    if (!searchAndPlay(availableTime / CLOCK_SHARE_AFTER_MOVE)) return;
    updateEvals(engine.evaluation());
    std::swap(SIDE, OSIDE);
    ponderAfterMove();
}

bool WBZorv::isInterruption(const std::string& tok) const {
    return tok == "new" || tok == "force" || tok == "quit" || upperCase(tok) == "RESULT" || tok == "undo" ||
           tok == "remove" || tok == "setboard" || tok == "edit" || tok == "white" || tok == "black" ||
           tok == "analyze" || tok == "exit";
}

WBZorv::Outcome WBZorv::awaitSearch(int64_t cap, bool analysis) {
    for (;;) {
        if (engine.done()) break;
        int64_t step = analysis ? IDLE_POLL_MS : POLL_MS;
        if (!analysis) {
            const int64_t left = cap - timer.elapsed();
            if (left <= 0) break;
            if (left < step) step = left;
        }
        std::string line;
        const LineReader::Status status = reader->pop(line, step);
        if (status == LineReader::Status::End) {
            // No more commands: nobody is left to read the move. The search
            // ends now and the loop finds the end of the input.
            engine.drop();
            engine.finish();
            return Outcome::Interrupted;
        }
        if (status != LineReader::Status::Line) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& tok = w[0];
        if (line == "?") {
            if (analysis) continue;
            break;  // move now
        }
        if (tok == "time" || tok == "otim") {
            // Kept for the next search: this one has its budget.
            cmd = line;
            clockCommand(w);
            continue;
        }
        if (analysis && (tok == "ping" || line == ".")) {
            if (tok == "ping") {
                answerPing(w, line);
            } else {
                writeLine(statLine());
            }
            continue;
        }
        // In analysis every other command may change the position: the
        // analysis starts again once the loop has handled it.
        if (analysis || isInterruption(tok)) {
            engine.drop();
            engine.finish();
            pending.push_back(line);
            return Outcome::Interrupted;
        }
        pending.push_back(line);
    }
    return Outcome::Finished;
}

bool WBZorv::searchAndPlay(int cap) {
    engineColour = cb.whiteToMove() ? COLOUR_WHITE : COLOUR_BLACK;
    // A fixed time per move is the whole budget, whatever the clock says;
    // a depth alone has none.
    if (moveTime >= 0) cap = moveTime;
    if (depthOnly()) cap = INT_MAX;
    if (protocol2()) followGame();
    try {
        engine.start(clockLimits());
    } catch (const std::system_error&) {
        throw ThreadProblem();
    }
    return awaitAndPlay(cap);
}

bool WBZorv::awaitAndPlay(int cap) {
    Move* m = nullptr;
    try {
        // The search's own budget normally ends it first; its move is taken
        // within POLL_MS, and the wait never sleeps past the cap: at a fast
        // control, longer steps would eat the clock and lose games on time.
        if (awaitSearch(cap, false) == Outcome::Interrupted) return false;
        engine.stop();
        m = engine.finish();
    } catch (const std::system_error&) {
        std::cerr << "Zorv had thread problems!" << std::endl;
        exitWith(1);  // the search thread may still run: leave at once
    }
    if (!m) throw BoardError("no legal move to play");
    // The reply to ponder on: the second move of the variation, when the
    // variation starts with the move played.
    expectedReply.clear();
    const std::vector<Move*> pv = engine.variation();
    if (pv.size() > 1 && pv[0] && pv[1] && pv[0]->toCoordinates() == m->toCoordinates()) {
        expectedReply = pv[1]->toCoordinates();
        expectedCastles = pv[1]->castle;
        expectedShort = pv[1]->dcol == colOf('g');
    }
    engine.play(m);
    writeLine("move " + toWBMove(*m));
    return true;
}

bool WBZorv::looksLikeMove(const std::string& line) const {
    if (protocol2()) return hasMoveForm(line);
    std::string castling = line;
    while (!castling.empty() && (castling.back() == '+' || castling.back() == '#')) castling.pop_back();
    for (char& c : castling)
        if (c == '0') c = 'O';
    if (castling == "O-O" || castling == "O-O-O") return true;
    if (line.size() != 4 && line.size() != 5) return false;
    for (int i = 0; i < 4; i++) {
        const char c = line[i];
        if (i % 2 == 0 ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return false;
    }
    return line.size() == 4 || canPromoteTo(kindOf(pieceFromFen(line[4])));
}

bool WBZorv::isExpectedReply(const std::string& line) const {
    if (expectedReply.empty()) return false;
    if (protocol2()) {
        // Every written form of the move (canonicalMoveText), castling also as the king's move.
        std::string canonical, reason;
        if (!canonicalMoveText(line, canonical, reason)) return false;
        if (canonical == "O-O" || canonical == "O-O-O") return expectedCastles && expectedShort == (canonical == "O-O");
        return canonical == expectedReply;
    }
    std::string castling = line;
    while (!castling.empty() && (castling.back() == '+' || castling.back() == '#')) castling.pop_back();
    for (char& c : castling)
        if (c == '0') c = 'O';
    if (castling == "O-O" || castling == "O-O-O") return expectedCastles && expectedShort == (castling == "O-O");
    std::string text = line;
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text == expectedReply;
}

void WBZorv::answerPing(const std::vector<std::string>& w, const std::string& line) {
    int n;
    if (w.size() != 2 || !parseInt(w[1], n))
        error("bad ping", line);
    else
        writeLine("pong " + w[1]);
}

bool WBZorv::answerPendingPings() {
    while (!pending.empty()) {
        const std::vector<std::string> w = words(pending.front());
        if (w.empty() || w[0] != "ping") return false;
        answerPing(w, pending.front());
        pending.pop_front();
    }
    return true;
}

void WBZorv::ponderAfterMove() {
    while (ponderOn && program_turn != NEITHER_SIDE && !analyzing && !expectedReply.empty()) {
        Move* reply = replyToPonderOn();
        if (!reply) return;
        setPonderRoot(*reply);
        if (!startPondering()) return;
        if (!awaitPonderHit()) return;
        if (!playPonderHit()) return;
    }
}

Move* WBZorv::replyToPonderOn() {
    // Pings that came during the search are answered now that the move is
    // out; any other line that came is the loop's, and nothing is pondered.
    if (!answerPendingPings()) return nullptr;
    // Not when the game is over, nor on a reply that would end it: the
    // loop announces those as ever.
    if (gameEndText()) return nullptr;
    Move* reply = engine.findMove(expectedReply);
    if (!reply) return nullptr;
    engine.play(reply);
    const bool ends = gameEndText() != nullptr;
    engine.takeBack();
    return ends ? nullptr : reply;
}

void WBZorv::setPonderRoot(const Move& reply) {
    // The pondering search's root comes after the expected reply: its
    // lines start with that move.
    std::string replySan;
    if (protocol2()) {
        followGame();
        replySan = rootMoveText(reply);
        if (sanBoardInStep) {
            if (Move* own = findMove(*sanBoard, expectedReply))
                sanBoard->doMove(own);
            else
                sanBoardInStep = false;
        }
    }
    std::lock_guard<std::mutex> lock(statsMutex);
    ponderPrefix = replySan;
}

bool WBZorv::startPondering() {
    try {
        if (!engine.ponder(expectedReply, clockLimits())) return false;
        debugLine("Zorv: ponder on " + expectedReply);
    } catch (const std::system_error&) {
        throw ThreadProblem();
    }
    return true;
}

bool WBZorv::awaitPonderHit() {
    for (;;) {
        std::string line;
        const LineReader::Status status = reader->pop(line, IDLE_POLL_MS);
        if (status == LineReader::Status::Timeout) continue;
        if (status == LineReader::Status::End) {
            engine.ponderMiss();
            expectedReply.clear();
            return false;  // the loop finds the end of the input
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        switch (ponderingLine(line)) {
            case PonderLine::Taken: break;
            case PonderLine::Hit: cmd = line; return true;
            case PonderLine::Miss:
                // Another move or a command: the position after the engine's
                // move again, and the loop takes the line as ever.
                engine.ponderMiss();
                expectedReply.clear();
                // A move is named; a command only counted (its text may look
                // like a result to a user interface that reads standard error).
                if (looksLikeMove(line))
                    debugLine("Zorv: ponder miss " + line);
                else
                    debugLine("Zorv: ponder stopped");
                pending.push_back(line);
                return false;
        }
    }
}

WBZorv::PonderLine WBZorv::ponderingLine(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return PonderLine::Taken;
    const std::string& tok = w[0];
    if (tok == "time" || tok == "otim") {
        cmd = line;
        clockCommand(w);
        return PonderLine::Taken;
    }
    if (tok == "ping") {
        answerPing(w, line);
        return PonderLine::Taken;
    }
    if (line == "hard" || line == "computer" || line == "xboard" || line == "?" || line == "random" ||
        tok == "accepted" || tok == "rejected" || tok == "name" || tok == "rating")
        return PonderLine::Taken;
    return isExpectedReply(line) ? PonderLine::Hit : PonderLine::Miss;
}

bool WBZorv::playPonderHit() {
    // The expected move came: what parse_move and opponentMoved do, the
    // search already under way.
    debugLine("Zorv: ponder hit " + cmd);
    expectedReply.clear();
    {
        // The game is at the pondering root now: the lines after the
        // echo start there.
        std::lock_guard<std::mutex> lineLock(thinkingLineMutex);
        writeLine(cmd);
        std::lock_guard<std::mutex> lock(statsMutex);
        ponderPrefix.clear();
    }
    std::swap(SIDE, OSIDE);
    timer.reset();
    const int cap = depthOnly() ? INT_MAX : moveTime >= 0 ? moveTime : availableTime / CLOCK_SHARE_AFTER_MOVE;
    engine.ponderHit(clockLimits());
    if (!awaitAndPlay(cap)) return false;
    updateEvals(engine.evaluation());
    std::swap(SIDE, OSIDE);
    return true;
}
