// The engine process as xboard sees it: start-up, the command table, the turn
// bookkeeping, moves in both directions, game ends, resignation and exits.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>

#include "EngineProcess.h"
#include "board/Position.h"
#include "TestSupport.h"
#include "core/Checksum.h"
#include "core/Settings.h"

namespace {

using Lines = std::vector<std::string>;

// Starts the engine and returns what it wrote before and with its start-up line.
Lines start(EngineProcess& e) {
    return e.readUntil([](const std::string& l) { return l == STARTUP_LINE; });
}

// The usual engine of a test: a process of its own in a new working directory
// with the move tables and a settings file without the book, so that every
// answer comes from the search.
class EngineSession : public ::testing::Test {
protected:
    // Starts it, with `settings` added to its settings file and `args` on its
    // command line, and reads up to its start-up line (the lines it wrote, that
    // one included, are in startLines). A test that starts another one ends
    // the engine before.
    EngineProcess& launch(const Lines& settings = {}, const Lines& args = {}) {
        engine.reset();
        workDir = std::make_unique<WorkDir>();
        workDir->standard(settings);
        engine = std::make_unique<EngineProcess>(workDir->path(), args);
        startLines = start(*engine);
        return *engine;
    }

    // Plays `moves` in force mode; each must be echoed alone, and after the
    // last the engine must write `result`.
    void expectGameEnd(const Lines& moves, const std::string& result);

    std::unique_ptr<WorkDir> workDir;
    std::unique_ptr<EngineProcess> engine;
    Lines startLines;
};

using StartUp = EngineSession;
using Protocol = EngineSession;
using GameEndLines = EngineSession;
using Resignation = EngineSession;
using Robustness = EngineSession;
using Exit = EngineSession;
using Signals = EngineSession;
using Clock = EngineSession;
using Failure = EngineSession;

bool isThinkingLine(const std::string& l) { return !l.empty() && l[0] >= '0' && l[0] <= '9'; }

// Reads up to the engine's "move " line, checks that it is legal in the
// tracked game and plays it there. Returns the lines read.
Lines engineMove(EngineProcess& e, GameTracker& game) {
    Lines lines = e.readUntilPrefix("move ");
    if (lines.empty() || !startsWith(lines.back(), "move ")) return lines;
    const std::string text = lines.back().substr(5);
    const bool legal = game.play(text);
    EXPECT_TRUE(legal) << "illegal engine move " << text << " in\n" << game.board().toString();
    // The engine writes its castling as O-O or O-O-O, never as the king's move.
    if (legal && game.board().moveList().back()->castle) {
        EXPECT_TRUE(text == "O-O" || text == "O-O-O") << text;
    }
    return lines;
}

// A legal move of the tracked game, chosen by `rng`, played there and sent.
std::string sendSomeMove(EngineProcess& e, GameTracker& game, std::mt19937& rng) {
    const std::vector<Move*> legal = game.board().legalMoves();
    const std::string text = legal[rng() % legal.size()]->toCoordinates();
    EXPECT_TRUE(game.play(text));
    e.send(text);
    return text;
}

TEST_F(StartUp, WritesOnlyItsLineWhenAllFilesAreThere) {
    EngineProcess& e = launch();
    EXPECT_EQ(startLines, Lines{STARTUP_LINE});
    EXPECT_EQ(e.sync(), Lines{});
}

// The book line of an engine that uses its book: "done." when the file is
// there, the error line when it is not.
void expectBookLine(const Lines& lines, size_t at, bool bookPresent) {
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at], bookPresent ? "reading bookfile: ./book106.bin...done."
                                     : "reading bookfile: ./book106.bin...ERROR: Could not read./book106.bin");
}

TEST_F(StartUp, WithoutSettingsTheErrorLineComesFirst) {
    WorkDir dir;
    dir.copyTables();
    EngineProcess e(dir.path());
    const Lines lines = start(e);
    ASSERT_GE(lines.size(), 2u) << joined(lines);
    EXPECT_EQ(lines.front(), Settings::ERROR_LINE);
    expectBookLine(lines, 1, false);
    EXPECT_EQ(lines.size(), 3u) << joined(lines);
    EXPECT_EQ(lines.back(), STARTUP_LINE);
    EXPECT_EQ(e.sync(), Lines{});
}

