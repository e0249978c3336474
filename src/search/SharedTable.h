#pragma once
// The locks that let several searches use one transposition table and its
// entry pool at once. The table itself knows nothing of threads: the search's
// probe and store paths use these only when more than one search runs on the
// table (Zorv::shared set), so a lone search pays nothing.
//
// - The buckets come in stripes (runs of 64 buckets, modulo STRIPES). A store
//   changes a bucket's chain and the entries linked into it holding its
//   stripe's lock, and counts the stripe's version up before and after.
// - A probe takes no lock: it reads the version, copies the entry out, and
//   keeps the copy only if the version is even and the same afterwards (no
//   store was under way or came in between); otherwise it reads again.
// - A new entry (the pool's hand-out, the table's spare and overflow entries
//   and its count) is taken under the insertion lock as well, inside the
//   stripe lock.
// - `full` says that the pool has run out since it was last reset, so that the
//   stores that cannot add an entry do not queue for the insertion lock.

#include <atomic>
#include <cstdint>
#include <memory>

class SharedTable {
public:
    static constexpr int STRIPES = 4096;  // a power of two

    // A short spin lock; it yields to the system after a while, in case its
    // holder was taken off its processor.
    class SpinLock {
    public:
        void lock() {
            for (int spins = 0; held.exchange(true, std::memory_order_acquire);)
                while (held.load(std::memory_order_relaxed)) pause(++spins);
        }
        void unlock() { held.store(false, std::memory_order_release); }
        static void pause(int spins);

    private:
        std::atomic<bool> held{false};
    };

    // A stripe's lock and version, on a cache line of their own.
    class alignas(64) Stripe {
    public:
        // Held by a store for as long as it changes the stripe.
        class Writing {
        public:
            // The writes are made with storeShared (core/SharedWords.h), so
            // that none is seen before the odd count.
            explicit Writing(Stripe& s) : stripe(s) {
                stripe.lock.lock();
                stripe.version.store(stripe.version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            }
            ~Writing() {
                stripe.version.store(stripe.version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
                stripe.lock.unlock();
            }
            Writing(const Writing&) = delete;
            Writing& operator=(const Writing&) = delete;

        private:
            Stripe& stripe;
        };

        // Calls `read` (which copies out what it needs with loadShared, and
        // may see a store half done) until it ran with no store under way or
        // in between.
        template <class Read>
        void readStable(Read&& read) const {
            for (int spins = 0;;) {
                const uint32_t before = version.load(std::memory_order_acquire);
                if (before & 1) {
                    SpinLock::pause(++spins);
                    continue;
                }
                read();
                if (version.load(std::memory_order_relaxed) == before) return;
            }
        }

    private:
        SpinLock lock;
        std::atomic<uint32_t> version{0};  // odd while a store changes the stripe
    };

    SharedTable() : stripes(std::make_unique<Stripe[]>(STRIPES)) {}
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    // Runs of 64 neighbouring buckets share a stripe: the table keeps one
    // written-bit word for each such run, and a store sets its bit.
    Stripe& stripe(int bucket) { return stripes[(static_cast<unsigned>(bucket) >> 6) & (STRIPES - 1)]; }
    // Asks for a bucket's stripe ahead of a probe.
    void prefetch(int bucket) { __builtin_prefetch(&stripe(bucket)); }

    // Each on a line of its own: the insertion lock is written at every new
    // entry, while `full` and the stripes' address are read at every probe.
    alignas(64) SpinLock insertion;
    alignas(64) std::atomic<bool> full{false};

private:
    std::unique_ptr<Stripe[]> stripes;
};
