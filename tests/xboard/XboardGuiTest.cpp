// The protocol as a graphical interface uses it, through the real engine
// process: commands while the engine thinks, positions set up by setboard and
// by the edit mode, remove, the clock and limit commands, analyze mode and the
// game-end claims. Every "move" line is checked against a board of the test's
// own that follows the game the interface has.

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "board/Position.h"

namespace {

// A clock at which the engine thinks for minutes: 40 moves in two hours.
const std::vector<std::string> LONG_CLOCK = {"level 40 120 0", "time 720000", "otim 720000"};

bool isMoveLine(const std::string& l) { return startsWith(l, "move "); }

// The engine's process with the set-up of the protocol tests, synchronised.
struct Gui {
    WorkDir dir;
    std::unique_ptr<EngineProcess> engine;
    GameTracker game;
    int pings = 0;

    Gui() {
        dir.standard();
        engine = std::make_unique<EngineProcess>(dir.path());
        engine->send("xboard");
        engine->sync(2);
    }
    void send(const std::string& l) { engine->send(l); }
    void sendAll(const std::vector<std::string>& ls) {
        for (const std::string& l : ls) send(l);
    }
    // The lines up to the answer of a new ping: everything the engine wrote
    // in answer to what came before.
    std::vector<std::string> settle(int timeoutMs = 60000) {
        const std::string pong = "pong " + std::to_string(++pings);
        send("ping " + std::to_string(pings));
        std::vector<std::string> lines = engine->readUntil([&](const std::string& l) { return l == pong; }, timeoutMs);
        return lines;
    }
    // The tracker at a position ("startpos moves ..." or a FEN).
    void at(const std::string& position) {
        std::string error;
        ASSERT_TRUE(setUpPosition(game.board(), position, error)) << position << ": " << error;
    }
    void userMove(const std::string& m) {
        ASSERT_TRUE(game.play(m)) << m << " is not legal in the test's game";
        send(m);
    }
    // Reads to the engine's move, which must be legal in the test's game; plays it there.
    std::string engineMove(int timeoutMs = 60000) {
        const std::vector<std::string> lines = engine->readUntil(isMoveLine, timeoutMs);
        if (lines.empty() || !isMoveLine(lines.back())) return "";
        const std::string m = lines.back().substr(5);
        EXPECT_TRUE(game.play(m)) << "illegal move " << m << " in " << game.board().toString();
        return m;
    }
    // Waits until the engine is deep in a search (a line of the third iteration).
    void awaitThinking() {
        engine->readUntil([](const std::string& l) { return startsWith(l, "3 "); });
    }
};

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

int countMoves(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& l : lines) n += isMoveLine(l);
    return n;
}

bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (startsWith(l, prefix)) return true;
    return false;
}

int64_t msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

// The engine moves at once ("st 1", "go" in force mode) in the position the
// test expects: its move must be legal there.
void expectEngineMovesIn(Gui& gui, const std::string& position) {
    gui.at(position);
    gui.sendAll({"force", "st 1", "go"});
    EXPECT_FALSE(gui.engineMove(30000).empty()) << "no move in " << position;
}

}  // namespace

TEST(XboardGui, FeatureLineNamesTheEngineFirstAndEndsTheNegotiation) {
    WorkDir dir;
    dir.standard();
    EngineProcess engine(dir.path());
    engine.send("xboard");
    engine.send("protover 2");
    std::vector<std::string> lines = engine.readUntilPrefix("feature ");
    ASSERT_FALSE(lines.empty());
    const std::string f = lines.back();
    EXPECT_TRUE(startsWith(f, "feature myname=\"Zorv v1.06a\" ")) << f;
    // The options follow, each a feature line of its own, and done=1 ends the negotiation.
    lines = engine.readUntil([](const std::string& l) { return !startsWith(l, "feature option=\""); });
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "feature done=1");
    for (const char* feature : {" setboard=1", " ping=1", " analyze=1", " sigint=0", " memory=1"})
        EXPECT_NE(f.find(feature), std::string::npos) << feature << " missing in " << f;
    EXPECT_EQ(f.find("colors"), std::string::npos) << f;
}