TEST_F(StartUp, TheDefaultSettingsFileGivesNoError) {
    WorkDir dir;
    dir.copyTables();
    std::filesystem::copy_file(runDir() + "/settings.ini", dir.path() + "/settings.ini");
    const bool book = std::filesystem::exists(runDir() + "/book106.bin");
    if (book) std::filesystem::copy_file(runDir() + "/book106.bin", dir.path() + "/book106.bin");
    EngineProcess e(dir.path());
    const Lines lines = start(e);
    ASSERT_EQ(lines.size(), 2u) << joined(lines);
    expectBookLine(lines, 0, book);
    EXPECT_EQ(lines.back(), STARTUP_LINE);
}

TEST_F(StartUp, MissingMoveTablesAreReportedBeforeTheStartLineAndPlayGoesOn) {
    WorkDir dir;
    dir.copyTables({"wqmoves.bin", "bkmoves.bin"});
    dir.writeSettings({"useBook=false"});
    EngineProcess e(dir.path());
    const Lines lines = start(e);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), STARTUP_LINE);
    size_t wq = lines.size(), bk = lines.size();
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] == "ERROR: could not read wqmoves.bin") wq = i;
        if (lines[i] == "ERROR: could not read bkmoves.bin") bk = i;
    }
    EXPECT_LT(wq, bk) << joined(lines);  // in the order the files are read
    EXPECT_LT(bk, lines.size() - 1) << joined(lines);
    // The tables missing from disk are built in code: a game with queen and
    // king moves is played normally.
    GameTracker game;
    e.send("new");
    for (const char* m : {"e2e4", "d1h5"}) {
        game.play(m);
        e.send(m);
        engineMove(e, game);
    }
}

TEST_F(StartUp, ConstructorLinesComeInTheirOrder) {
    // settings error, book line (when the book is used), table errors, start-up line
    WorkDir dir;
    dir.copyTables({"bbmoves.bin"});
    EngineProcess e(dir.path());
    const Lines lines = start(e);
    ASSERT_GE(lines.size(), 3u) << joined(lines);
    EXPECT_EQ(lines.front(), Settings::ERROR_LINE);
    expectBookLine(lines, 1, false);
    const size_t table = lines.size() - 2;
    EXPECT_EQ(lines[table], "ERROR: could not read bbmoves.bin") << joined(lines);
    EXPECT_LE(table, 3u) << joined(lines);  // at most the table's own diagnostic in between
    EXPECT_EQ(lines.back(), STARTUP_LINE);
}

TEST_F(Protocol, FeatureLineOncePerProtoverAndNothingForAccepted) {
    EngineProcess& e = launch();
    e.send("xboard");
    for (const char* v : {"protover 2", "protover 1", "protover"}) {
        e.send(v);
        const Lines reply = e.readUntil([](const std::string& l) { return l == FEATURES_DONE; });
        ASSERT_GE(reply.size(), 2u) << v;
        EXPECT_EQ(reply.front(), FEATURE_LINE) << v;
        EXPECT_EQ(reply.back(), FEATURES_DONE) << v;
        for (const std::string& l : reply) EXPECT_TRUE(startsWith(l, "feature ")) << l;
    }
    for (const char* a : {"accepted myname", "accepted analyze", "accepted done"}) e.send(a);
    EXPECT_EQ(e.sync(), Lines{});
}

TEST_F(Protocol, SilentCommandsWriteNothing) {
    EngineProcess& e = launch();
    for (const char* c : {"xboard",
                          "easy",
                          "hard",
                          "computer",
                          "random",
                          "draw",
                          "sd 4",
                          "name Fairy-Max 5.0b",
                          "rating 2100 1800",
                          "accepted done",
                          "post",
                          "nopost",
                          "post",
                          "undo",
                          "time 100",
                          "otim 100",
                          "level 40 5 0",
                          "force",
                          "white",
                          "black",
                          "new",
                          "",
                          "   ",
                          "\t",
                          " \t \r"})
        e.send(c);
    EXPECT_EQ(e.sync(), Lines{});
    // and the engine plays on after all of that
    GameTracker game;
    game.play("e2e4");
    e.send("e2e4");
    const Lines lines = engineMove(e, game);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "e2e4");
}

