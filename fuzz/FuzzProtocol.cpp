// Protocol lines from outside, fed to the command loop inside this process.
// Whatever arrives, the loop must come back with a status, and the game it
// leaves on the board must be one a second board can replay move by move.
// Searches are kept tiny: they end after two plies whatever the clock allows.
//
// An input may begin with option lines: "-ics" runs it as the engine started
// with that argument, "-resign" with resigning on at a low threshold (three
// evaluations below -0.5). A small opening book, built from a few games, is
// in use throughout.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "BookBuilder.h"
#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "xboard/WBZorv.h"

namespace {

// Output nobody reads: the engine still formats every line.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The moves of `played` made one by one on `replay` from the start: each
// must be one of its legal moves, and the two boards must end alike.
void checkReplay(const Chessboard& played, Chessboard& replay) {
    replay.reset();
    for (const Move* m : played.moveList()) {
        Move* found = nullptr;
        for (Move* legal : replay.legalMoves())
            if (legal->orow == m->orow && legal->ocol == m->ocol && legal->drow == m->drow && legal->dcol == m->dcol &&
                legal->promotion == m->promotion) {
                found = legal;
                break;
            }
        if (!found) {
            std::cerr << "FuzzProtocol: illegal move in the game" << std::endl;
            std::abort();
        }
        replay.doMove(found);
    }
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 12; col++)
            if (played.at(row, col) != replay.at(row, col)) {
                std::cerr << "FuzzProtocol: boards differ" << std::endl;
                std::abort();
            }
    if (played.whiteToMove() != replay.whiteToMove() || played.moveNumber() != replay.moveNumber() ||
        played.getHashKey() != replay.getHashKey()) {
        std::cerr << "FuzzProtocol: positions differ" << std::endl;
        std::abort();
    }
}

Discard discard;

// The settings of every session: a small transposition table (every search
// clears it, and a full-size one would cost more than the two-ply search
// itself), and the book on, although its file is not there: the engine's
// search is handed the small book instead.
const Settings* sessionSettings = nullptr;

// The engine all sessions use, made once: a new one per input would spend
// most of the time building its board's move tables (some 17 ms each under
// the sanitizers, several times what a typical input costs). Each session starts
// it afresh instead: its settings as made, its search back to a new object's
// state, and the board at the start position, as the command loop's own
// start sets it. The front end is made new for every input.
Engine* engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Settings settings(std::string("/nonexistent/settings.ini"));
    settings.hashsize = 1000;
    settings.useBook = true;
    settings.book = "/nonexistent/book106.bin";
    sessionSettings = &settings;
    Chessboard board;
    BookBuilder builder(board);
    std::istringstream games(
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n"
        "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 *\n"
        "1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 *\n"
        "1. d4 Nf6 2. c4 g6 3. Nc3 Bg7 4. e4 d6 *\n");
    PgnReader reader(games);
    PgnGame game;
    std::string error;
    while (reader.next(game))
        if (!builder.addGame(game, error)) std::abort();
    static std::unique_ptr<Book> book = builder.book();
    std::streambuf* out = std::cout.rdbuf(&discard);
    std::streambuf* err = std::cerr.rdbuf(&discard);
    engine = new Engine(settings);  // its start-up lines go nowhere
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    EngineAccess::setBookTable(*engine, &book->table());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Chessboard* replay = new Chessboard();
    std::string text(reinterpret_cast<const char*>(data), size);

    bool ics = false, resign = false;
    for (bool more = true; more;) {
        more = false;
        if (text.rfind("-ics\n", 0) == 0) {
            ics = more = true;
            text.erase(0, 5);
        }
        if (text.rfind("-resign\n", 0) == 0) {
            resign = more = true;
            text.erase(0, 8);
        }
    }

    // A fresh session: the engine started afresh, and a front end of its own.
    EngineAccess::settings(*engine) = *sessionSettings;
    if (resign) {
        EngineAccess::settings(*engine).resign = true;
        EngineAccess::settings(*engine).resignVal = 0.5f;
    }
    EngineAccess::resetSearch(*engine);
    engine->newGame();
    WBZorv xboard(*engine, ics);
    // The clock's budget is still worked out; the two-ply limit ends the search.
    xboard.depth = 2;

    std::istringstream in(text);
    std::streambuf* out = std::cout.rdbuf(&discard);
    std::streambuf* err = std::cerr.rdbuf(&discard);
    const int status = xboard.commandLoop(in);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    if (status != 0 && status != 1) std::abort();
    checkReplay(engine->board(), *replay);
    return 0;
}
