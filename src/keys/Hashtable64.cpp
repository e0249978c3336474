// Hashtable64: the table from 64-bit keys to values. Declared in keys/Hashtable64.h.
// (The Zobrist numbers and key functions are in board/Zobrist.cpp.)

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "keys/Hashtable64.h"

Hashtable64::Hashtable64(int size) {
    // The bucket count is a prime kept clear of powers of two: size 1000 becomes 1152 and then
    // 1153. The arithmetic is in 64 bits because rounding up can pass INT_MAX, which is refused
    // before the narrowing to mod.
    const int64_t buckets = getPrime(getNotPowerOfTwo(size));
    if (buckets > INT_MAX) throw std::bad_alloc();
    mod = static_cast<int>(buckets);
#ifdef __SIZEOF_INT128__
    // This is 2^128 / mod rounded up, a constant for taking remainders by multiplication. mod is
    // at least 2, so it fits; with 1 it would wrap to 0.
    inverse = ~static_cast<unsigned __int128>(0) / static_cast<unsigned>(mod) + 1;
    wrap = static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 64) % static_cast<unsigned>(mod));
#endif
    static_assert(std::is_trivially_copyable_v<HashEntry>);
    static_assert(std::is_trivially_copyable_v<Bucket>);
    const size_t bucketBytes = static_cast<size_t>(mod) * sizeof(Bucket);
    const size_t spareBytes = static_cast<size_t>(mod) * sizeof(HashEntry);
    data = std::unique_ptr<Bucket[], ZeroedPages::Release>(
        static_cast<Bucket*>(ZeroedPages::allocate(bucketBytes, true)), ZeroedPages::Release{bucketBytes, true});
    spares = std::unique_ptr<HashEntry[], ZeroedPages::Release>(
        static_cast<HashEntry*>(ZeroedPages::allocate(spareBytes, false)), ZeroedPages::Release{spareBytes, false});
    if (!data || !spares) throw std::bad_alloc();
    writtenBits = std::make_unique<uint64_t[]>(static_cast<size_t>(mod) / 64 + 1);  // zeroed
}

// The key is not searched for, so putting it twice keeps two entries in the chain. A null value
// marks an empty bucket, so stored values must not be null.
void Hashtable64::put(int64_t key, void* value) {
    HashEntry* b = &current(key).first;
    storeShared(entries, entries + 1);
    if (!b->value) {
        storeShared(b->key, key);
        storeShared(b->value, value);
        storeShared(b->next, static_cast<HashEntry*>(nullptr));
        return;
    }
    HashEntry* e;
    if (nextSpare < mod) {
        e = &spares[nextSpare++];
    } else {
        // Chains point into overflow, so its container must leave elements in place as it grows.
        // After a clear the old elements are reused before it is extended.
        if (overflowUsed == static_cast<int>(overflow.size())) overflow.emplace_back();
        e = &overflow[overflowUsed++];
    }
    storeShared(e->key, key);
    storeShared(e->value, value);
    storeShared(e->next, static_cast<HashEntry*>(nullptr));
    while (b->next) b = b->next;
    storeShared(b->next, e);
}

// Takes out the first entry with the key; a second one stays. The chain slot given up is not
// handed out again until clear resets the counters.
void Hashtable64::remove(int64_t key) {
    HashEntry* b = &current(key).first;
    if (!b->value) return;
    if (b->key == key) {
        // The bucket's own entry: the next one (if any) moves into the bucket.
        *b = b->next ? *b->next : HashEntry{};
        entries--;
        return;
    }
    for (HashEntry* prev = b; prev->next; prev = prev->next)
        if (prev->next->key == key) {
            prev->next = prev->next->next;
            entries--;
            return;
        }
}

void Hashtable64::clear() {
    // Raising the epoch outdates the buckets without wiping them.
    if (++epoch == 0) {
        // Four billion clears later: start the count again from all-empty buckets.
        std::memset(static_cast<void*>(data.get()), 0, static_cast<size_t>(mod) * sizeof(Bucket));
        epoch = 1;
    }
    std::memset(writtenBits.get(), 0, (static_cast<size_t>(mod) / 64 + 1) * sizeof(uint64_t));
    nextSpare = 0;
    overflowUsed = 0;
    entries = 0;
}

// With p the power of two at or above n, and p at least 8, the result is 3p/4 for n up to that, n
// itself up to 7p/8, and 9p/8 beyond: 700 gives 768, 800 stays, 1000 gives 1152.
int64_t Hashtable64::getNotPowerOfTwo(int64_t n) {
    int64_t p;
    if (n <= 2) {
        p = 2;
    } else {
        p = 4;
        while (p < n) p *= 2;
    }
    const int64_t h = p / 2, m1 = (h + p) / 2, e = (p - h) / 4;
    if (m1 >= n) return m1;
    if (m1 + e >= n) return n;
    return p + e;
}

bool Hashtable64::isPrime(int64_t n) {
    if (n <= 2) return n == 2;
    if (n % 2 == 0) return false;
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

int64_t Hashtable64::getPrime(int64_t n) {
    if (n <= 2) return 2;
    int64_t c = n % 2 == 0 ? n + 1 : n;
    while (!isPrime(c)) c += 2;
    return c;
}
