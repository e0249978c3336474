#pragma once
// Table from 64-bit position keys to values (the opening book's).

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <deque>
#include <vector>

#include "core/SharedWords.h"
#include "keys/ZeroedPages.h"

class Hashtable64 {
public:
    // ---- the table -----------------------------------------------------------
    // Chains of entries in `mod` buckets (a prime that is not a power of two).
    // The first entry of a bucket lives in the bucket itself, so that a lookup
    // usually costs one memory access; further entries of a bucket are chained
    // behind it, taken from `mod` preallocated spare entries and, beyond those,
    // from an overflow store that is kept, and reused, across clears. So the
    // first `mod` insertions after a clear never allocate. Values are not owned.
    // The buckets come from zeroed memory the system hands out untouched (zero
    // is an empty bucket): a large table costs no time at start-up, and its
    // pages are only touched once the search uses them.
    //
    // Threads: the table takes no locks. Its users keep one writer at a time
    // per bucket (and per word of written-bits: runs of 64 buckets). Lookups
    // may run while another thread writes, if their caller checks afterwards
    // that nothing was written meanwhile: the words a lookup reads are read
    // and written whole, and a chain's links only ever point forward (to a
    // later spare, then to later overflow entries), so a lookup amid a write
    // still ends, on memory that stays the table's until it is destroyed.
    struct HashEntry {
        int64_t key = 0;
        void* value = nullptr;      // never null in a used entry
        HashEntry* next = nullptr;  // next entry of the bucket
    };

    // Throws std::bad_alloc when the table cannot be had: more buckets than an
    // int counts, or memory the system refuses.
    explicit Hashtable64(int size);
    Hashtable64(const Hashtable64&) = delete;
    Hashtable64& operator=(const Hashtable64&) = delete;

    // Appends an entry at the end of the key's bucket; an earlier entry with
    // the same key stays in front of it. `value` must not be null.
    void put(int64_t key, void* value);
    // Value of the first entry with the key, or null.
    void* get(int64_t key) const {
        const HashEntry* e = find(key);
        return e ? valueOf(e) : nullptr;
    }
    bool containsKey(int64_t key) const { return find(key) != nullptr; }
    // First entry with the key, or null. The entry stays valid until the
    // table is next changed.
    HashEntry* find(int64_t key) const {
        const int h = hashFunction(key);
        if (!written(h)) return nullptr;  // spares the bucket's memory access
        Bucket& b = data[h];
        if (loadShared(b.epoch) != epoch || !loadShared(b.first.value)) return nullptr;
        for (HashEntry* e = &b.first; e; e = loadShared(e->next))
            if (loadShared(e->key) == key) return e;
        return nullptr;
    }
    // An entry's value, read whole (see below).
    static void* valueOf(const HashEntry* e) { return loadShared(e->value); }
    // Takes the first entry with the key out of its bucket (nothing when there is none).
    void remove(int64_t key);
    // Empties every bucket.
    void clear();
    int size() const { return loadShared(entries); }
    // Bucket of a key: the remainder with the key's sign, made non-negative
    // (so the key modulo `mod`, rounding down).
    int hashFunction(int64_t key) const {
#ifdef __SIZEOF_INT128__
        // The remainder of the key read as unsigned, by multiplications (a
        // division is slow); a negative key read so is 2^64 too large.
        const uint64_t u = static_cast<uint64_t>(key);
        const unsigned __int128 low = inverse * u;  // modulo 2^128
        const uint64_t r = static_cast<uint64_t>((((low & UINT64_MAX) * mod >> 64) + (low >> 64) * mod) >> 64);
        if (key >= 0) return static_cast<int>(r);
        return static_cast<int>(r >= wrap ? r - wrap : r + mod - wrap);
#else
        int64_t r = key % mod;
        if (r < 0) r += mod;
        return static_cast<int>(r);
#endif
    }
    int slots() const { return mod; }  // the bucket count
    // Entries taken from the overflow store since the last clear.
    int overflowEntries() const { return overflowUsed; }

    // Sizing: a size away from powers of two, then the next prime. In 64 bits,
    // so that no request overflows; a bucket count beyond int is refused by the
    // constructor.
    static int64_t getNotPowerOfTwo(int64_t n);
    static int64_t getPrime(int64_t n);
    static bool isPrime(int64_t n);

private:
    // A bucket holds its first entry. It counts as empty unless it was written
    // since the last clear (its epoch is the table's), so that clearing the
    // table is a count up, not a pass over all of its memory.
    struct Bucket {
        HashEntry first;
        uint32_t epoch;
    };
    // The bucket of a key, emptied first if it was written before the last clear.
    // A bucket without its written-bit is empty whatever its memory holds: it
    // is emptied without reading that memory first, so that storing into it
    // does not wait for the memory to arrive.
    Bucket& current(int64_t key) {
        const int h = hashFunction(key);
        uint64_t& word = writtenBits[static_cast<unsigned>(h) >> 6];
        const uint64_t bit = uint64_t{1} << (h & 63);
        const bool wasWritten = (word & bit) != 0;
        storeShared(word, word | bit);
        Bucket& b = data[h];
        if (!wasWritten || b.epoch != epoch) {
            storeShared(b.first.key, int64_t{0});
            storeShared(b.first.value, static_cast<void*>(nullptr));
            storeShared(b.first.next, static_cast<HashEntry*>(nullptr));
            storeShared(b.epoch, epoch);
        }
        return b;
    }
    // One bit per bucket, set when the bucket is written after the last clear:
    // a bucket without it is empty, and a lookup there needs no access to the
    // buckets' memory (an eighth of a byte per bucket, mostly in cache).
    bool written(int h) const { return (loadShared(writtenBits[static_cast<unsigned>(h) >> 6]) >> (h & 63)) & 1; }
    std::unique_ptr<uint64_t[]> writtenBits;
    std::unique_ptr<Bucket[], ZeroedPages::Release> data;
    std::unique_ptr<HashEntry[], ZeroedPages::Release> spares;  // `mod` entries for the later entries of buckets
    std::deque<HashEntry> overflow;
    uint32_t epoch = 1;  // zeroed buckets (epoch 0) are empty
    int nextSpare = 0;
    int overflowUsed = 0;
    int mod = 2;
    int entries = 0;
#ifdef __SIZEOF_INT128__
    unsigned __int128 inverse = 0;  // 2^128 / mod, rounded up
    uint64_t wrap = 0;              // 2^64 modulo mod
#endif
};
