#pragma once
// The transposition table: position keys to entries held in the table's own
// memory, the first entry of a bucket in the bucket itself, so that a probe
// that finds its position costs one memory access; and the count of entries
// the searches may add before only the positions near the root get one.

#include <cstdint>
#include <deque>
#include <memory>

#include "core/SharedWords.h"
#include "keys/ZeroedPages.h"
#include "search/HashValue.h"

class PositionTable {
public:
    // A bucket's first entry: a position's key and value, in 32 bytes, so
    // that no bucket of a large table (its memory starts on a page) straddles
    // two cache lines.
    struct Slot {
        int64_t key = 0;
        HashValue value;
    };
    // A later entry of a bucket, with the next one.
    struct Entry {
        int64_t key = 0;
        HashValue value;
        Entry* next = nullptr;
    };
    // What a position costs in memory: its bucket, the bucket's link to its
    // later entries, and a spare entry.
    static constexpr size_t POSITION_BYTES = sizeof(Slot) + sizeof(Entry*) + sizeof(Entry);

    // `size` positions, rounded to a bucket count as Hashtable64 rounds it.
    // Throws std::bad_alloc when the table cannot be had: more buckets than an
    // int counts, or memory the system refuses.
    explicit PositionTable(int size);
    PositionTable(const PositionTable&) = delete;
    PositionTable& operator=(const PositionTable&) = delete;

    // The value of the first entry with the key, or null. It stays where it
    // is until the table is cleared: adding entries moves none.
    HashValue* find(int64_t key) const {
        const int h = hashFunction(key);
        if (!bit(writtenBits, h)) return nullptr;                          // spares the bucket's memory access
        if (!(loadShared(keyClasses[h]) & keyClass(key))) return nullptr;  // and so does this, mostly
        Slot& b = data[h];
        if (loadShared(b.key) == key) return &b.value;
        if (!bit(chainedBits, h)) return nullptr;
        for (Entry* e = loadShared(chains[h]); e; e = loadShared(e->next))
            if (loadShared(e->key) == key) return &e->value;
        return nullptr;
    }
    // A new entry for the key at the end of its bucket (an earlier one with
    // the same key stays in front of it). Its value is whatever that memory
    // held last: the caller sets all of it.
    HashValue* add(int64_t key);
    // Empties every bucket. The count of pooled entries stays: resetPool().
    void clear();
    int size() const { return loadShared(entries); }  // entries added since the last clear
    int slots() const { return mod; }                 // the bucket count
    // The bucket of a key: the key read as a fraction of 2^64, times the
    // bucket count, one multiplication (position keys are uniform over all
    // 64 bits). Which bucket a key has decides no answer of the table: only
    // how long a lookup takes.
    int hashFunction(int64_t key) const {
#ifdef __SIZEOF_INT128__
        return static_cast<int>(
            (static_cast<unsigned __int128>(static_cast<uint64_t>(key)) * static_cast<uint64_t>(mod)) >> 64);
#else
        return static_cast<int>(static_cast<uint64_t>(key) % static_cast<uint64_t>(mod));
#endif
    }

    // The pool: the searches add entries of every kind while fewer than
    // slots() were taken since the last resetPool(), and beyond that only
    // entries near the root (search/TransTable.cpp). takePooled() takes one
    // when there is one left.
    bool takePooled() {
        if (pooled >= slots()) return false;
        pooled++;
        return true;
    }
    void resetPool() { pooled = 0; }
    int pooledEntries() const { return pooled; }
    // Entries taken from the overflow store since the last clear.
    int overflowEntries() const { return overflowUsed; }

    // Asks the processor to fetch the key's bucket ahead of a lookup.
    void prefetch(int64_t key) const {
        const int h = hashFunction(key);
        if (bit(writtenBits, h) && (loadShared(keyClasses[h]) & keyClass(key))) __builtin_prefetch(&data[h]);
    }
    // The same for bucket `h` and its written-bits, written or not: it reads
    // nothing of the table, so it serves a table that other threads write.
    void prefetchBucket(int h) const {
        __builtin_prefetch(&writtenBits[static_cast<unsigned>(h) >> 6]);
        __builtin_prefetch(&data[h]);
    }

private:
    // Bits per bucket, cleared by clear(): the written-bit, set when the
    // bucket is written after the last clear (a bucket without it is empty
    // whatever its memory holds; with it, it holds its first entry, as
    // entries are never taken out), and the chained-bit, set when the bucket
    // has later entries (its link in `chains` is then this clear's). Both are
    // an eighth of a byte per bucket, mostly in cache, and spare the memory
    // accesses of a bucket without them.
    static bool bit(const std::unique_ptr<uint64_t[]>& bits, int h) {
        return (loadShared(bits[static_cast<unsigned>(h) >> 6]) >> (h & 63)) & 1;
    }
    // A key's class: one of eight, by its lowest bits (a key's bucket comes
    // from its highest ones), as a bit of a bucket's `keyClasses`.
    static uint8_t keyClass(int64_t key) { return static_cast<uint8_t>(1u << (key & 7)); }
    // Sets bucket h's bit; returns whether it was set.
    static bool setBit(std::unique_ptr<uint64_t[]>& bits, int h) {
        uint64_t& word = bits[static_cast<unsigned>(h) >> 6];
        const uint64_t mask = uint64_t{1} << (h & 63);
        const bool was = (word & mask) != 0;
        storeShared(word, word | mask);
        return was;
    }

    int mod;
    std::unique_ptr<uint64_t[]> writtenBits, chainedBits;
    // For each bucket, the classes of the keys it holds since the last clear
    // (a byte a bucket, read only when its written-bit is set: the bucket's
    // first entry after a clear writes it anew). Most lookups in a search are
    // of positions the table does not have: seven in eight of those that come
    // to a bucket holding one entry end here, without the bucket's memory
    // access (or its chain's).
    std::unique_ptr<uint8_t[]> keyClasses;
    std::unique_ptr<Slot[], ZeroedPages::Release> data;      // the buckets with their first entries
    std::unique_ptr<Entry*[], ZeroedPages::Release> chains;  // each bucket's later entries
    std::unique_ptr<Entry[], ZeroedPages::Release> spares;   // `slots()` entries for the later entries of buckets
    std::deque<Entry> overflow;                              // and beyond those, kept across clears
    int nextSpare = 0;
    int overflowUsed = 0;
    int entries = 0;
    int pooled = 0;
};
