// What one search leaves to the next in the same object (the killer moves),
// and the entries a search stores beyond the table's entry pool.

#include "SearchSupport.h"

namespace {

class CarriedState : public SearchFixture {
protected:
    int64_t count(const Zorv& s) const { return s.ownNodes(); }
};

// The driver clears the table and the history before each search but keeps
// the killers: a search after another differs from the same search in a new
// object, and a new object handed the first search's killers searches
// exactly like the one that carried them.
TEST_F(CarriedState, KillersAreCarriedToTheNextSearch) {
    const char* first = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    // The game goes on with the move found and a reply.
    const char* second = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4 moves b1c3 d7d6";
    position(first);
    drive(5);
    bool held = false;
    for (int ply = 0; ply < KillerMoves::PLIES; ply++) held = held || z().killermoves.get(ply) != nullptr;
    ASSERT_TRUE(held);  // the first search left killers behind
    const KillerMoves left = z().killermoves;
    position(second);
    drive(5);
    const int64_t carried = count(z());

    TestZorv fresh(defaultSettings());
    fresh.cb = &cb;
    drive(fresh, 5);
    const int64_t alone = count(fresh);
    EXPECT_NE(carried, alone);

    TestZorv handed(defaultSettings());
    handed.cb = &cb;
    handed.killermoves = left;
    drive(handed, 5);
    EXPECT_EQ(count(handed), carried);
}

// A table of two buckets has a pool of two entries; a real search stores far
// more positions near the root beyond it, and keeps using them: the root's
// entry holds the move found.
TEST_F(CarriedState, EntriesBeyondThePoolInARealSearch) {
    Settings s = defaultSettings();
    s.hashsize = 1;
    start(s);
    ASSERT_EQ(z().htable64->slots(), 2);
    position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Move* m = drive(5);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(cb.isLegalMove(m));
    EXPECT_EQ(z().htable64->pooledEntries(), 2);  // the pool ran out
    EXPECT_GT(z().htable64->size(), 10 * 2);
    const HashValue* root = z().entryOfPosition();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->move, nullptr);
    EXPECT_EQ(root->move->toCoordinates(), m->toCoordinates());
    EXPECT_EQ(root->depth, 5);
}

}  // namespace