TEST_F(Protocol, NewAndResultInBothModes) {
    for (bool ics : {false, true}) {
        EngineProcess& e = launch({}, ics ? Lines{"-ics"} : Lines{});
        e.send("new");
        const Lines tellics = {"tellics resume", "tellics seek 1 1 r 1800-9999", "tellics seek 3 0 r 1800-9999",
                               "tellics seek 5 0 r 1800-9999"};
        EXPECT_EQ(e.sync(), ics ? tellics : Lines{}) << ics;
        e.send("force");
        e.send("e2e4");
        EXPECT_EQ(e.sync(), Lines{"e2e4"});
        // a result line in any case resets the board: e2e4 is legal again
        for (const char* result : {"result 1-0 {White wins}", "RESULT 0-1", "Result 1/2-1/2"}) {
            e.send(result);
            EXPECT_EQ(e.sync(), ics ? Lines{"tellics say Thanks for playing with me! -Zorv v1.06a"} : Lines{})
                << result;
            e.send("e2e4");
            EXPECT_EQ(e.sync(), Lines{"e2e4"}) << result;
        }
        e.send("quit");
        EXPECT_EQ(e.waitExit(), 0);
    }
}

TEST_F(Protocol, ICSIsOnlyTheFirstArgument) {
    EngineProcess& e = launch({}, {"-x", "-ics"});
    e.send("new");
    EXPECT_EQ(e.sync(), Lines{});
}

TEST_F(Protocol, MoveEchoAndUnknownLines) {
    EngineProcess& e = launch();
    e.send("force");
    struct Case {
        const char* line;
        Lines out;
    } cases[] = {
        {"e2e4", {"e2e4"}},
        {"e2e5", {"e2e5", "wrong move or unknown command: e2e5"}},  // White moved already
        {"?", {}},                                                  // move now: there is no search to end
        {"abc def", {"abc def", "could not parse move: abc def", "wrong move or unknown command: abc"}},
        {"hint", {"hint", "could not parse move: hint", "wrong move or unknown command: hint"}},
        // a command that is a whole line, with more on the line, is read as a move
        {"draw now", {"draw now", "could not parse move: draw now", "wrong move or unknown command: draw"}},
        {"easy does it", {"easy does it", "could not parse move: easy does it", "wrong move or unknown command: easy"}},
        {"e7e5", {"e7e5"}},
        {"undo", {}},
        {"e7e6", {"e7e6"}},  // the undo took e7e5 back
    };
    for (const Case& c : cases) {
        e.send(c.line);
        EXPECT_EQ(e.sync(), c.out) << c.line;
    }
}

TEST_F(Protocol, UndoOnAnEmptyHistoryDoesNothing) {
    EngineProcess& e = launch();
    e.send("force");
    e.send("undo");
    e.send("undo");
    e.send("e2e4");
    EXPECT_EQ(e.sync(), Lines{"e2e4"});
}

TEST_F(Protocol, NewThenTheOpponentsMoveGetsOneAnswer) {
    EngineProcess& e = launch();
    GameTracker game;
    e.send("new");
    game.play("e2e4");
    e.send("e2e4");
    const Lines lines = engineMove(e, game);
    ASSERT_GE(lines.size(), 3u) << joined(lines);
    EXPECT_EQ(lines.front(), "e2e4");
    for (size_t i = 1; i + 1 < lines.size(); i++) EXPECT_TRUE(isThinkingLine(lines[i])) << lines[i];
    EXPECT_EQ(e.sync(), Lines{});  // exactly one move
    EXPECT_EQ(game.board().moveList().size(), 2u);
}

TEST_F(Protocol, ThinkingOutputOnAndOff) {
    EngineProcess& e = launch();
    GameTracker game;
    e.send("new");
    e.send("nopost");
    game.play("e2e4");
    e.send("e2e4");
    Lines lines = engineMove(e, game);
    ASSERT_EQ(lines.size(), 2u) << joined(lines);  // the echo and the move only
    e.send("post");
    game.play("d2d4");
    e.send("d2d4");
    lines = engineMove(e, game);
    EXPECT_GE(lines.size(), 3u) << joined(lines);
    for (size_t i = 1; i + 1 < lines.size(); i++) EXPECT_TRUE(isThinkingLine(lines[i])) << lines[i];
}

