// The faults the state stress test is built to find, each with the exact
// inputs that showed it: a search thread on another board after a position
// change with helpers, helpers on a freed table after a resize (caught by
// AddressSanitizer), pondering that scores draws from the wrong side, pongs
// held back by pondering, a move after "result", thinks that never end,
// input closed while thinking, and thinking lines of a dropped search.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "StressSupport.h"

namespace {

using namespace stress;

bool isThinking(const std::string& l) { return !l.empty() && l[0] >= '0' && l[0] <= '9'; }
bool isBestmove(const std::string& l) { return startsWith(l, "bestmove "); }

// An engine process of a test, xboard after protover 2 or UCI after uciok.
struct Proc {
    WorkDir dir;
    std::unique_ptr<EngineProcess> e;
    explicit Proc(bool uci) {
        dir.standard();
        e = std::make_unique<EngineProcess>(dir.path());
        if (uci) {
            e->send("uci");
            e->readUntil([](const std::string& l) { return l == "uciok"; }, hangMs());
        } else {
            e->send("xboard");
            e->sync();
        }
    }
    void send(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) e->send(l);
    }
    // The lines up to the answer of ping n (xboard).
    Lines pong(int n, int within) {
        e->send("ping " + std::to_string(n));
        Lines l = e->readUntil([n](const std::string& x) { return x == "pong " + std::to_string(n); }, within);
        return l;
    }
    // The lines up to readyok (UCI).
    Lines ready(int within) {
        e->send("isready");
        return e->readUntil([](const std::string& x) { return x == "readyok"; }, within);
    }
    std::string why() { return "\nstandard error:\n" + e->errorOutput(); }
    // The lines that come within `ms`.
    Lines drain(int ms) {
        Lines l;
        std::string line;
        const int64_t until = now() + ms;
        while (now() < until && e->readLine(line, static_cast<int>(until - now()))) l.push_back(line);
        return l;
    }
    static int64_t now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

bool has(const Lines& l, const std::string& prefix) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return startsWith(x, prefix); });
}

// The bestmove of `l`, legal in `position` (a UCI position text without "position ").
void expectLegalBest(const Lines& l, const std::string& position, const std::string& why) {
    ASSERT_FALSE(l.empty()) << why;
    ASSERT_TRUE(isBestmove(l.back())) << why << joined(l);
    Game g;
    ASSERT_TRUE(g.set(startsWith(position, "fen ") ? position.substr(4) : position)) << position;
    EXPECT_TRUE(g.play(splitWords(l.back())[1])) << "illegal " << l.back() << " in " << position << why;
}

const std::string PAWN_ENDING = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";

}  // namespace

// With helpers, a search after a position change must search the game's
// position (the engine stopped with "a search thread's board is not the
// game's" and no bestmove).
TEST(PositionChangeWithHelpers, UciSearchesTheNewPosition) {
    struct Case {
        std::vector<std::string> lines;
        std::string searched;
    };
    const Case cases[] = {
        {{"position fen " + PAWN_ENDING, "position startpos"}, "startpos"},
        {{"position fen " + PAWN_ENDING + " moves e1e3"}, "startpos"},  // refused: the start position stays
        {{"position fen " + PAWN_ENDING, "position fen " + PAWN_ENDING + " moves e2e5"}, "fen " + PAWN_ENDING},
    };
    for (const Case& c : cases) {
        Proc u(true);
        u.send({"setoption name Threads value 2"});
        u.send(c.lines);
        u.send({"go movetime 200"});
        const Lines l = u.e->readUntil(isBestmove, 200 + hangMs());
        expectLegalBest(l, c.searched, joined(c.lines) + u.why());
        EXPECT_TRUE(has(u.ready(marginMs()), "readyok")) << joined(c.lines) << u.why();
    }
}

