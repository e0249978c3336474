// The engine as an object: a game of searches gives the same node counts in
// every new engine, and two engines searching at the same time on two threads
// give the counts each gives alone (nothing is shared between them).

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "TestSupport.h"

namespace {

Settings quietSettings() {
    Settings s("/dev/null");  // an empty file: every default, no error line
    s.useBook = false;
    s.postThinking = false;
    return s;
}

// A game the engine plays against itself from `start`: `searches` searches to
// depth 5 without a clock, each move played. Returns the nodes of each search
// and the moves, and fails the test on an illegal or missing move.
struct Game {
    std::vector<int64_t> nodes;
    std::vector<std::string> moves;
    bool operator==(const Game&) const = default;
};

Game playGame(Engine& engine, const std::string& start, int searches) {
    Game g;
    std::string error;
    EXPECT_TRUE(engine.setPosition(start, error)) << error;
    Engine::Limits limits;
    limits.moveTime = INT_MAX;  // no time limit: the depth alone ends a search
    limits.depth = 5;
    for (int i = 0; i < searches; i++) {
        Move* m = engine.think(limits);
        EXPECT_NE(m, nullptr) << start << " search " << i;
        if (!m) break;
        EXPECT_TRUE(EngineAccess::board(engine).isLegalMove(m));
        g.nodes.push_back(EngineAccess::search(engine).ownNodes());
        g.moves.push_back(m->toCoordinates());
        engine.play(m);
    }
    return g;
}

const char* const ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const char* const MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(Engine, GameOfSearchesRepeatsInEveryNewEngine) {
    Game first;
    for (int round = 0; round < 3; round++) {
        Engine engine(quietSettings());
        const Game g = playGame(engine, ITALIAN, 6);
        ASSERT_EQ(g.nodes.size(), 6u);
        for (int64_t n : g.nodes) EXPECT_GT(n, 1000);
        if (round == 0)
            first = g;
        else
            EXPECT_EQ(g, first) << "round " << round;
    }
}

TEST(Engine, TwoEnginesOnTwoThreadsSearchAsEachAlone) {
    Game aloneA, aloneB;
    {
        Engine a(quietSettings());
        aloneA = playGame(a, ITALIAN, 5);
    }
    {
        Engine b(quietSettings());
        aloneB = playGame(b, MIDDLEGAME, 5);
    }
    ASSERT_EQ(aloneA.nodes.size(), 5u);
    ASSERT_EQ(aloneB.nodes.size(), 5u);

    Engine a(quietSettings()), b(quietSettings());
    Game togetherA, togetherB;
    std::latch ready(2);  // both threads start their games together
    std::thread ta([&] {
        ready.arrive_and_wait();
        togetherA = playGame(a, ITALIAN, 5);
    });
    std::thread tb([&] {
        ready.arrive_and_wait();
        togetherB = playGame(b, MIDDLEGAME, 5);
    });
    ta.join();
    tb.join();
    EXPECT_EQ(togetherA, aloneA);
    EXPECT_EQ(togetherB, aloneB);

    // The same game on both threads at once, too.
    Engine c(quietSettings()), d(quietSettings());
    Game sameC, sameD;
    std::latch go(2);
    std::thread tc([&] {
        go.arrive_and_wait();
        sameC = playGame(c, MIDDLEGAME, 5);
    });
    std::thread td([&] {
        go.arrive_and_wait();
        sameD = playGame(d, MIDDLEGAME, 5);
    });
    tc.join();
    td.join();
    EXPECT_EQ(sameC, aloneB);
    EXPECT_EQ(sameD, aloneB);
}

// The book's moves of a game of `plies` searches from the start, in an engine
// whose book draws from `seed`.
std::vector<std::string> bookGame(unsigned seed, int plies) {
    Settings s = quietSettings();
    s.useBook = true;
    s.book = runDir() + "/book106.bin";
    s.bookSeed = seed;
    testing::internal::CaptureStdout();  // the book's loading line
    Engine engine(s);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> moves;
    Engine::Limits limits;
    limits.moveTime = INT_MAX;
    limits.depth = 1;
    for (int i = 0; i < plies; i++) {
        Move* m = engine.think(limits);
        EXPECT_NE(m, nullptr);
        if (!m) break;
        EXPECT_TRUE(engine.variation().empty()) << "ply " << i;  // a book move
        moves.push_back(m->toCoordinates());
        engine.play(m);
    }
    return moves;
}

TEST(Engine, TheBookSeedDecidesTheBookMoves) {
    const std::vector<std::string> one = bookGame(1, 6);
    ASSERT_EQ(one.size(), 6u);
    EXPECT_EQ(bookGame(1, 6), one);
    EXPECT_NE(bookGame(2, 6), one);
}

}  // namespace
