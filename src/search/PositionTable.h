#pragma once
// The transposition table: position keys to entries held in the table's own
// memory, the first entry of a bucket in the bucket itself, so that a probe
// that finds its position costs one memory access; and the count of entries
// the searches may add before only the positions near the root get one.

#include <cstdint>
#include <deque>
#include <memory>

#include "core/SharedWords.h"
#include "keys/KeyModulo.h"
#include "keys/ZeroedPages.h"
#include "search/HashValue.h"

class PositionTable {
public:
    // A position's entry: its key, its value and the next entry of its bucket.
    struct Entry {
        int64_t key = 0;
        HashValue value;
        Entry* next = nullptr;
    };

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
        if (!written(h)) return nullptr;  // spares the bucket's memory access
        for (Entry* e = &data[h]; e; e = loadShared(e->next))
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
    int slots() const { return modulo.divisor(); }    // the bucket count
    int hashFunction(int64_t key) const { return modulo.of(key); }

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
        if (written(h)) prefetchEntry(&data[h]);
    }
    // The same for bucket `h` and its written-bits, written or not: it reads
    // nothing of the table, so it serves a table that other threads write.
    void prefetchBucket(int h) const {
        __builtin_prefetch(&writtenBits[static_cast<unsigned>(h) >> 6]);
        prefetchEntry(&data[h]);
    }

private:
    // An entry may straddle two cache lines: both are asked for.
    static void prefetchEntry(const Entry* e) {
        __builtin_prefetch(e);
        __builtin_prefetch(reinterpret_cast<const char*>(e) + sizeof(Entry) - 1);
    }
    // One bit per bucket, set when the bucket is written after the last
    // clear: a bucket without it is empty whatever its memory holds, and a
    // bucket with it holds its first entry (entries are never taken out).
    bool written(int h) const { return (loadShared(writtenBits[static_cast<unsigned>(h) >> 6]) >> (h & 63)) & 1; }

    KeyModulo modulo;
    std::unique_ptr<uint64_t[]> writtenBits;
    std::unique_ptr<Entry[], ZeroedPages::Release> data;    // the buckets' first entries
    std::unique_ptr<Entry[], ZeroedPages::Release> spares;  // `slots()` entries for the later entries of buckets
    std::deque<Entry> overflow;                             // and beyond those, kept across clears
    int nextSpare = 0;
    int overflowUsed = 0;
    int entries = 0;
    int pooled = 0;
};