TEST(PositionChangeWithHelpers, XboardPlaysInTheNewGame) {
    for (const char* think : {"go", "analyze"}) {
        Proc x(false);
        x.send({"cores 2", "setboard " + PAWN_ENDING, "new", "st 1", "post", think});
        Lines l;
        if (std::string(think) == "go") {
            l = x.e->readUntilPrefix("move ", 1000 + marginMs());
            ASSERT_TRUE(!l.empty() && startsWith(l.back(), "move ")) << think << joined(l) << x.why();
            GameTracker g;
            EXPECT_TRUE(g.play(l.back().substr(5))) << l.back();
        } else {
            l = x.e->readUntil([](const std::string& s) { return startsWith(s, "4 "); }, hangMs());
            ASSERT_TRUE(!l.empty() && startsWith(l.back(), "4 ")) << think << joined(l) << x.why();
            EXPECT_TRUE(xboardLineLegal("startpos", splitWords(l.back()), 4)) << l.back();
            x.send({"exit"});
        }
        EXPECT_TRUE(has(x.pong(1, marginMs()), "pong 1")) << think << x.why();
    }
}

// A resize while helpers exist: the helpers must probe the new table.
// Without AddressSanitizer only the answer and the process are checked.
TEST(ResizeWithHelpers, UciAndXboardSearchOnTheNewTable) {
    {
        Proc u(true);
        u.send({"setoption name Threads value 2", "setoption name Hash value 1", "position startpos", "go depth 7"});
        expectLegalBest(u.e->readUntil(isBestmove, hangMs()), "startpos", u.why());
        EXPECT_TRUE(has(u.ready(marginMs()), "readyok")) << u.why();
    }
    {
        Proc x(false);
        x.send({"cores 3", "memory 2", "sd 9", "new", "force", "go"});
        const Lines l = x.e->readUntilPrefix("move ", hangMs());
        ASSERT_TRUE(!l.empty() && startsWith(l.back(), "move ")) << joined(l) << x.why();
        EXPECT_TRUE(has(x.pong(1, marginMs()), "pong 1")) << x.why();
    }
}

// ping during the engine's think is answered after its move, also when the
// engine then ponders; during pondering at once.
TEST(PongOrder, AnsweredAfterTheMoveAndAtOnceWhilePondering) {
    Proc x(false);
    x.send({"new", "hard", "post", "st 1", "time 3000", "otim 3000", "e2e4", "ping 9"});
    Lines l = x.e->readUntil([](const std::string& s) { return s == "pong 9" || startsWith(s, "move "); },
                             1000 + marginMs());
    ASSERT_TRUE(!l.empty() && startsWith(l.back(), "move ")) << "pong before the move" << joined(l) << x.why();
    l = x.e->readUntil([](const std::string& s) { return s == "pong 9"; }, marginMs());
    EXPECT_TRUE(has(l, "pong 9")) << "pong 9 held back after the move" << x.why();
    EXPECT_TRUE(has(x.pong(10, marginMs()), "pong 10")) << "while pondering" << x.why();
}

// "result" during a think ends it, and nothing is played until new or go.
TEST(ResultEndsTheGame, NoMoveAfterResult) {
    for (const char* after : {"d2d4", "e2e4", "hello"}) {
        Proc x(false);
        x.send({"new", "post", "st 2", "e2e4"});
        x.e->readUntil(isThinking, hangMs());
        x.send({"result 1-0 {abort}", after});
        const Lines l = x.pong(1, 2000 + marginMs());
        for (const std::string& s : l) EXPECT_FALSE(startsWith(s, "move ")) << after << joined(l);
        // and a later pause brings none either
        const Lines more = x.pong(2, 2000 + marginMs());
        for (const std::string& s : more) EXPECT_FALSE(startsWith(s, "move ")) << after << joined(more);
    }
}

