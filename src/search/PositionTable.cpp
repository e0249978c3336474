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

PositionTable::PositionTable(int size) : modulo(bucketCount(size)) {
    static_assert(std::is_trivially_copyable_v<Entry>);
    // A bucket and a spare entry per position: the 80 bytes a position has
    // always been given (engine/TableMemory.cpp sizes tables by them).
    static_assert(sizeof(void*) != 8 || 2 * sizeof(Entry) == 80);
    const size_t bytes = static_cast<size_t>(slots()) * sizeof(Entry);
    data = std::unique_ptr<Entry[], ZeroedPages::Release>(static_cast<Entry*>(ZeroedPages::allocate(bytes, true)),
                                                          ZeroedPages::Release{bytes, true});
    spares = std::unique_ptr<Entry[], ZeroedPages::Release>(static_cast<Entry*>(ZeroedPages::allocate(bytes, false)),
                                                            ZeroedPages::Release{bytes, false});
    if (!data || !spares) throw std::bad_alloc();
    writtenBits = std::make_unique<uint64_t[]>(static_cast<size_t>(slots()) / 64 + 1);  // zeroed
}

HashValue* PositionTable::add(int64_t key) {
    const int h = hashFunction(key);
    uint64_t& word = writtenBits[static_cast<unsigned>(h) >> 6];
    const uint64_t bit = uint64_t{1} << (h & 63);
    const bool wasWritten = (word & bit) != 0;
    storeShared(word, word | bit);
    storeShared(entries, entries + 1);
    Entry* b = &data[h];
    if (!wasWritten) {
        // The bucket's own entry, written without reading its memory first.
        storeShared(b->key, key);
        storeShared(b->next, static_cast<Entry*>(nullptr));
        return &b->value;
    }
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
    while (b->next) b = b->next;
    storeShared(b->next, e);
    return &e->value;
}

void PositionTable::clear() {
    std::memset(writtenBits.get(), 0, (static_cast<size_t>(slots()) / 64 + 1) * sizeof(uint64_t));
    nextSpare = 0;
    overflowUsed = 0;
    storeShared(entries, 0);
}
