// PositionTable: the transposition table. Declared in search/PositionTable.h.

#include "search/PositionTable.h"

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

#include "keys/Hashtable64.h"

namespace {

int bucketCount(int size) {
    const int64_t buckets = Hashtable64::getPrime(Hashtable64::getNotPowerOfTwo(size));
    if (buckets > INT_MAX) throw std::bad_alloc();
    return static_cast<int>(buckets);
}

}  // namespace

PositionTable::PositionTable(int size) : mod(bucketCount(size)) {
    static_assert(std::is_trivially_copyable_v<Slot> && std::is_trivially_copyable_v<Entry>);
    // The 80 bytes a position has always been counted at (the sizes by
    // memory count with them: SearchTables::POSITION_BYTES), in buckets that
    // tile cache lines.
    static_assert(sizeof(void*) != 8 || (POSITION_BYTES == 80 && sizeof(Slot) == 32));
    const size_t n = static_cast<size_t>(slots());
    // Only the buckets are probed all over: the links are touched where
    // buckets chain, the spares in order.
    data = std::unique_ptr<Slot[], ZeroedPages::Release>(
        static_cast<Slot*>(ZeroedPages::allocate(n * sizeof(Slot), true)),
        ZeroedPages::Release{n * sizeof(Slot), true});
    chains = std::unique_ptr<Entry*[], ZeroedPages::Release>(
        static_cast<Entry**>(ZeroedPages::allocate(n * sizeof(Entry*), false)),
        ZeroedPages::Release{n * sizeof(Entry*), false});
    spares = std::unique_ptr<Entry[], ZeroedPages::Release>(
        static_cast<Entry*>(ZeroedPages::allocate(n * sizeof(Entry), false)),
        ZeroedPages::Release{n * sizeof(Entry), false});
    if (!data || !chains || !spares) throw std::bad_alloc();
    writtenBits = std::make_unique<uint64_t[]>(n / 64 + 1);  // zeroed
    chainedBits = std::make_unique<uint64_t[]>(n / 64 + 1);
    keyClasses = std::make_unique<uint8_t[]>(n);
}

HashValue* PositionTable::add(int64_t key) {
    const int h = hashFunction(key);
    storeShared(entries, entries + 1);
    if (!setBit(writtenBits, h)) {
        storeShared(keyClasses[h], keyClass(key));  // what it held before the clear goes
        // The bucket's own entry, written without reading its memory first.
        storeShared(data[h].key, key);
        return &data[h].value;
    }
    storeShared(keyClasses[h], static_cast<uint8_t>(keyClasses[h] | keyClass(key)));
    Entry* e;
    if (nextSpare < slots()) {
        e = &spares[nextSpare++];
    } else {
        if (overflowUsed == static_cast<int>(overflow.size())) overflow.emplace_back();
        e = &overflow[overflowUsed++];
    }
    // Filled in before it is linked: a chain's links only ever point forward
    // (to a later spare, then to later overflow entries), so that a lookup
    // amid a write still ends.
    storeShared(e->key, key);
    storeShared(e->next, static_cast<Entry*>(nullptr));
    if (!bit(chainedBits, h)) {
        storeShared(chains[h], e);
        setBit(chainedBits, h);
    } else {
        Entry* last = chains[h];
        while (last->next) last = last->next;
        storeShared(last->next, e);
    }
    return &e->value;
}

void PositionTable::clear() {
    std::memset(writtenBits.get(), 0, (static_cast<size_t>(slots()) / 64 + 1) * sizeof(uint64_t));
    std::memset(chainedBits.get(), 0, (static_cast<size_t>(slots()) / 64 + 1) * sizeof(uint64_t));
    nextSpare = 0;
    overflowUsed = 0;
    storeShared(entries, 0);
}
