// The table from 64-bit keys to values: sizing, buckets, chains, the
// preallocated entries and the overflow beyond them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "keys/Hashtable64.h"

namespace {

void* val(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(Hashtable64Sizing, TableOfRequestedSizes) {
    struct Case {
        int requested, notPowerOfTwo, mod;
    };
    const Case cases[] = {
        {-5, 1, 2},
        {0, 1, 2},
        {1, 1, 2},
        {2, 2, 2},
        {3, 3, 3},
        {4, 4, 5},
        {6, 6, 7},
        {100, 100, 101},
        {1000, 1152, 1153},
        {300000, 393216, 393241},
        {450000, 450000, 450001},
        {500000, 589824, 589829},
        {1000000, 1179648, 1179649},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hashtable64::getNotPowerOfTwo(c.requested), c.notPowerOfTwo) << c.requested;
        EXPECT_EQ(Hashtable64(c.requested).slots(), c.mod) << c.requested;
    }
}

TEST(Hashtable64Sizing, ThreeRegionsAbovePowersOfTwo) {
    // For p >= 8: up to 3p/4 gives 3p/4, up to 7p/8 gives n, above gives p + p/8.
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(17), 24);  // p = 32
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(24), 24);
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(25), 25);
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(28), 28);
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(29), 36);
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(32), 36);
    // The largest request does not overflow: p = 2^31, above 7p/8, so p + p/8.
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(std::numeric_limits<int>::max()), 2415919104LL);
    EXPECT_EQ(Hashtable64::getNotPowerOfTwo(1 << 30), 1207959552LL);
    // More buckets than an int counts: no table.
    EXPECT_THROW(Hashtable64{std::numeric_limits<int>::max()}, std::bad_alloc);
}

TEST(Hashtable64Sizing, Primes) {
    const std::pair<int, bool> cases[] = {{-7, false},  {0, false},     {1, false},      {2, true},       {3, true},
                                          {4, false},   {9, false},     {25, false},     {49, false},     {97, true},
                                          {1153, true}, {393241, true}, {393243, false}, {1000001, false}};
    for (auto [n, prime] : cases) EXPECT_EQ(Hashtable64::isPrime(n), prime) << n;
    EXPECT_EQ(Hashtable64::getPrime(-3), 2);
    EXPECT_EQ(Hashtable64::getPrime(2), 2);
    EXPECT_EQ(Hashtable64::getPrime(8), 11);
    EXPECT_EQ(Hashtable64::getPrime(24), 29);
    EXPECT_EQ(Hashtable64::getPrime(393216), 393241);
}

TEST(Hashtable64, BucketOfNegativeAndExtremeKeys) {
    Hashtable64 t(6);
    ASSERT_EQ(t.slots(), 7);
    EXPECT_EQ(t.hashFunction(-1), 6);
    EXPECT_EQ(t.hashFunction(7), 0);
    EXPECT_EQ(t.hashFunction(-7), 0);
    EXPECT_EQ(t.hashFunction(-8), 6);
    // -2^63 = -(2^3)^21 leaves -1 modulo 7.
    EXPECT_EQ(t.hashFunction(std::numeric_limits<int64_t>::min()), 6);
    EXPECT_EQ(t.hashFunction(std::numeric_limits<int64_t>::max()), 0);  // 2^63 - 1 = 0 mod 7
}

// The bucket is the key modulo the bucket count, rounding down, for any key.
TEST(Hashtable64, BucketIsTheFlooredRemainder) {
    std::mt19937_64 rng(99);
    for (int size : {1, 2, 6, 100, 300000, 1000000}) {
        Hashtable64 t(size);
        const int64_t m = t.slots();
        auto expected = [&](int64_t k) { return static_cast<int>(((k % m) + m) % m); };
        const int64_t extremes[] = {0, 1, -1, m, -m, m - 1, 1 - m, INT64_MAX, INT64_MIN, INT64_MIN + 1, INT64_MAX - 1};
        for (int64_t k : extremes) ASSERT_EQ(t.hashFunction(k), expected(k)) << m << " " << k;
        for (int i = 0; i < 100000; i++) {
            const int64_t k = static_cast<int64_t>(rng());
            ASSERT_EQ(t.hashFunction(k), expected(k)) << m << " " << k;
        }
    }
}