// A command that changes the game ends the search: its move never comes out,
// and the engine carries on from the position the command leaves.
TEST(XboardGui, CommandsThatChangeTheGameEndTheSearchAndDropItsMove) {
    struct Case {
        std::vector<std::string> lines;  // sent while the engine thinks
        std::string position;            // where the game stands afterwards
    };
    const std::string thinkingIn = "startpos moves e2e4 e7e5";
    const Case cases[] = {
        {{"new"}, "startpos"},
        {{"force"}, thinkingIn},
        {{"result 1-0 {White wins}"}, "startpos"},
        {{"undo"}, "startpos moves e2e4"},
        {{"remove"}, "startpos"},
        {{"setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"}, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"},
        {{"edit", "#", "Ke1", "Ra1", "c", "Ke8", "."}, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"},
        {{"white"}, thinkingIn},
        {{"black"}, thinkingIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        Gui gui;
        gui.sendAll(LONG_CLOCK);
        gui.sendAll({"new", "force", "e2e4", "e7e5", "go"});
        gui.awaitThinking();
        const auto sent = std::chrono::steady_clock::now();
        gui.sendAll(c.lines);
        const std::vector<std::string> lines = gui.settle();
        EXPECT_EQ(countMoves(lines), 0) << "a stale move came out";
        EXPECT_LT(msSince(sent), 5000) << "the search did not end at once";
        expectEngineMovesIn(gui, c.position);
    }
}

TEST(XboardGui, QuitEndsTheProcessAtOnceInEveryState) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        bool thinking;
    };
    const Case cases[] = {
        {"idle", {"new"}, false},
        {"thinking", {"new", "force", "e2e4", "go"}, true},
        {"analysing", {"new", "force", "analyze"}, true},
        {"editing", {"new", "force", "edit", "#"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui gui;
        gui.sendAll(LONG_CLOCK);
        gui.sendAll(c.before);
        if (c.thinking) gui.awaitThinking();
        const auto sent = std::chrono::steady_clock::now();
        gui.send("quit");
        std::vector<std::string> rest;
        EXPECT_EQ(gui.engine->waitExit(&rest, 5000), 0);
        EXPECT_LT(msSince(sent), 2000);
        EXPECT_EQ(countMoves(rest), 0);
    }
}

TEST(XboardGui, MoveNowPlaysTheBestMoveSoFarAndPingWaitsForIt) {
    Gui gui;
    gui.sendAll(LONG_CLOCK);
    gui.send("new");
    gui.userMove("e2e4");
    gui.awaitThinking();
    const auto sent = std::chrono::steady_clock::now();
    gui.send("?");
    gui.send("ping 99");
    const std::vector<std::string> lines = gui.engine->readUntil([](const std::string& l) { return l == "pong 99"; });
    EXPECT_LT(msSince(sent), 3000);
    ASSERT_EQ(countMoves(lines), 1);
    // The pong comes after the move it waited for.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(isMoveLine(lines[lines.size() - 2])) << lines[lines.size() - 2];
    EXPECT_TRUE(gui.game.play(lines[lines.size() - 2].substr(5)));
}

TEST(XboardGui, ClockValuesSentDuringASearchCountForTheNext) {
    Gui gui;
    gui.sendAll(LONG_CLOCK);
    gui.send("new");
    gui.userMove("e2e4");
    gui.awaitThinking();
    // Ten seconds on the engine's clock from now on.
    gui.sendAll({"time 1000", "otim 1000", "?"});
    gui.engineMove();
    gui.userMove(gui.game.board().whiteToMove() ? "d2d4" : "d7d5");
    const auto sent = std::chrono::steady_clock::now();
    gui.engineMove();
    // With the two-hour clock this move would take minutes.
    EXPECT_LT(msSince(sent), 10000);
}

TEST(XboardGui, SetboardAcceptsPositionsAndRefusesImpossibleOnes) {
    const std::string old = "startpos moves e2e4";
    struct Case {
        std::string fen;
        bool legal;
    };
    const Case cases[] = {
        {"r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R b KQkq - 4 8", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", true},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", true},
        // A move number of any size: the made-up history is the same for all.
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 100000", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 100001", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 2000000000", true},
        {"8/8/8/4k3/8/8/4P3/4K3 b - - 5 2147483648", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 99999999999999999999999", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 0", false},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 -3", false},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 5 12x", false},
        {"8/8/8/8/8/8/8/8 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", false},  // Black, not to move, in check
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false},
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"4k3/nnnnnnnn/pppppppp/n7/8/8/8/4K3 w - - 0 1", false},  // 18 black pieces
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4K3", false},
        {"4k3/8/8/8/9/8/8/4K3 w - - 0 1", false},
        {"startpos", false},
        {"", false},
        {"garbage", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Gui gui;
        gui.sendAll({"new", "force", "e2e4"});
        gui.send("setboard " + c.fen);
        const std::vector<std::string> lines = gui.settle();
        const bool refused = hasLineStarting(lines, "tellusererror Illegal position");
        EXPECT_EQ(refused, !c.legal);
        EXPECT_EQ(hasLineStarting(lines, "Error (illegal position): setboard"), !c.legal);
        expectEngineMovesIn(gui, c.legal ? c.fen : old);
    }
}

TEST(XboardGui, EditModeSetsUpThePositionAndKeepsTheSideToMove) {
    struct Case {
        std::vector<std::string> before, edit;
        std::string position;  // empty: refused, the old game kept
    };
    const Case cases[] = {
        {{}, {"#", "Ke1", "Pe2", "Rh1", "c", "Ke8", "Pd7", "."}, "4k3/3p4/8/8/8/8/4P3/4K2R w K - 0 1"},
        // Black to move: xboard plays a2a3 first.
        {{"a2a3"}, {"#", "Ke1", "Qd1", "c", "Ke8", "Pa7", "."}, "4k3/p7/8/8/8/8/8/3QK3 b - - 0 1"},
        {{}, {"xe2", "xd2", "."}, "rnbqkbnr/pppppppp/8/8/8/8/PPP2PPP/RNBQKBNR w KQkq - 0 1"},
        {{}, {"#", "Ke1", "."}, ""},
        {{}, {"#", "Ke1", "Pa8", "c", "Ke8", "."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit.size());
        Gui gui;
        gui.sendAll({"new", "force"});
        gui.sendAll(c.before);
        gui.send("edit");
        gui.sendAll(c.edit);
        const std::vector<std::string> lines = gui.settle();
        EXPECT_EQ(hasLineStarting(lines, "Error (illegal position)"), c.position.empty());
        EXPECT_FALSE(hasLineStarting(lines, "wrong move")) << "an edit command was not understood";
        std::string old = "startpos";
        for (const std::string& m : c.before) old += (old == "startpos" ? " moves " : " ") + m;
        expectEngineMovesIn(gui, c.position.empty() ? old : c.position);
    }
}

TEST(XboardGui, RemoveTakesBackTwoPliesAndTheEngineKeepsItsColour) {
    Gui gui;
    gui.sendAll({"new", "st 1"});
    gui.userMove("e2e4");
    const std::string reply = gui.engineMove();
    ASSERT_FALSE(reply.empty());
    gui.send("remove");
    gui.at("startpos");
    // Still White's turn, the user's: the engine answers as Black.
    gui.userMove("d2d4");
    EXPECT_FALSE(gui.engineMove().empty());
    // remove with fewer than two plies of the game is refused and changes nothing.
    Gui fresh;
    fresh.sendAll({"new", "force", "e2e4", "remove"});
    EXPECT_TRUE(hasLineStarting(fresh.settle(), "Error ("));
    expectEngineMovesIn(fresh, "startpos moves e2e4");
}

TEST(XboardGui, LimitAndClockCommandsAcceptGoodValuesAndAnswerBadOnesWithError) {
    struct Case {
        std::string line;
        bool good;
    };
    const Case cases[] = {
        {"st 2", true},
        {"st 0.5", true},
        {"sd 3", true},
        {"level 0 0:05 0.1", true},
        {"level 40 0:30.5 0", true},
        {"level 0 5 2", true},
        {"memory 16", true},
        {"cores 2", true},
        {"st", false},
        {"st -1", false},
        {"st x", false},
        {"st 99999999999", false},
        {"sd", false},
        {"sd 0", false},
        {"sd 3x", false},
        {"memory", false},
        {"memory -5", false},
        {"memory lots", false},
        {"cores", false},
        {"cores 0", false},
        {"level 0 0:05 x", false},
        {"level 0 :05 0", false},
        {"level 0 5", false},
        {"level 0 99999999999 0", false},
        {"ping", false},
        {"ping x", false},
    };
    Gui gui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        gui.send(c.line);
        const std::vector<std::string> lines = gui.settle();
        EXPECT_EQ(hasLineStarting(lines, "Error ("), !c.good);
    }
    // Still a working engine, at a quick fixed time.
    gui.send("st 0.2");
    expectEngineMovesIn(gui, "startpos");
}

TEST(XboardGui, MemoryPastTheMachineGetsTheDefaultTable) {
    Gui gui;
    gui.send("memory 2000000000");
    const std::vector<std::string> lines = gui.settle();
    EXPECT_TRUE(hasLineStarting(lines, "Error")) << "no word about a table that cannot be had";
    expectEngineMovesIn(gui, "startpos");
}

TEST(XboardGui, CastlingIsUnderstoodAsTheEngineWritesIt) {
    const std::string fen = "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 4 8";
    for (const std::string castle : {"O-O", "O-O-O"}) {
        SCOPED_TRACE(castle);
        Gui gui;
        gui.sendAll({"new", "st 0.3", "setboard " + fen});
        gui.at(fen);
        gui.userMove(castle);
        EXPECT_FALSE(gui.engineMove().empty());
    }
}

TEST(XboardGui, AClockAtOrPastZeroStillCompletesTheSecondIteration) {
    for (const std::string clock : {"time 0", "time -100"}) {
        SCOPED_TRACE(clock);
        Gui gui;
        // White's queen on d4 is attacked by the pawn on e5.
        const std::string fen = "4k3/8/8/4p3/3Q4/8/8/4K3 w - - 0 1";
        gui.sendAll({"new", "force", "setboard " + fen, "otim 1000", clock, "go"});
        gui.at(fen);
        const std::vector<std::string> lines = gui.engine->readUntil(isMoveLine);
        EXPECT_TRUE(hasLineStarting(lines, "2 ")) << "no second iteration";
        ASSERT_FALSE(lines.empty());
        const std::string m = lines.back().substr(5);
        EXPECT_TRUE(gui.game.play(m)) << m;
        // The queen is not left where the pawn takes it.
        EXPECT_EQ(m.substr(0, 2), "d4") << m;
    }
}

// Claims only where the rules of chess end the game: the claim comes after
// the user's last move, when the engine would be to move.
TEST(XboardGui, ClaimsOnlyWhatTheRulesOfChessEndTheGameWith) {
    const std::string knights = "g1f3 g8f6 f3g1 f6g8";
    const std::string rooks = "g1f3 g8f6 h1g1 h8g8 g1h1 g8h8";  // kingside castling rights gone
    struct Case {
        const char* name;
        std::string position;  // FEN or "startpos"
        std::string forced;    // moves made in force mode
        std::string last;      // the user's move that may end the game
        std::string claim;     // the expected line, empty: none
    };
    const Case cases[] = {
        {"K+N v K+N", "4k3/8/8/3n4/8/8/3N4/4K3 w - - 0 1", "", "d2f3", ""},
        {"K+B v K+B, opposite colours", "4k3/8/8/3b4/8/8/8/2B1K3 w - - 0 1", "", "c1e3", ""},
        {"K+N v K+B", "4k3/8/8/3b4/8/8/3N4/4K3 w - - 0 1", "", "d2f3", ""},
        {"K+B v K+B, one colour", "4k3/8/8/2b5/8/8/8/2B1K3 w - - 0 1", "", "c1e3",
         "1/2-1/2 {Draw. Insufficient material}"},
        {"K+N v K after a capture", "4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", "", "e3d5",
         "1/2-1/2 {Draw. Insufficient material}"},
        {"twice", "startpos", "g1f3 g8f6 f3g1", "f6g8", ""},
        {"three times", "startpos", knights + " g1f3 g8f6 f3g1", "f6g8", "1/2-1/2 {Draw by repetition}"},
        {"three times, castling rights differ", "startpos", rooks + " f3g1 f6g8 g1f3", "g8f6", ""},
        {"three times, same rights", "startpos", rooks + " f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3", "g8f6",
         "1/2-1/2 {Draw by repetition}"},
        {"three times, en passant once", "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 3",
         "e2e4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8", "f3g1", ""},
        {"fifty moves", "4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "", "a1a2", "1/2-1/2 {Draw. 50-moves rule}"},
        {"forty-nine and a half", "4k3/8/8/8/8/8/8/R3K3 w - - 98 80", "", "a1a2", ""},
        {"mate", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "", "a1a8", "1-0 {White mates}"},
        {"one move from stalemate", "k7/8/8/1Q6/8/8/8/4K3 w - - 0 1", "", "e1d2", ""},
        {"stalemate", "k7/8/8/1Q6/8/8/8/4K3 w - - 0 1", "", "b5b6", "1/2-1/2 {Stalemate}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui gui;
        gui.sendAll({"new", "force", "st 0.2"});
        if (c.position != "startpos") gui.send("setboard " + c.position);
        gui.at(c.position);
        std::vector<std::string> forced = splitWords(c.forced);
        for (const std::string& m : forced) gui.userMove(m);
        // In force mode nothing is claimed, even where the game has ended.
        EXPECT_FALSE(hasLineStarting(gui.settle(), "1/2-1/2"));
        // The engine plays the side that is not to move after `last`.
        gui.send(gui.game.board().whiteToMove() ? "white" : "black");
        gui.userMove(c.last);
        const std::vector<std::string> lines = gui.settle();
        std::vector<std::string> results;
        for (const std::string& l : lines)
            if (startsWith(l, "1-0") || startsWith(l, "0-1") || startsWith(l, "1/2-1/2")) results.push_back(l);
        if (c.claim.empty()) {
            EXPECT_TRUE(results.empty()) << results.front();
        } else {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0], c.claim);
        }
        EXPECT_EQ(countMoves(lines) == 0, !c.claim.empty());
        for (const std::string& l : lines)
            if (isMoveLine(l)) {
                EXPECT_TRUE(gui.game.play(l.substr(5))) << l;
            }
    }
}

TEST(XboardGui, NothingIsClaimedInForceModeOrWhileAnalysing) {
    Gui gui;
    gui.sendAll({"new", "force"});
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}) gui.userMove(m);
    gui.send("analyze");
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) gui.userMove(m);
    gui.send("exit");
    const std::vector<std::string> lines = gui.settle();
    EXPECT_FALSE(hasLineStarting(lines, "1/2-1/2"));
    EXPECT_EQ(countMoves(lines), 0);
}

