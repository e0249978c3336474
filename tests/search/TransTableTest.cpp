// Transposition entries: the table and its pool, probing bounds and the replacement rules.

#include <algorithm>
#include <random>
#include <vector>

#include "SearchSupport.h"

namespace {

// The table against a plain model (a list of keys in insertion order, a
// lookup taking the first match) in a table of 13 buckets, so that chains get
// long and run past the spare entries into the overflow store, across clears
// that reuse the spares and the overflow with whatever they held. Each value
// stays where find() first returned it until the next clear: the search keeps
// an entry's address while it stores other positions.
TEST(PositionTable, AgreesWithAModelAndKeepsEntriesInPlace) {
    std::mt19937_64 rng(2024);
    PositionTable t(10);
    ASSERT_EQ(t.slots(), 13);
    struct Stored {
        int64_t key;
        int tag;
        HashValue* at;
    };
    std::vector<Stored> model;
    int overflowSeen = 0;
    for (int step = 0; step < 20000; step++) {
        const int op = static_cast<int>(rng() % 100);
        const int64_t k = static_cast<int64_t>(rng() % 40) - 20 + (rng() % 2 ? INT64_MIN / 3 : 0);
        auto first = model.begin();
        while (first != model.end() && first->key != k) ++first;
        if (op < 50) {
            HashValue* v = t.add(k);
            v->set(nullptr, nullptr, 0.0f, step % 1000, HashValue::PVNODE);
            model.push_back({k, step % 1000, v});
        } else if (op < 99) {
            HashValue* got = t.find(k);
            if (first == model.end()) {
                ASSERT_EQ(got, nullptr) << step;
            } else {
                ASSERT_EQ(got, first->at) << step;
                ASSERT_EQ(got->depth, first->tag) << step;
            }
        } else {
            overflowSeen = std::max(overflowSeen, t.overflowEntries());
            t.clear();
            model.clear();
        }
        ASSERT_EQ(t.size(), static_cast<int>(model.size())) << step;
    }
    EXPECT_GT(overflowSeen, 0);  // the chains did reach the overflow store
}

// The pool counts the entries taken since its reset, up to one per bucket;
// clearing the table leaves the count as it was.
TEST(PositionTable, PoolCountsUpToTheBucketsAndOnlyResetRestartsIt) {
    PositionTable t(1);
    ASSERT_EQ(t.slots(), 2);
    EXPECT_TRUE(t.takePooled());
    EXPECT_TRUE(t.takePooled());
    EXPECT_FALSE(t.takePooled());
    t.clear();
    EXPECT_FALSE(t.takePooled());
    EXPECT_EQ(t.pooledEntries(), 2);
    t.resetPool();
    EXPECT_TRUE(t.takePooled());
    EXPECT_EQ(t.pooledEntries(), 1);
}

// A shared table's entry is read as a copy: every field set writes reaches the
// copy, each into its own field, over a copy that held other values.
TEST(HashValue, CopyCarriesEveryFieldAsSet) {
    Move first(3, 6, 5, 6, u'p', u'.', u' ', false, false, false);
    Move second(2, 7, 4, 8, u'n', u'.', u' ', false, false, false);
    Move other(3, 2, 4, 2, u'p', u'.', u' ', false, false, false);
    HashValue e;
    e.set(&first, &second, -2.75f, 7, HashValue::BETANODE);
    HashValue copy;
    copy.set(&other, nullptr, 1.0f, 1, HashValue::ALPHANODE);
    e.copyTo(copy);
    EXPECT_EQ(copy.move, &first);
    EXPECT_EQ(copy.nextBestMove, &second);
    EXPECT_EQ(copy.score, -2.75f);
    EXPECT_EQ(copy.depth, 7);
    EXPECT_EQ(copy.nodetype, HashValue::BETANODE);
}

class TransTable : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        position("startpos");
        a = move("e2e4");
        b = move("d2d4");
    }
    const HashValue* entry() { return zorv->htable64->find(cb.getHashKey()); }
    Move* a = nullptr;
    Move* b = nullptr;
};

