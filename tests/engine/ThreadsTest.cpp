// Search threads: games with helper searches on the shared table play legal
// moves and keep the helpers' boards in step with the game; the table's moves
// of another board are read as this board's own; and one thread is the lone
// search again, whatever ran before.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ChessboardInternals.h"
#include "board/Position.h"
#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "TestZorv.h"
#include "search/SharedTable.h"

namespace {

Settings quietSettings() {
    Settings s("/dev/null");
    s.useBook = false;
    s.postThinking = false;
    return s;
}

// Every helper's board stands at the main board's position, with the same
// history of keys (so the same repetitions count).
void expectHelpersInStep(Engine& engine, const std::string& where) {
    Chessboard& cb = EngineAccess::board(engine);
    for (int i = 0; i < EngineAccess::threads(engine).count(); i++) {
        Chessboard& h = EngineAccess::threads(engine).board(i);
        ASSERT_EQ(h.getHashKey(), cb.getHashKey()) << where << ", helper " << i;
        ASSERT_EQ(h.moveNumber(), cb.moveNumber()) << where << ", helper " << i;
        for (int k = 0; k < cb.moveNumber(); k++)
            ASSERT_EQ(ChessboardInternals::keys(h)[k], ChessboardInternals::keys(cb)[k])
                << where << ", helper " << i << ", key " << k;
    }
}

// Plays the engine against itself from `start` for at most `moves` moves at
// `ms` a move; every move must be one of the board's legal move objects.
// Returns the moves played.
int selfPlay(Engine& engine, const std::string& start, int moves, int ms, bool takeBacks, int64_t& helperNodes) {
    std::string error;
    EXPECT_TRUE(engine.setPosition(start, error)) << error;
    Engine::Limits limits;
    limits.myTime = limits.opponentTime = 60000;
    limits.moveTime = ms;
    int played = 0;
    for (int i = 0; i < moves && engine.result() == Engine::Result::Ongoing; i++) {
        const bool threaded = i % 2 == 0;  // thinking on its own thread, or on the caller's
        Move* m;
        if (threaded) {
            engine.start(limits);
            m = engine.finish();
        } else {
            m = engine.think(limits);
        }
        const std::string where = start + ", move " + std::to_string(i);
        EXPECT_NE(m, nullptr) << where;
        if (!m) break;
        const std::vector<Move*> legal = EngineAccess::board(engine).legalMoves();
        bool found = false;
        for (Move* c : legal) found = found || c == m;
        EXPECT_TRUE(found) << where << ": " << m->toCoordinates() << " is not a legal move";
        if (!found) break;
        Zorv& z = EngineAccess::search(engine);
        helperNodes += z.searchedNodes() - z.ownNodes();
        expectHelpersInStep(engine, where);
        engine.play(m);
        played++;
        // Now and then a move is taken back and played again, so that the
        // helpers' boards follow a game that went back.
        if (takeBacks && i % 7 == 3) {
            EXPECT_TRUE(engine.takeBack());
            engine.play(engine.findMove(m->toCoordinates()));
        }
    }
    return played;
}

TEST(SearchThreads, HundredsOfMovesWithFourThreadsAreLegal) {
    Settings s = quietSettings();
    s.threads = 4;
    s.hashsize = 20000;  // a small table: it runs out, as in long games
    Engine engine(s);
    ASSERT_EQ(engine.threads(), 4);
    const char* const starts[] = {
        "startpos",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 40",
        "startpos moves e2e4 c7c5 g1f3 d7d6",
        "8/P5k1/8/8/8/8/6Kp/8 w - - 0 60",  // promotions on both sides
    };
    // The games go as the threads' timing has it (some end soon): as many
    // as it takes for the moves, each start in turn.
    int played = 0;
    int64_t helperNodes = 0;
    for (int game = 0; played < 250 && game < 30; game++)
        played += selfPlay(engine, starts[game % 6], 60, 15, true, helperNodes);
    EXPECT_GE(played, 250);
    EXPECT_GT(helperNodes, 0) << "the helpers never searched";
}

TEST(SearchThreads, EightThreadsAtAFixedDepthPlayTheGameOut) {
    Settings s = quietSettings();
    s.threads = 8;
    Engine engine(s);
    std::string error;
    ASSERT_TRUE(engine.setPosition("startpos", error));
    Engine::Limits limits;
    limits.moveTime = INT_MAX;
    limits.depth = 4;
    int played = 0;
    for (; played < 120 && engine.result() == Engine::Result::Ongoing; played++) {
        Move* m = engine.think(limits);
        ASSERT_NE(m, nullptr);
        bool found = false;
        for (Move* c : EngineAccess::board(engine).legalMoves()) found = found || c == m;
        ASSERT_TRUE(found) << "move " << played << ": " << m->toCoordinates();
        expectHelpersInStep(engine, "move " + std::to_string(played));
        engine.play(m);
    }
    EXPECT_GT(played, 20);
}

// The nodes and moves of `searches` searches to depth 5 from `start`.
std::vector<int64_t> searchCounts(Engine& engine, const std::string& start, int searches) {
    std::vector<int64_t> out;
    std::string error;
    EXPECT_TRUE(engine.setPosition(start, error)) << error;
    Engine::Limits limits;
    limits.moveTime = INT_MAX;
    limits.depth = 5;
    for (int i = 0; i < searches; i++) {
        Move* m = engine.think(limits);
        if (!m) break;
        out.push_back(EngineAccess::search(engine).searchedNodes());
        engine.play(m);
    }
    return out;
}

TEST(SearchThreads, OneThreadAgainIsTheLoneSearch) {
    const char* const start = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    Engine alone(quietSettings());
    const std::vector<int64_t> expected = searchCounts(alone, start, 4);
    ASSERT_EQ(expected.size(), 4u);

    // Made with helpers, back to one thread before it searches: the same
    // searches, node for node.
    Settings s = quietSettings();
    s.threads = 4;
    Engine engine(s);
    ASSERT_EQ(engine.threads(), 4);
    engine.setThreads(1);
    EXPECT_EQ(engine.threads(), 1);
    EXPECT_FALSE(EngineAccess::search(engine).withHelpers());
    EXPECT_EQ(searchCounts(engine, start, 4), expected);

    // After threaded searches, one thread again: no helper searches any more.
    engine.setThreads(3);
    const std::vector<int64_t> threaded = searchCounts(engine, start, 3);
    ASSERT_EQ(threaded.size(), 3u);
    EXPECT_GT(EngineAccess::search(engine).searchedNodes(), EngineAccess::search(engine).ownNodes());
    engine.setThreads(1);
    const std::vector<int64_t> after = searchCounts(engine, start, 3);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(EngineAccess::search(engine).searchedNodes(), EngineAccess::search(engine).ownNodes());
}

TEST(SearchThreads, ThreadCountIsClamped) {
    Engine engine(quietSettings());
    EXPECT_EQ(engine.threads(), 1);
    engine.setThreads(0);
    EXPECT_EQ(engine.threads(), 1);
    engine.setThreads(1000);
    EXPECT_EQ(engine.threads(), Settings::MAX_THREADS);
    engine.setThreads(2);
    EXPECT_EQ(engine.threads(), 2);
    EXPECT_EQ(EngineAccess::threads(engine).count(), 1);
    // not while a search runs on the helpers
    std::string error;
    ASSERT_TRUE(engine.setPosition("startpos", error));
    Engine::Limits limits;
    limits.moveTime = 50;
    engine.start(limits);
    engine.setThreads(5);
    EXPECT_EQ(engine.threads(), 2);
    EXPECT_NE(engine.finish(), nullptr);
    engine.setThreads(5);
    EXPECT_EQ(engine.threads(), 5);
}

// Two searches on one shared table, each on its own board of the same
// position: what one stores, the other reads as its own board's moves.
class ForeignMoves : public ::testing::Test {
protected:
    Settings s = quietSettings();
    SearchTables tables{s};
    SharedTable locks;
    Chessboard a, b;
    TestZorv za{s, tables}, zb{s, tables};
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(setUpPosition(a, "startpos moves e2e4 e7e5", error)) << error;
        ASSERT_TRUE(setUpPosition(b, "startpos moves e2e4 e7e5", error)) << error;
        za.cb = &a;
        zb.cb = &b;
        za.shared = zb.shared = &locks;
        za.comdepth = zb.comdepth = 4;
        tables.table->clear();
        tables.table->resetPool();
    }
    Move* own(Chessboard& cb, const std::string& text) { return findMove(cb, text); }
};

