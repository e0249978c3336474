// Pondering: the expected reply is searched without a clock; a hit goes on
// under the clock from then, a miss stops the search and takes the expected
// move back; stop() ends a pondering search. A game with pondering and threads
// on plays legal moves throughout.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineAccess.h"

namespace {

Settings quietSettings(int threads) {
    Settings s("/dev/null");
    s.useBook = false;
    s.postThinking = false;
    s.threads = threads;
    return s;
}

Engine::Limits depthFour() {
    Engine::Limits limits;
    limits.depth = 4;
    return limits;
}

bool isLegal(Engine& engine, const Move* m) {
    for (Move* c : EngineAccess::board(engine).legalMoves())
        if (c == m) return true;
    return false;
}

class Ponder : public ::testing::TestWithParam<int> {
protected:
    Engine engine{quietSettings(GetParam())};
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine.setPosition("startpos moves e2e4", error)) << error;
    }
};

// The pondering search scores draws with the contempt the game's clocks give
// the engine's own search, at every clock the contempt rule tells apart (a
// clock-less ponder once took the short-clock rule: four times the contempt).
TEST_P(Ponder, ContemptAsTheEnginesOwnSearchUnderTheSameClock) {
    for (const int clock : {5000, 15000, 100000}) {
        Engine::Limits limits;
        limits.myTime = limits.opponentTime = clock;
        limits.depth = 3;
        ASSERT_TRUE(engine.ponder("e7e5", limits));
        engine.stop();
        ASSERT_NE(engine.finish(), nullptr);
        const float pondering = EngineAccess::search(engine).contemptInUse();
        ASSERT_TRUE(engine.takeBack());
        ASSERT_NE(engine.think(limits), nullptr);
        EXPECT_EQ(pondering, EngineAccess::search(engine).contemptInUse()) << "clocks at " << clock << " ms";
    }
}

TEST_P(Ponder, MissTakesTheExpectedMoveBack) {
    const int64_t key = EngineAccess::board(engine).getHashKey();
    const size_t length = EngineAccess::board(engine).moveList().size();
    ASSERT_TRUE(engine.ponder("e7e5"));
    EXPECT_TRUE(engine.pondering());
    EXPECT_TRUE(engine.thinking());  // (the board is the search's until it ends)
    engine.ponderMiss();
    EXPECT_FALSE(engine.thinking());
    EXPECT_FALSE(engine.pondering());
    EXPECT_EQ(EngineAccess::board(engine).getHashKey(), key);
    EXPECT_EQ(EngineAccess::board(engine).moveList().size(), length);
    // and the engine thinks normally again, on its clock
    Engine::Limits limits;
    limits.moveTime = INT_MAX;
    limits.depth = 4;
    Move* m = engine.think(limits);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(isLegal(engine, m));
    EXPECT_TRUE(m->piece == u'P' || m->piece == u'N' || m->piece == u'R' || m->piece == u'B' || m->piece == u'Q' ||
                m->piece == u'K')
        << "Black is to move";
}

TEST_P(Ponder, AMoveThatIsNotLegalIsRefused) {
    const int64_t key = EngineAccess::board(engine).getHashKey();
    EXPECT_FALSE(engine.ponder("e2e4"));
    EXPECT_FALSE(engine.ponder("e7e4"));
    EXPECT_FALSE(engine.thinking());
    EXPECT_EQ(EngineAccess::board(engine).getHashKey(), key);
}

TEST_P(Ponder, HitGoesOnUnderTheClockAndAnswersTheExpectedMove) {
    ASSERT_TRUE(engine.ponder("c7c5"));
    Engine::Limits limits;
    limits.moveTime = 30;
    engine.ponderHit(limits);
    EXPECT_FALSE(engine.pondering());
    Move* m = nullptr;
    // the clock of the hit ends the search: waiting for it is enough
    while (!engine.done()) std::this_thread::yield();
    m = engine.finish();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(EngineAccess::board(engine).moveList().back()->toCoordinates(), "c7c5");
    EXPECT_TRUE(isLegal(engine, m));
    EXPECT_GT(EngineAccess::search(engine).searchedNodes(), 0);
}