TEST_F(Protocol, ForceModeMakesMovesAndGoPlaysAtTheCurrentParity) {
    EngineProcess& e = launch();
    GameTracker game;
    e.send("new");
    e.send("force");
    for (const char* m : {"e2e4", "e7e5"}) {
        game.play(m);
        e.send(m);
    }
    EXPECT_EQ(e.sync(), (Lines{"e2e4", "e7e5"}));
    e.send("go");
    engineMove(e, game);
    EXPECT_FALSE(game.board().whiteToMove());  // the engine played White's second move
    // and from now on it answers Black's moves: "go" gave it this parity
    std::mt19937 rng(5);
    for (int i = 0; i < 2; i++) {
        sendSomeMove(e, game, rng);
        engineMove(e, game);
        EXPECT_FALSE(game.board().whiteToMove());
    }
}

struct SideCase {
    std::vector<const char*> commands;  // after "new"
    bool engineFirst;                   // the engine moves before the test does
};

TEST_F(Protocol, WhiteBlackAndGoDecideWhoMoves) {
    const SideCase cases[] = {
        {{"go"}, true},     {{"white", "go"}, true}, {{"black", "go"}, true},
        {{"white"}, false}, {{"black"}, false},      {{}, false},
    };
    for (const SideCase& c : cases) {
        EngineProcess& e = launch();
        GameTracker game;
        std::mt19937 rng(7);
        e.send("new");
        for (const char* cmd : c.commands) e.send(cmd);
        if (c.engineFirst) {
            engineMove(e, game);
            EXPECT_FALSE(game.board().whiteToMove());
        } else {
            EXPECT_EQ(e.sync(), Lines{});  // the engine waits
        }
        // then strict alternation: each move of the test gets exactly one answer
        for (int i = 0; i < 3; i++) {
            sendSomeMove(e, game, rng);
            engineMove(e, game);
        }
        EXPECT_EQ(e.sync(), Lines{});
    }
}

// A whole game against random moves, with and without a clock: every "move"
// line names a legal move, even when the cap stops the search at once.
TEST_F(Protocol, EveryMoveLineIsLegal) {
    for (const char* clock : {"", "time 100"}) {
        EngineProcess& e = launch();
        GameTracker game;
        std::mt19937 rng(2024);
        e.send("new");
        if (*clock) e.send(clock);
        e.send("nopost");
        for (int i = 0; i < 40; i++) {
            if (game.board().checkMate() != 0 || game.board().isDrawByRepetition() || game.board().isDrawByInsufMat() ||
                game.board().isDrawByFiftyMoves())
                break;
            sendSomeMove(e, game, rng);
            Chessboard& b = game.board();
            if (b.checkMate() != 0 || b.isDrawByRepetition() || b.isDrawByInsufMat() || b.isDrawByFiftyMoves()) break;
            if (*clock) e.send(clock);
            const Lines lines = engineMove(e, game);
            if (::testing::Test::HasFailure()) return;
            EXPECT_EQ(lines.size(), 2u) << joined(lines);
        }
    }
}

// ---- game ends through real move sequences ----

void EngineSession::expectGameEnd(const Lines& moves, const std::string& result) {
    EngineProcess& e = launch();
    // In force mode the engine only follows the game: each move is echoed,
    // nothing is claimed.
    e.send("new");
    e.send("force");
    for (const std::string& m : moves) e.send(m);
    EXPECT_EQ(e.sync(), moves);
    // The same game with the engine playing the side that the last move leaves
    // to move: that move ends the game, and the engine, on move, says so.
    e.send("new");
    e.send("force");
    for (size_t i = 0; i + 1 < moves.size(); i++) e.send(moves[i]);
    const bool whiteMovesLast = moves.size() % 2 == 1;
    e.send(whiteMovesLast ? "black" : "white");
    e.send(moves.back());
    Lines expected = moves;
    expected.push_back(result);
    const Lines got = e.sync();
    EXPECT_EQ(got, expected) << joined(got);
    // the game stays over: the engine, asked to move, gives the result again
    e.send("go");
    EXPECT_EQ(e.sync(), Lines{result});
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
}

