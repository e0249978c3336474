// The search driver: contempt by the clock, its exits
// (single move, mate, depth limit, stop request) and the search thread.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "SearchSupport.h"

namespace {

class Driver : public SearchFixture {};

TEST_F(Driver, ContemptByTheClock) {
    struct Case {
        const char* position;
        int inc, oppTime;
        float expected;
    };
    const char* full = "startpos";
    const char* light = "k7/8/8/8/8/8/8/1R4K1 b - - 0 1";  // 5 on the board
    const Case cases[] = {
        {full, 0, 9999, 3.0f},     {full, 0, 15000, 1.5f},  {full, 0, 30000, 0.75f},
        {light, 0, 30000, 0.375f}, {light, 0, 15000, 1.5f},
    };
    for (const Case& c : cases) {
        position(c.position);
        drive(2, 600000, c.oppTime);
        EXPECT_EQ(zorv->contempt, c.expected) << c.position << " " << c.oppTime;
    }
    // With an increment the contempt keeps its value.
    position(full);
    zorv->contempt = 5.0f;
    zorv->depthLimit = 2;
    zorv->fixedMoveTime = INT_MAX;
    zorv->setTime(600000, 9999, 0, 0, 1000);
    zorv->getMove(&cb, 600000, 9999);
    EXPECT_EQ(zorv->contempt, 5.0f);
}

TEST_F(Driver, SingleLegalMoveIsPlayedWithoutSearch) {
    zorv->setPost(true);
    position("k7/8/8/8/8/8/8/1R4K1 b - - 0 1");
    testing::internal::CaptureStdout();
    Move* m = drive(8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->toCoordinates(), "a8a7");
    EXPECT_EQ(zorv->bestSoFar, m);
    EXPECT_EQ(zorv->nodes, 0);
    EXPECT_TRUE(zorv->done);
    EXPECT_FALSE(zorv->bookmove);
}

TEST_F(Driver, MateInOneEndsTheSearch) {
    position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    Move* m = drive(20);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->toCoordinates(), "h5f7");
    EXPECT_EQ(zorv->poseval, Zorv::INFINITE_SCORE);
    EXPECT_EQ(zorv->comdepth, 2);
    EXPECT_TRUE(zorv->done);
    // The hand-over is a copy with the same squares.
    ASSERT_NE(zorv->bestSoFar, nullptr);
    EXPECT_NE(zorv->bestSoFar, m);
    EXPECT_EQ(zorv->bestSoFar->toCoordinates(), "h5f7");
    EXPECT_TRUE(cb.isLegalMove(zorv->bestSoFar));
    EXPECT_EQ(zorv->bestSoFar->score, 0.0f);
}

TEST_F(Driver, MatesInTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10", "d5f6"},
        {"2k5/8/1K6/8/8/8/8/7R w - - 0 1", "h1d1"},
    };
    for (auto [fen, best] : cases) {
        position(fen);
        Move* m = drive(8);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->toCoordinates(), best) << fen;
        EXPECT_EQ(zorv->poseval, Zorv::INFINITE_SCORE) << fen;
        EXPECT_LT(zorv->comdepth, 8) << fen;
    }
}

TEST_F(Driver, MatedInEveryLineEndsTheSearchToo) {
    position("6k1/8/6K1/8/8/8/8/R7 b - - 0 1");  // Kf8 Re1 Kg8 Re8#, Kh8 Ra8#
    Move* m = drive(10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(zorv->poseval, -Zorv::INFINITE_SCORE);
    EXPECT_LT(zorv->comdepth, 10);
    EXPECT_TRUE(cb.isLegalMove(m));
}

TEST_F(Driver, EndsAfterTheDeepestIteration) {
    zorv->setPost(true);
    position("7k/8/8/8/8/8/8/K7 w - - 0 1");
    testing::internal::CaptureStdout();
    drive(20);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zorv->comdepth, 20);
    EXPECT_NE(out.find("\n20 "), std::string::npos);
    EXPECT_EQ(out.find("\n21 "), std::string::npos);
    EXPECT_EQ(zorv->bestSoFar, zorv->computers_move);  // the object itself at the finish
}

TEST_F(Driver, StopRequestIsAnsweredAfterTheIteration) {
    zorv->setPost(true);
    position("startpos");
    zorv->fixedMoveTime = INT_MAX;
    zorv->depthLimit = 20;
    zorv->set(&cb, 20);
    zorv->stop = true;  // arrives while depth 2 is searched
    testing::internal::CaptureStdout();
    Move* m = zorv->getMove(&cb, 600000, 600000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zorv->comdepth, 2);
    EXPECT_EQ(out.rfind("2 ", 0), 0u);  // the iteration line is still printed
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(zorv->done);
    EXPECT_EQ(zorv->bestSoFar, m);
    // set() clears both flags for the next search.
    zorv->set(&cb, 20);
    EXPECT_FALSE(zorv->stop);
    EXPECT_FALSE(zorv->done);
}

// The driver runs on the most extreme clock the protocol can hand over and
// still hands over a legal move.
TEST_F(Driver, SearchOnAnExtremeClockGivesALegalMove) {
    position("startpos moves e2e4");
    z().depthLimit = 2;
    z().set(&cb, 20);
    z().setTime(1000, 1000, INT_MAX, 300000, 0);
    z().run();
    ASSERT_NE(z().bestSoFar, nullptr);
    EXPECT_TRUE(cb.isLegalMove(z().bestSoFar));
    EXPECT_TRUE(z().done);
}

// The front end's hand-over: set, setTime, the search thread, done, join.
TEST_F(Driver, SearchThreadHandsOverALegalMove) {
    position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    zorv->fixedMoveTime = 30;
    zorv->set(&cb, 20);
    zorv->setTime(60000, 60000, 0, 0, 0);
    std::thread search([this] { zorv->run(); });
    while (!zorv->done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    search.join();
    ASSERT_NE(zorv->bestSoFar, nullptr);
    EXPECT_TRUE(cb.isLegalMove(zorv->bestSoFar));
    bool listed = false;
    for (Move* m : cb.legalMoves()) listed = listed || m->toCoordinates() == zorv->bestSoFar->toCoordinates();
    EXPECT_TRUE(listed);
    EXPECT_EQ(cb.moveNumber(), 3);  // the board is as it was
}

}  // namespace