// Every limit that makes no bound is clamped: the think ends without stop.
TEST(BoundedThinks, AbsurdLimitsEndWithoutStop) {
    // A go that names no limit (all it names refused) thinks 10 s, as the man page says.
    const char* cases[] = {"go depth 0", "go depth -1", "go nodes 0", "go movetime -5", "go mate 0", "go wtime x"};
    Proc u(true);
    for (const char* go : cases) {
        u.send({"position startpos moves e2e4 e7e5", go});
        const int bound = 10000 + hangMs();
        const Lines l = u.e->readUntil(isBestmove, bound);
        if (l.empty() || !isBestmove(l.back())) {
            ADD_FAILURE() << go << ": no bestmove within " << bound << " ms";
            u.send({"stop"});
            u.e->readUntil(isBestmove, hangMs());
            continue;
        }
        expectLegalBest(l, "startpos moves e2e4 e7e5", go);
    }
}

// The end of the input stops a think at once (xboard exits with status 1).
TEST(InputClosed, XboardStopsItsThinkAndExits) {
    const std::vector<std::vector<std::string>> cases = {
        {"new", "force", "st 30", "go"},
        {"new", "force", "level 1 60 0", "time 360000", "otim 360000", "go"},
    };
    for (const auto& c : cases) {
        Proc x(false);
        x.send(c);
        x.e->readUntil(isThinking, hangMs());
        x.e->closeInput();
        EXPECT_EQ(x.e->waitExit(nullptr, 1000 + marginMs()), 1) << joined(c) << x.why();
    }
}

// A search that a command drops writes nothing after that command. A line
// already under way when the engine reads the command is no fault, so each
// command is tried several times in a middlegame at a depth where lines are
// far apart, and the test fails when the dropped search writes after most of
// its drops.
TEST(DroppedSearch, WritesNoThinkingLineAfterTheCommand) {
    const std::vector<std::string> opening = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"};
    const std::vector<std::string> drops = {"force",      "new", "setboard " + FENS[1], "remove", "result 1-0 {abort}",
                                            "ponder miss"};
    constexpr int TRIES = 4;
    for (const std::string& drop : drops) {
        int lateTries = 0;
        std::string example;
        for (int t = 0; t < TRIES; t++) {
            Proc x(false);
            x.send({"new", "force", "post"});
            x.send(opening);
            std::string other;
            if (drop == "ponder miss") {
                // The engine moves after a second, then ponders with no limit.
                x.send({"hard", "st 1", "go"});
                const Lines m = x.e->readUntilPrefix("move ", 1000 + hangMs());
                ASSERT_TRUE(!m.empty() && startsWith(m.back(), "move ")) << joined(m);
                GameTracker g;
                for (const std::string& mv : opening) g.play(mv);
                ASSERT_TRUE(g.play(m.back().substr(5)));
                // A reply other than the one it ponders on (standard error names it).
                std::string expected;
                for (int i = 0; i < 200 && (expected = x.e->errorNote("ponder on ")).empty(); i++) x.drain(10);
                for (Move* mv : g.board().legalMoves())
                    if (mv->toCoordinates() != expected) other = mv->toCoordinates();
            } else {
                x.send({"st 30", "go"});
            }
            // Deep enough for lines to be far apart, then a pause in them.
            x.e->readUntil([](const std::string& s) { return isThinking(s) && std::stoi(s) >= 7; }, hangMs());
            std::string line;
            while (x.e->readLine(line, 30)) {
            }
            x.send({drop == "ponder miss" ? other : drop});
            // Up to the echo of the move (a miss) or a pong: after the command.
            const Lines after = drop == "ponder miss"
                                    ? x.e->readUntil([&](const std::string& s) { return s == other; }, marginMs())
                                    : x.pong(2, marginMs());
            const bool late = std::any_of(after.begin(), after.end(), isThinking);
            if (late) {
                lateTries++;
                if (example.empty()) example = joined(after);
            }
            x.send({"quit"});
        }
        // (Under the sanitizers most lines are on their way when a command is read.)
        if (!sanitized()) {
            EXPECT_LT(lateTries, TRIES / 2) << drop << ": " << lateTries << " of " << TRIES
                                            << " dropped searches wrote after the command; the first:" << example;
        }
    }
}