TEST(XboardGui, AnalyzeModeThinksUntilToldAndFollowsThePosition) {
    Gui gui;
    gui.sendAll({"new", "force", "post", "analyze"});
    gui.awaitThinking();
    gui.send(".");
    std::vector<std::string> lines = gui.engine->readUntilPrefix("stat01: ");
    ASSERT_FALSE(lines.empty());
    // stat01: time nodes ply moves-left moves-total
    {
        std::istringstream stat(lines.back().substr(8));
        long long t = -1, nodes = -1, ply = -1, left = -1, total = -1;
        stat >> t >> nodes >> ply >> left >> total;
        EXPECT_GE(t, 0);
        EXPECT_GT(nodes, 0);
        EXPECT_GE(ply, 2);
        EXPECT_GE(total, left);
    }
    std::vector<std::string> all = lines;
    // A move, an undo, a new position: the thinking follows each.
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    gui.send("e2e4");
    gui.awaitThinking();
    gui.send("undo");
    gui.awaitThinking();
    gui.send("setboard " + fen);
    lines = gui.engine->readUntil([](const std::string& l) { return startsWith(l, "3 "); });
    all.insert(all.end(), lines.begin(), lines.end());
    gui.send("exit");
    lines = gui.settle();
    all.insert(all.end(), lines.begin(), lines.end());
    EXPECT_EQ(countMoves(all), 0) << "a move was played in analyze mode";
    EXPECT_FALSE(hasLineStarting(all, "Error"));
    // Out of analyze mode, the engine plays from the position it followed.
    expectEngineMovesIn(gui, fen);
}

