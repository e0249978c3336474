// The stress tests' game, line checks, margins and engine session.

#include "StressSupport.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "board/Notation.h"
#include "board/Position.h"
#include "core/Coordinates.h"

namespace stress {

// Splits at white space of any length, so no word is ever empty and a blank line gives an empty
// list. xboardLineLegal reads the first character of each word without a check and needs this.
Lines splitWords(const std::string& line) {
    Lines w;
    std::istringstream in(line);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// The order matters to users that pick by index: the dropped-search test sends FENS[1] with
// setboard.
const std::vector<std::string> FENS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/ppp1pppp/8/8/2Pp4/8/PP1PPPPP/RNBQKBNR b KQkq c3 0 3",
    "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R b KQkq - 0 5",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/P5k1/8/8/8/8/6K1/8 w - - 0 1",
    "8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1",
    "4k3/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
};

Game::Game() : cb(std::make_unique<Chessboard>()) {}

// The text is tried on a fresh board, so a refused one leaves board, base and moves as they were.
// Success destroys the old board: a reference taken from board() earlier must not be used
// afterwards.
bool Game::set(const std::string& text) {
    auto fresh = std::make_unique<Chessboard>();
    std::string error;
    if (!setUpPosition(*fresh, text, error)) return false;
    cb = std::move(fresh);
    // The moves of the text belong to the set-up, as the engine keeps them.
    base = text;
    moves.clear();
    return true;
}

bool Game::play(const std::string& coordinates) {
    Move* m = findMove(*cb, coordinates);
    if (!m) return false;
    // Keeps the board's own spelling of the move, not the caller's text, and takes it before
    // doMove changes the position the move belongs to.
    moves.push_back(m->toCoordinates());
    cb->doMove(m);
    return true;
}

bool Game::undo() {
    // Only moves played since the set-up can go back. With base "startpos moves e2e4" and nothing
    // played since, this returns false although the board has a move behind it.
    if (moves.empty()) return false;
    moves.pop_back();
    cb->undoMove();
    return true;
}

std::string Game::text() const {
    std::string t = base;
    if (!moves.empty()) {
        // A base that already has a move list is simply extended: "startpos moves e2e4" and a
        // played e7e5 give "startpos moves e2e4 e7e5". A second "moves" must not get in.
        if (t.find(" moves") == std::string::npos) t += " moves";
        for (const std::string& m : moves) t += " " + m;
    }
    return t;
}

std::vector<std::string> Game::legalMoves() {
    std::vector<std::string> out;
    for (Move* m : cb->legalMoves()) out.push_back(m->toCoordinates());
    return out;
}

std::string Game::randomMove(std::mt19937_64& rng) {
    const std::vector<std::string> legal = legalMoves();
    // The test for an empty list also prevents a remainder by zero, and no random number is drawn
    // in that case.
    return legal.empty() ? "" : legal[rng() % legal.size()];
}

bool Game::over() {
    if (cb->legalMoves().empty()) return true;
    return cb->isDrawByInsufMat() || cb->isDrawByFiftyMoves() || cb->isTwoFoldRepetition();
}

Lines Game::editCommands() const {
    Lines white, black;
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++) {
            const char16_t c = cb->at(row, col);
            if (c == u'.') continue;
            const std::string square = std::string(1, static_cast<char>('a' + col - FIRST)) +
                                       static_cast<char>('1' + row - FIRST);
            // Board letters are lower case for White; edit mode names the piece
            // in capitals and takes the colour from its mode.
            if (Chessboard::isWhitePiece(c))
                white.push_back(std::string(1, static_cast<char>(c - u'a' + 'A')) + square);
            else
                black.push_back(std::string(1, static_cast<char>(c)) + square);
        }
    // Edit mode starts with White's pieces; "#" clears the board, "c" switches the colour and "."
    // leaves the mode. So all white pieces must come before the "c" and all black ones after it.
    Lines lines = {"edit", "#"};
    lines.insert(lines.end(), white.begin(), white.end());
    lines.push_back("c");
    lines.insert(lines.end(), black.begin(), black.end());
    lines.push_back(".");
    return lines;
}