TEST_F(ForeignMoves, OrderingPutsTheOwnObjectOfAStoredMoveFirst) {
    Move* bMove = own(b, "g1f3");
    Move* bRunner = own(b, "d2d4");
    ASSERT_NE(bMove, own(a, "g1f3"));  // two boards, two move tables
    zb.storeHash(0.5f, 4, bMove, HashValue::PVNODE, bRunner);
    bMove->score = 123.0f;

    std::vector<Move*> moves = a.legalMoves();
    std::vector<float> scores(moves.size());
    HashValue copy;
    const HashValue* e = za.copyOfEntry(copy);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->move, bMove);  // the table holds b's object
    za.scoreMoves(moves.data(), 0, static_cast<int>(moves.size()), scores.data(), e);
    for (size_t k = 0; k < moves.size(); k++) {
        const std::string t = moves[k]->toCoordinates();
        if (t == "g1f3")
            EXPECT_EQ(scores[k], -100.0f);
        else if (t == "d2d4")
            EXPECT_EQ(scores[k], -90.0f);
        else
            EXPECT_GT(scores[k], -90.0f) << t;
    }
    EXPECT_EQ(bMove->score, 123.0f);  // b's object was not written

    // The line shown is made of a's own objects.
    za.comdepth = 1;
    const std::vector<Move*> line = za.bestline();
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0], own(a, "g1f3"));
    EXPECT_EQ(a.getHashKey(), b.getHashKey());  // and a was left as it was
}