namespace {

struct PromotionCase {
    const char* text;      // as the interface writes it
    const char* promoted;  // coordinates of the promotion it names, or null: refused
};

// Each written promotion in force mode, followed by moves that are legal only
// with the piece it names on e8 (g7g6 is attacked by a queen or bishop there,
// e8d6 is a knight's move, e8a4 a queen's): the promotion is checked on the
// engine's own board, and its move after "go" must be legal on the test's.
void expectPromotions(const std::vector<PromotionCase>& cases) {
    const std::string fen = "8/4P1k1/8/p7/8/8/7P/K7 w - - 0 1";  // pawns: no dead draw
    for (const PromotionCase& c : cases) {
        SCOPED_TRACE(c.text);
        Gui gui;
        gui.sendAll({"new", "force", "setboard " + fen});
        gui.at(fen);
        gui.send(c.text);
        if (c.promoted) {
            ASSERT_TRUE(gui.game.play(c.promoted));
            const bool knight = c.promoted[4] == 'n';
            gui.userMove(knight ? "g7g6" : "g7h7");
            gui.userMove(knight ? "e8d6" : "e8a4");
        }
        const std::vector<std::string> lines = gui.settle();
        const bool refused = hasLineStarting(lines, "Illegal move");
        EXPECT_EQ(refused, c.promoted == nullptr) << joined(lines);
        gui.sendAll({"st 1", "go"});
        EXPECT_FALSE(gui.engineMove(30000).empty());
    }
}

}  // namespace