Lines split(const std::string& s) {
    std::istringstream in(s);
    Lines out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(GameEndLines, FoolsMate) { expectGameEnd(split("f2f3 e7e5 g2g4 d8h4"), "0-1 {Black mates}"); }

TEST_F(GameEndLines, ScholarsMate) { expectGameEnd(split("e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7"), "1-0 {White mates}"); }

TEST_F(GameEndLines, StalemateGame) {
    // the shortest known game that ends in stalemate
    const Lines moves = split(
        "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 "
        "f7g6 c8e6");
    GameTracker game;
    for (const std::string& m : moves) ASSERT_TRUE(game.play(m)) << m;
    ASSERT_EQ(game.board().checkMate(), 2);
    expectGameEnd(moves, "1/2-1/2 {Stalemate}");
}

TEST_F(GameEndLines, ThreefoldRepetition) {
    expectGameEnd(split("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"), "1/2-1/2 {Draw by repetition}");
}

// Whether the board says the game has ended by any of the rules that come
// before the one a test is after.
bool endedEarly(Chessboard& b) {
    return b.checkMate() != 0 || b.isDrawByRepetition() || b.isDrawByFiftyMoves() || b.isDrawByInsufMat();
}

// Whether no sequence of legal moves can mate: bare kings, a single minor
// piece, or one bishop each on squares of one colour.
bool deadByTheRules(const Chessboard& b) {
    std::vector<char16_t> pieces;
    int bishopColours = 0;  // bit 1: a bishop on one colour, bit 2: on the other
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++) {
            const char16_t c = b.at(row, col);
            if (c == u'.' || c == u'k' || c == u'K') continue;
            pieces.push_back(c);
            if (c == u'b' || c == u'B') bishopColours |= 1 << ((row + col) % 2);
        }
    if (pieces.size() <= 1)
        return pieces.empty() || pieces[0] == u'n' || pieces[0] == u'N' || pieces[0] == u'b' || pieces[0] == u'B';
    if (pieces.size() != 2) return false;
    const bool bishopEach = (pieces[0] == u'b' && pieces[1] == u'B') || (pieces[0] == u'B' && pieces[1] == u'b');
    return bishopEach && bishopColours != 3;
}

TEST_F(GameEndLines, InsufficientMaterial) {
    // Random games that capture whenever they can, until one ends with dead
    // material and by no rule before.
    Lines found;
    for (unsigned seed = 1; seed < 100 && found.empty(); seed++) {
        GameTracker game;
        Chessboard& b = game.board();
        std::mt19937 rng(seed);
        Lines moves;
        while (moves.size() < 400 && !endedEarly(b)) {
            const std::vector<Move*> legal = b.legalMoves();
            std::vector<Move*> captures;
            for (Move* m : legal)
                if (m->capture != u'.') captures.push_back(m);
            const std::vector<Move*>& pool = captures.empty() ? legal : captures;
            moves.push_back(pool[rng() % pool.size()]->toCoordinates());
            game.play(moves.back());
        }
        if (b.isDrawByInsufMat() && deadByTheRules(b) && b.checkMate() == 0 && !b.isDrawByRepetition() &&
            !b.isDrawByFiftyMoves())
            found = moves;
    }
    ASSERT_FALSE(found.empty());
    expectGameEnd(found, "1/2-1/2 {Draw. Insufficient material}");
}

TEST_F(GameEndLines, FiftyMoveRule) {
    // Two pawn moves, then a hundred moves without pawn moves or captures that
    // never reach a position twice.
    GameTracker game;
    Chessboard& b = game.board();
    Lines moves = {"e2e4", "e7e5"};
    for (const std::string& m : moves) game.play(m);
    std::set<int64_t> seen = {b.getHashKey()};
    std::function<bool()> extend = [&]() -> bool {
        if (moves.size() == 102) return true;
        for (Move* m : b.legalMoves()) {
            if (m->piece == u'p' || m->piece == u'P' || m->capture != u'.') continue;
            b.doMove(m);
            const int64_t k = b.getHashKey();
            if (!seen.count(k) && b.checkMate() == 0) {
                seen.insert(k);
                moves.push_back(m->toCoordinates());
                if (extend()) return true;
                moves.pop_back();
                seen.erase(k);
            }
            b.undoMove();
        }
        return false;
    };
    ASSERT_TRUE(extend());
    ASSERT_TRUE(b.isDrawByFiftyMoves());
    expectGameEnd(moves, "1/2-1/2 {Draw. 50-moves rule}");
}