TEST_P(Ponder, StopEndsAPonderingSearch) {
    ASSERT_TRUE(engine.ponder("g8f6"));
    engine.stop();
    while (!engine.done()) std::this_thread::yield();  // without the stop this never ends
    Move* m = engine.finish();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(isLegal(engine, m));
    EXPECT_EQ(EngineAccess::board(engine).moveList().back()->toCoordinates(), "g8f6");
}

TEST_P(Ponder, ADepthLimitEndsThePonderingSearchAndItsMoveWaitsForTheHit) {
    ASSERT_TRUE(engine.ponder("e7e5", depthFour()));
    // Nothing ends it but the depth (the wait is only a bound on a hang).
    for (int i = 0; i < 6000 && !engine.done(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(engine.done()) << "the pondering search went past depth 4";
    EXPECT_EQ(EngineAccess::search(engine).depth(), 4);
    EXPECT_TRUE(engine.pondering());
    Engine::Limits limits;
    limits.moveTime = 1000;
    engine.ponderHit(limits);
    Move* m = engine.finish();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(isLegal(engine, m));
    EXPECT_EQ(EngineAccess::board(engine).moveList().back()->toCoordinates(), "e7e5");
}

TEST_P(Ponder, AGameWithPonderingPlaysLegalMoves) {
    // The engine plays both sides; after each move it ponders on its line's
    // reply (or the first legal one), and the "opponent" plays that reply
    // (a hit) two times out of three, another move otherwise (a miss).
    const char* const starts[] = {"startpos", "startpos moves d2d4 d7d5 c2c4", "startpos moves e2e4 c7c5",
                                  "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 40"};
    Engine::Limits limits;
    limits.myTime = limits.opponentTime = 60000;
    limits.moveTime = 8;
    int played = 0, hits = 0, misses = 0;
    for (int game = 0; played < 200 && game < 12; game++) {
        std::string error;
        ASSERT_TRUE(engine.setPosition(starts[game % 4], error));
        for (int i = 0; i < 120 && engine.result() == Engine::Result::Ongoing; i++) {
            Move* m = engine.think(limits);
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(isLegal(engine, m)) << "move " << played;
            const std::vector<Move*> line = EngineAccess::search(engine).bestline();
            engine.play(m);
            played++;
            if (engine.result() != Engine::Result::Ongoing) break;
            const std::vector<Move*> replies = EngineAccess::board(engine).legalMoves();
            std::string expected = replies[0]->toCoordinates();
            if (line.size() > 1 && line[0] && line[1] && line[0]->toCoordinates() == m->toCoordinates())
                expected = line[1]->toCoordinates();
            ASSERT_TRUE(engine.ponder(expected)) << expected;
            if (i % 3 != 2) {
                engine.ponderHit(limits);
                while (!engine.done()) std::this_thread::yield();
                Move* answer = engine.finish();
                played++;  // the expected move, now the game's
                hits++;
                if (!answer) {  // it ended the game
                    ASSERT_TRUE(EngineAccess::board(engine).legalMoves().empty()) << "no answer to " << expected;
                    break;
                }
                ASSERT_TRUE(isLegal(engine, answer)) << "answer to " << expected;
                engine.play(answer);
                played++;
            } else {
                engine.ponderMiss();
                ASSERT_EQ(EngineAccess::board(engine).moveList().empty()
                              ? ""
                              : EngineAccess::board(engine).moveList().back()->toCoordinates(),
                          m->toCoordinates());
                misses++;
            }
        }
    }
    EXPECT_GE(played, 200);
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, Ponder, ::testing::Values(1, 3));

}  // namespace