TEST(XboardGui, PromotionLetterInEitherCaseNamesThePiece) {
    expectPromotions({{"e7e8n", "e7e8n"}, {"e7e8N", "e7e8n"}, {"e7e8q", "e7e8q"}, {"e7e8Q", "e7e8q"}});
}

// The written forms with '=' and check signs, and the refusal of every other
// text, after "protover 2" (a protocol-1 session keeps its own reading).
TEST(XboardGui, PromotionInEveryWrittenFormAfterProtover2) {
    expectPromotions({
        {"e7e8=N", "e7e8n"},
        {"e7e8=n", "e7e8n"},
        {"e7e8n+", "e7e8n"},
        {"e7e8=N+", "e7e8n"},
        {"e7e8N#", "e7e8n"},
        {"e7e8=Q", "e7e8q"},
        {"e7e8q+", "e7e8q"},
        {"e7e8", nullptr},
        {"e7e8=", nullptr},
        {"e7e8=K", nullptr},
        {"e7e8nn", nullptr},
        {"e7e8n+!", nullptr},
        {"e7e8 n", nullptr},
    });
}

// GNOME Chess plays its levels with "sd N" and no clock at all (and no
// protover): each level searches to its depth; a clock set to 0 keeps its
// one short iteration.
TEST(XboardGui, ADepthWithoutAClockSearchesToThatDepth) {
    for (const int depth : {3, 5}) {
        WorkDir dir;
        dir.standard();
        EngineProcess engine(dir.path());
        GameTracker game;
        for (const std::string& l : {std::string("xboard"), std::string("random"), "sd " + std::to_string(depth),
                                     std::string("force"), std::string("h2h4"), std::string("go")})
            engine.send(l);
        ASSERT_TRUE(game.play("h2h4"));
        const std::vector<std::string> lines = engine.readUntilPrefix("move ", 60000);
        ASSERT_FALSE(lines.empty());
        ASSERT_TRUE(game.play(lines.back().substr(5))) << lines.back();
        int deepest = 0;
        for (const std::string& l : lines)
            if (!l.empty() && l[0] >= '1' && l[0] <= '9') deepest = std::max(deepest, std::stoi(l));
        EXPECT_EQ(deepest, depth) << joined(lines);
    }
    WorkDir dir;
    dir.standard();
    EngineProcess engine(dir.path());
    for (const char* l : {"xboard", "sd 6", "time 0", "otim 0", "force", "h2h4", "go"}) engine.send(l);
    const std::vector<std::string> lines = engine.readUntilPrefix("move ", 60000);
    int deepest = 0;
    for (const std::string& l : lines)
        if (!l.empty() && l[0] >= '1' && l[0] <= '9') deepest = std::max(deepest, std::stoi(l));
    EXPECT_LT(deepest, 6) << joined(lines);
}
