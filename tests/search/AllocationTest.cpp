// The search allocates nothing per node: every allocation of the process is
// counted while a search runs.

#include <atomic>
#include <cstdlib>
#include <new>

#include "SearchSupport.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (counting) allocations++;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Allocation : public SearchFixture {
protected:
    long during(auto&& search) {
        allocations = 0;
        counting = true;
        search();
        counting = false;
        return allocations;
    }
};

TEST_F(Allocation, AlphaBetaAllocatesNothing) {
    position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    zorv->topcaller = true;
    const long n = during([&] {
        for (int d = 2; d <= 5; d++) {
            zorv->comdepth = d;
            zorv->castle = 0.0f;
            zorv->abe(d, -Zorv::INFINITE_SCORE, Zorv::INFINITE_SCORE, d, 0.0f);
        }
    });
    EXPECT_GT(zorv->nodes + zorv->qnodes, 10000);
    EXPECT_EQ(n, 0);
}

// The driver allocates per search and per iteration only: the root's list of
// legal moves and the copy of the best move.
TEST_F(Allocation, DriverAllocatesPerIterationOnly) {
    position("r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQ - 5 6");
    const long n = during([&] { drive(6); });
    EXPECT_GT(zorv->nodes + zorv->qnodes, 10000);
    EXPECT_LE(n, 10 + 3 * 5);  // five iterations
}

}  // namespace