TEST_F(TransTable, EmptyTableHasNoAnswer) {
    EXPECT_EQ(zorv->probeHash(0, -1.0f, 1.0f), Zorv::NOHASH);
    EXPECT_EQ(zorv->probeHash(5, -Zorv::INFINITE_SCORE, Zorv::INFINITE_SCORE), Zorv::NOHASH);
}

TEST_F(TransTable, EntryAnswersOnlyProbesNoDeeperThanItself) {
    zorv->storeHash(0.25f, 3, a, HashValue::PVNODE, nullptr);
    EXPECT_EQ(zorv->probeHash(3, -1.0f, 1.0f), 0.25f);
    EXPECT_EQ(zorv->probeHash(1, -1.0f, 1.0f), 0.25f);
    EXPECT_EQ(zorv->probeHash(4, -1.0f, 1.0f), Zorv::NOHASH);
}

TEST_F(TransTable, BoundsByNodeType) {
    struct Case {
        int nodetype;
        float score, alpha, beta, expected;
    };
    const float N = Zorv::NOHASH;
    const Case cases[] = {
        {HashValue::PVNODE, 5.0f, -1.0f, 1.0f, 5.0f},                                  // exact, even above beta
        {HashValue::PVNODE, -5.0f, -1.0f, 1.0f, -5.0f},                                // and below alpha
        {HashValue::ALPHANODE, -1.0f, -1.0f, 1.0f, -1.0f},                             // upper bound equal to alpha
        {HashValue::ALPHANODE, -2.0f, -1.0f, 1.0f, -1.0f},                             // below alpha: alpha
        {HashValue::ALPHANODE, 0.0f, -1.0f, 1.0f, N},                                  // inside the window: no answer
        {HashValue::BETANODE, 1.0f, -1.0f, 1.0f, 1.0f},                                // lower bound equal to beta
        {HashValue::BETANODE, 3.0f, -1.0f, 1.0f, 1.0f},                                // above beta: beta
        {HashValue::BETANODE, 0.5f, -1.0f, 1.0f, N},       {7, 0.5f, -1.0f, 1.0f, N},  // unknown type
    };
    for (const Case& c : cases) {
        zorv->htable64->clear();
        zorv->htable64->resetPool();
        zorv->storeHash(c.score, 2, a, c.nodetype, nullptr);
        EXPECT_EQ(zorv->probeHash(2, c.alpha, c.beta), c.expected) << c.nodetype << " " << c.score;
    }
}

TEST_F(TransTable, ReplacementRules) {
    zorv->storeHash(1.0f, 3, a, HashValue::PVNODE, b);
    zorv->storeHash(2.0f, 3, b, HashValue::BETANODE, nullptr);  // equal depth: replaces
    EXPECT_EQ(entry()->score, 2.0f);
    EXPECT_EQ(entry()->move, b);
    EXPECT_EQ(entry()->nextBestMove, nullptr);
    EXPECT_EQ(entry()->nodetype, HashValue::BETANODE);
    zorv->storeHash(3.0f, 2, a, HashValue::PVNODE, nullptr);  // shallower: kept
    EXPECT_EQ(entry()->score, 2.0f);
    zorv->storeHash(4.0f, 5, nullptr, HashValue::ALPHANODE, nullptr);  // deeper: replaces
    EXPECT_EQ(entry()->score, 4.0f);
    EXPECT_EQ(entry()->move, nullptr);
    zorv->storeHash(5.0f, 1, a, HashValue::PVNODE, nullptr);  // shallower, but brings a move
    EXPECT_EQ(entry()->score, 5.0f);
    EXPECT_EQ(entry()->move, a);
    EXPECT_EQ(entry()->depth, 1);
    zorv->storeHash(6.0f, 0, nullptr, HashValue::ALPHANODE, nullptr);  // neither
    EXPECT_EQ(entry()->score, 5.0f);
    EXPECT_EQ(zorv->htable64->size(), 1);  // one entry, changed in place
    EXPECT_EQ(zorv->htable64->pooledEntries(), 1);
}