std::string Game::editFen(bool whiteToMove, int64_t fullMove) const {
    std::string fen;
    for (int row = LAST; row >= FIRST; row--) {
        int empty = 0;
        for (int col = FIRST; col <= LAST; col++) {
            const char16_t c = cb->at(row, col);
            if (c == u'.') {
                empty++;
                continue;
            }
            // A run of empty squares is written when a piece ends it, and the run that reaches the
            // h-file after the inner loop. A rank with only a pawn on e2 becomes "4P3".
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            // The case is swapped, since the board has White in lower case and a FEN has White in
            // capitals.
            fen += Chessboard::isWhitePiece(c) ? static_cast<char>(c - u'a' + 'A') : static_cast<char>(c - u'A' + 'a');
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (row > FIRST) fen += '/';
    }
    const auto at = [&](int row, int col, char16_t piece) { return cb->at(row, col) == piece; };
    std::string castling;
    // Columns 2, 6 and 9 are the a-, e- and h-files. Lower-case letters on the first row are
    // White's king and rooks, capitals on the last row Black's.
    if (at(FIRST, 6, u'k') && at(FIRST, 9, u'r')) castling += 'K';
    if (at(FIRST, 6, u'k') && at(FIRST, 2, u'r')) castling += 'Q';
    if (at(LAST, 6, u'K') && at(LAST, 9, u'R')) castling += 'k';
    if (at(LAST, 6, u'K') && at(LAST, 2, u'R')) castling += 'q';
    fen += whiteToMove ? " w " : " b ";
    fen.append(castling.empty() ? std::string(1, '-') : castling);
    fen += " - 0 " + std::to_string(fullMove < 1 ? 1 : fullMove);
    return fen;
}

namespace {

// The legal move of `cb` that xboard's variation text names, or null; null
// too when the text names several (a promotion without its piece).
Move* xboardMove(Chessboard& cb, const std::string& text, bool& ambiguous) {
    // Set before any return, because the callers pass an uninitialised variable.
    ambiguous = false;
    // SAN, after "protover 2".
    for (Move* m : cb.legalMoves())
        if (sanText(cb, *m) == text) return m;
    std::vector<Move*> found;
    for (Move* m : cb.legalMoves()) {
        if (text == "0-0" || text == "0-0-0") {
            // Column 4 is the c-file, where the king lands when castling long, so the two
            // comparisons agree just for the side that the text names.
            if (m->castle && (m->dcol == 4) == (text == "0-0-0")) found.push_back(m);
            continue;
        }
        std::string t = text;
        // The piece letter is dropped and not compared: "Ng1-f3" becomes "g1-f3" and then "g1f3".
        // The two squares alone choose the move.
        if (!t.empty() && t[0] >= 'A' && t[0] <= 'Z') t.erase(0, 1);
        if (t.size() != 5 || (t[2] != '-' && t[2] != 'x')) return nullptr;
        const std::string coordinates = t.substr(0, 2) + t.substr(3, 2);
        // Only the four characters of the squares are compared, so "e7-e8" finds a pawn's
        // promotions to each piece and the result is ambiguous. Castling has to be written as
        // "0-0" or "0-0-0" and is not accepted by its squares.
        if (m->toCoordinates().substr(0, 4) == coordinates && !m->castle) found.push_back(m);
    }
    if (found.size() > 1) ambiguous = true;
    return found.size() == 1 ? found[0] : nullptr;
}

}  // namespace

bool xboardLineLegal(const std::string& root, const Lines& w, size_t first, int* known) {
    Chessboard cb;
    std::string error;
    // A root that cannot be set up returns before `known` is written, so the caller's value stays.
    if (!setUpPosition(cb, root, error)) return false;
    int n = 0;
    bool ok = true;
    for (size_t i = first; i < w.size() && w[i][0] != '('; i++) {
        bool ambiguous;
        Move* m = xboardMove(cb, w[i], ambiguous);
        // An ambiguous move cannot be followed on the board. The check ends there with the line
        // still counted as legal, and `known` tells how far it got.
        if (ambiguous) break;
        if (!m) {
            ok = false;
            break;
        }
        cb.doMove(m);
        n++;
    }
    if (known) *known = n;
    return ok;
}

bool xboardPonderLineLegal(const std::string& root, const Lines& w, size_t first) {
    const size_t at = root.rfind(' ');
    if (root.find(" moves ") == std::string::npos || at == std::string::npos || first >= w.size()) return false;
    // The last word of root is the reply pondered on, the rest is the position before it.
    // "startpos moves e2e4" leaves "startpos moves", from which the next line cuts the bare "
    // moves".
    std::string before = root.substr(0, at);
    if (before.size() > 6 && before.compare(before.size() - 6, 6, " moves") == 0) before.resize(before.size() - 6);
    Chessboard cb;
    std::string error;
    if (!setUpPosition(cb, before, error)) return false;
    bool ambiguous;
    const Move* m = xboardMove(cb, w[first], ambiguous);
    // The reply is checked in the position before it, the rest of the line in root, which already
    // contains the reply. A line with nothing after the reply passes.
    return m && m->toCoordinates() == root.substr(at + 1) && xboardLineLegal(root, w, first + 1);
}

bool uciLineLegal(const std::string& root, const Lines& w, size_t first) {
    Chessboard cb;
    std::string error;
    if (!setUpPosition(cb, root, error)) return false;
    // Every word up to the end must be a legal move, so the caller has to cut off anything that
    // follows the variation. An empty variation is legal.
    for (size_t i = first; i < w.size(); i++) {
        Move* m = findMove(cb, w[i]);
        if (!m) return false;
        cb.doMove(m);
    }
    return true;
}

bool sanitized() {
#ifdef ZORV_SANITIZED
    return true;
#else
    return false;
#endif
}

// Under the sanitizers both the engine and the test's own checks of every
// line run several times slower, and the suite runs many programs at once.
int marginMs() { return static_cast<int>(envNumber("ZORV_STRESS_MARGIN_MS", sanitized() ? 15000 : 1500)); }
int hangMs() { return sanitized() ? 60000 : 8000; }

int64_t envNumber(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    // The whole value must be a decimal number: "1500ms" gives the fallback, not 1500, and so does
    // an empty value.
    return end && *end == '\0' ? n : fallback;
}

namespace {
int64_t steadyMs() {
    // The steady clock keeps deadlines right when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Session::Session(const std::string& name_, const std::vector<std::string>& settings)
    : name(name_), started(steadyMs()) {
    // The directory must be filled before the process is started in it. As `dir` is declared
    // before `engine`, it also outlives the engine object on destruction.
    dir.standard(settings);
    engine = std::make_unique<EngineProcess>(dir.path());
}

int64_t Session::now() const { return steadyMs() - started; }

void Session::note(const std::string& entry) {
    history.push_back(std::to_string(now()) + " ms " + entry);
    while (history.size() > 80) history.pop_front();
}

void Session::send(const std::string& line) {
    // Noted before it is sent, so that the history has the command even if sending it fails.
    note("> " + line);
    engine->send(line);
}

bool Session::next(std::string& line, int64_t deadline) {
    const int64_t left = deadline - now();
    // The deadline is in milliseconds since the session started, not a duration. Once it has
    // passed nothing is read, even if a line is waiting.
    if (left <= 0) return false;
    if (engine->readLine(line, static_cast<int>(left))) {
        note("< " + line);
        return true;
    }
    // A failed read is either a timeout, which the caller handles, or the end of the output, which
    // throws and so ends the caller's read loop.
    if (engine->ended()) fail("the engine's output ended");
    return false;
}

void Session::fail(const std::string& what) { throw Fault(what); }

int Session::finish(bool closeInput, int64_t within) {
    if (closeInput) {
        note("(input closed)");
        engine->closeInput();
    } else {
        send("quit");
    }
    Lines rest;
    const int status = engine->waitExit(&rest, static_cast<int>(within));
    for (const std::string& l : rest) note("< " + l);
    return status;
}

std::string Session::recent(const std::string& what) const {
    std::ostringstream out;
    // The first line must identify the failure by itself: from the fifth failure on, the stress
    // test prints the report only up to its first line break.
    out << name << ": " << what << "\nlast lines in (>) and out (<):";
    for (const std::string& h : history) out << "\n  " << h;
    return out.str();
}

std::string Session::report(const std::string& what) {
    std::ostringstream out;
    out << recent(what);
    // A process that died says why on standard error.
    std::vector<std::string> rest;
    // Closing the input gives a live engine the chance to exit, so the session cannot go on after
    // a report. Standard error is read only after the wait, to include what was written at the
    // end.
    engine->closeInput();
    const int status = engine->waitExit(&rest, 2000);
    for (const std::string& l : rest) out << "\n  < " << l;
    out << "\nexit status: "
        << (status == -1 ? std::string("none (still running or killed by a signal)") : std::to_string(status));
    std::string err = engine->errorOutput();
    // The end of a long error output is kept, as the last messages are closest to the exit.
    if (err.size() > 3000) err = "..." + err.substr(err.size() - 3000);
    out << "\nstandard error:\n" << err;
    return out.str();
}

}  // namespace stress