TEST_F(GameEndLines, TheEngineMatesThroughGo) {
    EngineProcess& e = launch();
    e.send("new");
    e.send("force");
    for (const char* m : {"f2f3", "e7e5", "g2g4"}) e.send(m);
    EXPECT_EQ(e.sync(), (Lines{"f2f3", "e7e5", "g2g4"}));
    e.send("nopost");
    e.send("time 6000");  // a clock, so that the first iteration is not cut short
    e.send("go");
    // the only mate in one
    EXPECT_EQ(e.sync(), (Lines{"move d8h4", "0-1 {Black mates}"}));
}

// In reply to the opponent's move the engine writes its mating move and no
// result line: the opponent, on move, has none to play.
TEST_F(GameEndLines, TheEngineMatesInReply) {
    EngineProcess& e = launch();
    e.send("new");
    e.send("force");
    for (const char* m : {"f2f3", "e7e5"}) e.send(m);
    e.send("black");  // White to move, the engine plays Black
    e.send("nopost");
    e.send("time 6000");
    e.send("g2g4");
    EXPECT_EQ(e.sync(), (Lines{"f2f3", "e7e5", "g2g4", "move d8h4"}));
}

// ---- resignation ----

TEST_F(Resignation, NamesTheEnginesColour) {
    struct Case {
        Lines commands;
        Lines out;
    } cases[] = {
        {{"new", "e2e4"}, {"e2e4", "1-0 {Black resigns}"}},  // the engine plays Black
        {{"new", "go"}, {"0-1 {White resigns}"}},            // the engine plays White
        {{"new", "white", "go"}, {"0-1 {White resigns}"}},
        {{"new", "black", "e2e4"}, {"e2e4", "1-0 {Black resigns}"}},
        {{"new", "force", "e2e4"}, {"e2e4"}},  // force mode: no resignation
    };
    for (const Case& c : cases) {
        // a negative threshold makes even the cleared history hopeless
        EngineProcess& e = launch({"resign=true", "resignVal=-1.0"});
        for (const std::string& cmd : c.commands) e.send(cmd);
        EXPECT_EQ(e.sync(), c.out) << c.commands.back();
    }
}

TEST_F(Resignation, OffByDefault) {
    EngineProcess& e = launch({"resignVal=-1.0"});
    GameTracker game;
    e.send("new");
    e.send("nopost");
    game.play("e2e4");
    e.send("e2e4");
    const Lines lines = engineMove(e, game);
    EXPECT_EQ(lines.size(), 2u) << joined(lines);
}

// Stockfish plays White a queen up; the engine, Black, resigns after its
// third hopeless evaluation, at the game-end check after White's next move.
TEST_F(Resignation, AfterThreeHopelessEvaluations) {
    std::string out;
    if (runCommand("command -v stockfish || ls /usr/games/stockfish", out) != 0 || out.empty())
        ZORV_SKIP_WITHOUT("no stockfish");
    const std::string stockfish = out.substr(0, out.find('\n'));
    EngineProcess& e = launch({"resign=true", "resignVal=3.0"});
    EngineProcess sf(stockfish, workDir->path(), {});
    sf.send("uci");
    sf.readUntilPrefix("uciok");
    GameTracker game;
    Lines played = split("e2e4 e7e5 d1h5 d8g5 h5g5");  // Black's queen is lost
    e.send("new");
    e.send("force");
    e.send("nopost");
    // ten seconds each: enough for the evaluations to settle
    e.send("time 1000");
    e.send("otim 1000");
    for (const std::string& m : played) {
        game.play(m);
        e.send(m);
    }
    e.send("go");
    for (int searches = 1; searches <= 3; searches++) {
        const Lines lines = engineMove(e, game);
        ASSERT_EQ(lines.size(), searches == 1 ? 6u : 2u) << joined(lines);
        played.push_back(game.board().moveList().back()->toCoordinates());
        // White's reply from Stockfish, searched to its full depth however busy
        // the machine is (a search cut short could give the queen back).
        std::string position = "position startpos moves";
        for (const std::string& m : played) position += " " + m;
        sf.send(position);
        sf.send("go depth 8");
        const Lines answer = sf.readUntilPrefix("bestmove ");
        ASSERT_FALSE(answer.empty());
        const std::string reply = split(answer.back())[1];
        ASSERT_TRUE(game.play(reply)) << reply;
        played.push_back(reply);
        e.send("time 1000");
        e.send(reply);
    }
    EXPECT_EQ(e.sync(), (Lines{played.back(), "1-0 {Black resigns}"}));
}