// A table of 2 buckets has a pool of 2 entries; after those only positions
// near the root with a move get a fresh entry.
TEST_F(TransTable, StoresBeyondThePool) {
    Settings s = defaultSettings();
    s.hashsize = 1;
    start(s);
    ASSERT_EQ(zorv->htable64->slots(), 2);
    zorv->comdepth = 6;  // with bestMovesDepth 4: fresh entries for depth 3 and more
    zorv->storeHash(0.0f, 1, a, HashValue::PVNODE, nullptr);
    play({"g1f3"});
    zorv->storeHash(0.0f, 1, nullptr, HashValue::ALPHANODE, nullptr);
    EXPECT_EQ(zorv->htable64->size(), 2);
    play({"g8f6"});
    zorv->storeHash(0.0f, 5, nullptr, HashValue::ALPHANODE, nullptr);  // no move: not stored
    EXPECT_EQ(zorv->htable64->size(), 2);
    zorv->storeHash(0.0f, 2, move("b1c3"), HashValue::PVNODE, nullptr);  // 6 - 2 = 4: too far
    EXPECT_EQ(zorv->htable64->size(), 2);
    zorv->storeHash(0.5f, 3, move("b1c3"), HashValue::PVNODE, nullptr);  // 6 - 3 = 3 < 4
    EXPECT_EQ(zorv->htable64->size(), 3);
    EXPECT_EQ(zorv->probeHash(3, -1.0f, 1.0f), 0.5f);
    // A cleared table does not give the pool back: only its reset does.
    zorv->htable64->clear();
    zorv->storeHash(0.0f, 0, nullptr, HashValue::ALPHANODE, nullptr);
    EXPECT_EQ(entry(), nullptr);
    zorv->htable64->resetPool();
    zorv->storeHash(0.0f, 0, nullptr, HashValue::ALPHANODE, nullptr);
    EXPECT_NE(entry(), nullptr);
    EXPECT_EQ(zorv->htable64->pooledEntries(), 1);
}

}  // namespace

// Table sizes at the edges: the smallest tables still search, and a size the
// machine cannot hold gives one error line and the default size.
TEST_F(TransTable, HashSizesAtTheEdges) {
    struct Case {
        int hashsize;
        int slots;
        bool error;
    };
    const Case cases[] = {
        {0, 2, false},
        {1, 2, false},
        {-5, 2, false},
        {1000, 1153, false},
        {2147483647, 393241, true},  // 2415919104 buckets: more than an int counts
    };
    for (const Case& c : cases) {
        Settings s = defaultSettings();
        s.hashsize = c.hashsize;
        testing::internal::CaptureStdout();
        start(s);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(zorv->htable64->slots(), c.slots) << c.hashsize;
        EXPECT_EQ(out, c.error ? "Error: hashsize=" + std::to_string(c.hashsize) +
                                     " is more than this machine can hold; using hashsize=300000\n"
                               : "")
            << c.hashsize;
        // The table is usable: a short search from the start position finds a move.
        position("startpos");
        zorv->depthLimit = 4;
        EXPECT_NE(zorv->getMove(&cb, 100000, 100000), nullptr) << c.hashsize;
    }
}

// Clearing empties every bucket without touching them; later stores reuse them.
TEST(Hashtable64Clear, EmptiesWithoutAPassOverTheBuckets) {
    Hashtable64 t(100);
    int values[300];
    for (int i = 0; i < 300; i++) t.put(i * 7919LL, &values[i]);
    for (int round = 0; round < 3; round++) {
        t.clear();
        EXPECT_EQ(t.size(), 0);
        for (int i = 0; i < 300; i++) EXPECT_EQ(t.get(i * 7919LL), nullptr);
        t.put(5, &values[0]);
        EXPECT_EQ(t.get(5), &values[0]);
        EXPECT_EQ(t.get(5 + t.slots()), nullptr);  // same bucket, other key
        t.put(5 + t.slots(), &values[1]);
        EXPECT_EQ(t.get(5 + t.slots()), &values[1]);
    }
}
