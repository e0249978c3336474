// Hashtable64: the table from 64-bit keys to values. Declared in keys/Hashtable64.h.
// (The Zobrist numbers and key functions are in keys/Zobrist.cpp.)

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "keys/Hashtable64.h"


Hashtable64::Hashtable64(int size) {
    mod = getPrime(getNotPowerOfTwo(size));
#ifdef __SIZEOF_INT128__
    inverse = ~static_cast<unsigned __int128>(0) / static_cast<unsigned>(mod) + 1;
    wrap = static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 64) % static_cast<unsigned>(mod));
#endif
    static_assert(std::is_trivially_copyable_v<HashEntry>);
    data.reset(static_cast<HashEntry*>(std::calloc(static_cast<size_t>(mod), sizeof(HashEntry))));
    spares.reset(static_cast<HashEntry*>(std::calloc(static_cast<size_t>(mod), sizeof(HashEntry))));
    if (!data || !spares) throw std::bad_alloc();
}

void Hashtable64::put(int64_t key, void* value) {
    HashEntry* b = &data[hashFunction(key)];
    entries++;
    if (!b->value) {
        *b = HashEntry{key, value, nullptr};
        return;
    }
    HashEntry* e;
    if (nextSpare < mod) {
        e = &spares[nextSpare++];
    } else {
        if (overflowUsed == static_cast<int>(overflow.size())) overflow.emplace_back();
        e = &overflow[overflowUsed++];
    }
    *e = HashEntry{key, value, nullptr};
    while (b->next) b = b->next;
    b->next = e;
}

void Hashtable64::remove(int64_t key) {
    HashEntry* b = &data[hashFunction(key)];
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
    std::memset(static_cast<void*>(data.get()), 0, static_cast<size_t>(mod) * sizeof(HashEntry));
    nextSpare = 0;
    overflowUsed = 0;
    entries = 0;
}

int Hashtable64::getNotPowerOfTwo(int n) {
    if (n > MAX_REQUEST) n = MAX_REQUEST;
    int p;
    if (n <= 2) {
        p = 2;
    } else {
        p = 4;
        while (p < n) p *= 2;
    }
    const int h = p / 2, m1 = (h + p) / 2, e = (p - h) / 4;
    if (m1 >= n) return m1;
    if (m1 + e >= n) return n;
    return p + e;
}

bool Hashtable64::isPrime(int n) {
    if (n <= 2) return n == 2;
    if (n % 2 == 0) return false;
    const int limit = static_cast<int>(std::sqrt(static_cast<double>(n)));
    for (int d = 3; d <= limit; d += 2)
        if (n % d == 0) return false;
    return true;
}

int Hashtable64::getPrime(int n) {
    if (n <= 2) return 2;
    int c = n % 2 == 0 ? n + 1 : n;
    while (!isPrime(c)) c += 2;
    return c;
}