TEST_F(ForeignMoves, AMoveOfAnotherPositionStandsForNoMove) {
    // A move that is not legal here (as after a key collision) matches nothing.
    Chessboard c;
    std::string error;
    ASSERT_TRUE(setUpPosition(c, "startpos", error));
    Move* other = own(c, "e2e4");  // e2 is empty on a and b
    Move* moves[Zorv::ROW_MOVES + 1];
    const int n = a.legalMoves(moves);
    EXPECT_EQ(Zorv::sameMove(other, moves, n), nullptr);
    EXPECT_EQ(Zorv::sameMove(nullptr, moves, n), nullptr);
    Move* knight = own(b, "g1f3");
    EXPECT_EQ(Zorv::sameMove(knight, moves, n), own(a, "g1f3"));
}

TEST_F(ForeignMoves, StoresFromTwoSearchesMeetInOneEntry) {
    Move* aMove = own(a, "b1c3");
    Move* bMove = own(b, "g1f3");
    za.storeHash(0.25f, 3, aMove, HashValue::PVNODE, nullptr);
    zb.storeHash(0.5f, 5, bMove, HashValue::BETANODE, nullptr);  // deeper: replaces
    za.storeHash(0.75f, 2, aMove, HashValue::PVNODE, nullptr);   // shallower: kept out
    EXPECT_EQ(tables.table->size(), 1);
    HashValue copy;
    const HashValue* e = za.copyOfEntry(copy);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->move, bMove);
    EXPECT_EQ(e->depth, 5);
    EXPECT_EQ(e->score, 0.5f);
    EXPECT_EQ(za.probeHash(5, 0.0f, 0.4f), 0.4f);  // a lower bound at or above beta
}

// A helper is stopped whenever the main search ends; its next search must
// still go the whole way. Alone on the table (nothing aborts it), a helper
// that was stopped searches the same tree as a new one.
TEST_F(ForeignMoves, AHelperStoppedBeforeSearchesTheNextRootInFull) {
    TestZorv main{s, tables};
    main.depthLimit = 4;
    const std::atomic<bool> running{false};
    auto besideCount = [&](TestZorv& z) {
        tables.table->clear();
        tables.table->resetPool();
        z.abortFlag = &running;
        z.searchBeside(main, 0);
        return z.nodes + z.qnodes;
    };
    const int64_t fresh = besideCount(za);
    ASSERT_GT(fresh, 1000);
    zb.stop = true;
    zb.halt = true;
    EXPECT_EQ(besideCount(zb), fresh);
}

// Probes take no lock: a copy made while another search overwrites the entry
// must still be one whole store, never fields of two. (Under the thread
// sanitizer, which runs this test too, a field of the entry or the table that
// is read or written other than whole is reported as a race.)
TEST_F(ForeignMoves, ProbesAmidStoresSeeWholeEntries) {
    Move* odd = own(b, "g1f3");
    Move* even = own(b, "d2d4");
    constexpr int STORES = 200000;
    std::atomic<bool> started{false};
    std::thread writer([&] {
        started = true;
        // Each one as deep or deeper, so each overwrites (an entry's depth
        // counts to 2^15: the store's number is its score).
        for (int k = 1; k <= STORES; k++)
            zb.storeHash(static_cast<float>(k), k / 8, k % 2 ? odd : even, k % 3, k % 2 ? even : odd);
    });
    while (!started) std::this_thread::yield();
    int copies = 0, torn = 0, last = 0, backwards = 0;
    HashValue copy;
    for (int i = 0; i < 4 * STORES && last < STORES; i++) {
        const HashValue* e = za.copyOfEntry(copy);
        if (!e) continue;
        copies++;
        const int k = static_cast<int>(e->score);
        if (e->score != static_cast<float>(k) || e->depth != k / 8 || e->nodetype != k % 3 ||
            e->move != (k % 2 ? odd : even) || e->nextBestMove != (k % 2 ? even : odd))
            torn++;
        if (k < last) backwards++;
        last = k;
    }
    writer.join();
    EXPECT_GT(copies, 0);
    EXPECT_EQ(torn, 0) << "of " << copies << " copies";
    EXPECT_EQ(backwards, 0);
}

}  // namespace