TEST(Hashtable64, SameKeyTwiceFirstWinsUntilRemoved) {
    Hashtable64 t(100);
    t.put(42, val(1));
    t.put(42, val(2));
    EXPECT_EQ(t.size(), 2);
    EXPECT_EQ(t.get(42), val(1));
    t.remove(42);
    EXPECT_EQ(t.get(42), val(2));
    EXPECT_TRUE(t.containsKey(42));
    t.remove(42);
    EXPECT_FALSE(t.containsKey(42));
    EXPECT_EQ(t.get(42), nullptr);
    EXPECT_EQ(t.size(), 0);
}

TEST(Hashtable64, SizeCountsInsertionsAndSuccessfulRemovals) {
    Hashtable64 t(100);
    t.put(1, val(1));
    t.put(102, val(2));  // same bucket as 1 (mod 101)
    t.put(5, val(3));
    t.remove(1);
    EXPECT_EQ(t.size(), 2);
    t.remove(77);
    EXPECT_EQ(t.size(), 2);
    EXPECT_EQ(t.get(102), val(2));
    EXPECT_EQ(t.get(5), val(3));
}

TEST(Hashtable64, ClearForgetsEverything) {
    Hashtable64 t(4);
    for (int64_t k = -20; k <= 20; k++) t.put(k * 1000003, val(k + 100));
    t.clear();
    EXPECT_EQ(t.size(), 0);
    for (int64_t k = -20; k <= 20; k++) EXPECT_FALSE(t.containsKey(k * 1000003)) << k;
    t.put(5, val(9));
    EXPECT_EQ(t.get(5), val(9));
}

// Every key in one bucket, far more than the table's preallocated entries:
// the chain keeps insertion order and every key is found, before and after a
// clear (which hands out the same entries again).
TEST(Hashtable64, LongChainBeyondThePreallocatedEntries) {
    Hashtable64 t(6);  // 7 buckets
    const int n = 40;
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < n; i++) t.put(3 + 7 * (i - 20), val(i + 1 + round));
        EXPECT_EQ(t.size(), n);
        EXPECT_GT(t.overflowEntries(), 0);
        for (int i = 0; i < n; i++) EXPECT_EQ(t.get(3 + 7 * (i - 20)), val(i + 1 + round)) << i;
        t.clear();
        EXPECT_EQ(t.overflowEntries(), 0);
    }
}

TEST(Hashtable64, RemovingHeadMiddleAndTailOfAChain) {
    Hashtable64 t(6);
    for (int i = 0; i < 5; i++) t.put(7 * i, val(i + 1));  // bucket 0: 0, 7, 14, 21, 28
    t.remove(0);                                           // the head
    t.remove(14);                                          // the middle
    t.remove(28);                                          // the tail
    EXPECT_EQ(t.size(), 2);
    EXPECT_EQ(t.get(7), val(2));
    EXPECT_EQ(t.get(21), val(4));
    EXPECT_FALSE(t.containsKey(0));
    t.put(0, val(9));  // appended behind the survivors
    t.remove(7);
    t.remove(21);
    EXPECT_EQ(t.get(0), val(9));
    EXPECT_EQ(t.size(), 1);
}

// Random operations against a plain model: one list of (key, value) pairs in
// insertion order, where lookups and removals take the first matching pair.
TEST(Hashtable64, RandomOperationsAgreeWithAModel) {
    std::mt19937_64 rng(12345);
    Hashtable64 t(10);  // 11 buckets, so chains get long
    std::vector<std::pair<int64_t, void*>> model;
    auto keyOf = [&]() { return static_cast<int64_t>(rng() % 60) - 30 + (rng() % 2 ? INT64_MIN / 2 : 0); };
    for (int step = 0; step < 20000; step++) {
        const int op = static_cast<int>(rng() % 100);
        const int64_t k = keyOf();
        auto first = model.begin();
        while (first != model.end() && first->first != k) ++first;
        if (op < 45) {
            void* v = val(step + 1);
            t.put(k, v);
            model.emplace_back(k, v);
        } else if (op < 75) {
            ASSERT_EQ(t.get(k), first == model.end() ? nullptr : first->second) << step;
            ASSERT_EQ(t.containsKey(k), first != model.end()) << step;
        } else if (op < 99) {
            t.remove(k);
            if (first != model.end()) model.erase(first);
        } else {
            t.clear();
            model.clear();
        }
        ASSERT_EQ(t.size(), static_cast<int>(model.size())) << step;
    }
}

}  // namespace