// ---- lines that are not commands nor moves ----

TEST_F(Robustness, LinesWithNoWordAreIgnored) {
    EngineProcess& e = launch();
    for (const char* l : {"", " ", "    ", "\t\t", "\r", " \f "}) e.send(l);
    EXPECT_EQ(e.sync(), Lines{});
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
}

TEST_F(Robustness, MalformedClockNumbersGiveAnErrorLineAndTheEngineGoesOn) {
    EngineProcess& e = launch();
    for (const char* l : {"level 40 5: 0", "time abc", "time", "otim", "otim 1.5", "level 0 5 0.5s", "level 0 5 .5",
                          "level 40 5", "level 0 :30 0", "time 99999999999"}) {
        e.send(l);
        const Lines lines = e.sync();
        ASSERT_EQ(lines.size(), 1u) << l << joined(lines);
        EXPECT_TRUE(startsWith(lines[0], "Error")) << lines[0];
        EXPECT_NE(lines[0].find(l), std::string::npos) << lines[0];
    }
    // the engine still plays
    GameTracker game;
    e.send("new");
    game.play("e2e4");
    e.send("e2e4");
    engineMove(e, game);
}

TEST_F(Robustness, NonFileLettersAreNotMovesAndTheGameGoesOn) {
    EngineProcess& e = launch();
    GameTracker game;
    e.send("new");
    for (const char* l : {"O-O-O-O", "pong 1", "sv 10", "usermove e2e4",
                          "setboardx rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2x4", "ics -"}) {
        e.send(l);
        const std::string first = split(l)[0];
        EXPECT_EQ(e.sync(),
                  (Lines{l, std::string("Error in fileInt! command: ") + l, "wrong move or unknown command: " + first}))
            << l;
    }
    game.play("e2e4");
    e.send("e2e4");
    engineMove(e, game);
}

TEST_F(Exit, QuitIsZeroAndEndOfInputIsOne) {
    {
        EngineProcess& e = launch();
        e.send("new");
        e.send("e2e4");
        e.send("quit");
        Lines rest;
        EXPECT_EQ(e.waitExit(&rest), 0);
        ASSERT_FALSE(rest.empty());
        EXPECT_TRUE(startsWith(rest.back(), "move ")) << joined(rest);
    }
    {
        EngineProcess& e = launch();
        e.send("new");
        e.closeInput();
        Lines rest;
        EXPECT_EQ(e.waitExit(&rest), 1);
        EXPECT_EQ(rest, Lines{});
        EXPECT_FALSE(e.errorOutput().empty());  // the failure is reported on standard error
    }
}

TEST_F(Signals, InterruptIsIgnored) {
    EngineProcess& e = launch();
    GameTracker game;
    e.send("new");
    ASSERT_EQ(kill(e.pid(), SIGINT), 0);
    EXPECT_EQ(e.sync(), Lines{});
    // as xboard does: an interrupt before each of the opponent's moves, and one
    // while the engine thinks
    e.send("time 2000");
    for (const char* m : {"e2e4", "d2d4"}) {
        ASSERT_EQ(kill(e.pid(), SIGINT), 0);
        game.play(m);
        e.send(m);
        std::string echo;
        ASSERT_TRUE(e.readLine(echo));
        EXPECT_EQ(echo, m);
        ASSERT_EQ(kill(e.pid(), SIGINT), 0);
        engineMove(e, game);
    }
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
}

