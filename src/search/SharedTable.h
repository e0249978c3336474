#pragma once
// The locks that let several searches use one transposition table and its
// entry pool at once. The table itself knows nothing of threads: the search's
// probe and store paths take these locks only when more than one search runs
// on the table (Zorv::shared set), so a lone search pays nothing.
//
// - A bucket's chain and the entries linked into it are guarded by the lock of
//   the bucket's stripe (runs of 64 buckets, modulo STRIPES). A probe copies the entry
//   out under it; a store finds and changes the entry under it.
// - A new entry (the pool's hand-out, the table's spare and overflow entries
//   and its count) is taken under the insertion lock as well, inside the stripe
//   lock.
// - `full` says that the pool has run out since it was last reset, so that the
//   stores that cannot add an entry do not queue for the insertion lock.

#include <atomic>
#include <memory>

class SharedTable {
public:
    static constexpr int STRIPES = 4096;  // a power of two

    // A short spin lock; it yields to the system after a while, in case its
    // holder was taken off its processor.
    class alignas(64) SpinLock {
    public:
        void lock() {
            for (int spins = 0; held.exchange(true, std::memory_order_acquire);)
                while (held.load(std::memory_order_relaxed)) pause(++spins);
        }
        void unlock() { held.store(false, std::memory_order_release); }

    private:
        static void pause(int spins);
        std::atomic<bool> held{false};
    };

    SharedTable() : stripes(std::make_unique<SpinLock[]>(STRIPES)) {}
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    // Runs of 64 neighbouring buckets share a lock: the table keeps one
    // written-bit word for each such run, and a store sets its bit.
    SpinLock& stripe(int bucket) { return stripes[(static_cast<unsigned>(bucket) >> 6) & (STRIPES - 1)]; }

    SpinLock insertion;
    std::atomic<bool> full{false};

private:
    std::unique_ptr<SpinLock[]> stripes;
};