// "level 1 0 0" gives the search a budget of one and a half times its clock:
// with "time 100" the search alone would think 1500 ms, and the front end's cap
// (a tenth of the clock, 100 ms, in reply to a move) must end it long before.
// The answer comes once the running iteration is over; on a loaded machine
// that may take a while, so the best of three tries is held to the budget.
TEST_F(Clock, TheCapEndsTheSearchBeforeItsOwnBudget) {
    EngineProcess& e = launch();
    long best = -1;
    for (int attempt = 0; attempt < 3 && (best < 0 || best >= 1500); attempt++) {
        GameTracker game;
        e.send("new");
        e.send("nopost");
        e.send("level 1 0 0");
        e.send("time 100");
        e.send("otim 100");
        EXPECT_EQ(e.sync(), Lines{});
        game.play("e2e4");
        const auto t0 = std::chrono::steady_clock::now();
        e.send("e2e4");
        const Lines lines = engineMove(e, game);
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        ASSERT_EQ(lines.size(), 2u) << joined(lines);
        if (best < 0 || ms < best) best = ms;
    }
    ::testing::Test::RecordProperty("answer_ms", static_cast<int>(best));
    EXPECT_LT(best, 1500);
}

// ---- a sealed move table with a hole: reported, and built in code ----

// Copies the tables, with one quiet move of a knight table redirected to
// another square (checksum resealed), so the table lacks that move.
void writeTableWithHole(WorkDir& dir, const std::string& name, int orow, int ocol, int dcol) {
    std::ifstream in(runDir() + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t header = 18, record = 16;
    bool changed = false;
    for (size_t at = header; at + record <= bytes.size() - 8; at += record) {
        auto* r = reinterpret_cast<unsigned char*>(&bytes[at]);
        if (r[1] == orow && r[2] == ocol && r[4] == dcol && r[9] == '.' && r[10] == 0) {
            r[4] = static_cast<unsigned char>(dcol == 9 ? 2 : 9);  // some other column
            changed = true;
            break;
        }
    }
    ASSERT_TRUE(changed);
    const uint64_t h = fnv1a(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; i++) bytes[bytes.size() - 8 + i] = static_cast<char>((h >> (8 * i)) & 0xFF);
    dir.writeFile(name, bytes);
}

// The checksum of such a file fits, but its records are not the table's: the
// engine reports it like a damaged file, builds the table in code and plays
// the moves the file lacks.
TEST_F(Failure, ASealedTableWithAHoleIsReportedAndBuiltInCode) {
    struct Case {
        const char* what;
        int orow, ocol, drow, dcol;  // the knight move taken out of wnmoves.bin
        Lines commands;
        const char* white;  // White's first move, when the engine has Black
    } cases[] = {
        // g1-f3 is generated at the very first move, in the command thread
        {"command loop", 2, 8, 4, 7, {"new"}, "g1f3"},
        // c3-d5 only comes up inside the search after Nc3, in the search thread
        {"search thread", 4, 4, 6, 5, {"new", "time 3000", "go"}, nullptr},
    };
    for (const Case& c : cases) {
        WorkDir dir;
        dir.copyTables({"wnmoves.bin"});
        writeTableWithHole(dir, "wnmoves.bin", c.orow, c.ocol, c.dcol);
        dir.writeSettings({"useBook=false", "hashsize=20000"});
        EngineProcess e(dir.path());
        EXPECT_EQ(start(e), (Lines{"ERROR: could not read wnmoves.bin", STARTUP_LINE})) << c.what;
        for (const std::string& cmd : c.commands) e.send(cmd);
        GameTracker game;
        if (c.white) {
            ASSERT_TRUE(game.play(c.white));
            e.send(c.white);
        }
        const Lines lines = engineMove(e, game);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_TRUE(startsWith(lines.back(), "move ")) << c.what << joined(lines);
        e.send("quit");
        Lines rest;
        EXPECT_EQ(e.waitExit(&rest), 0) << c.what << joined(rest);
        EXPECT_NE(e.errorOutput().find("wnmoves.bin: record "), std::string::npos) << c.what << e.errorOutput();
    }
}

}  // namespace
