// HashValPool: preallocated transposition entries. Declared in search/HashValPool.h.

#include "search/HashValPool.h"

#include <new>
#include <type_traits>

HashValPool::HashValPool(int size_) : size(size_ > 0 ? size_ : 0) {
    static_assert(std::is_trivially_copyable_v<HashValue>);
    // One entry more than `size`, so a size of 0 still asks for memory; getNext() never hands that
    // one out.
    const size_t bytes = (static_cast<size_t>(size) + 1) * sizeof(HashValue);
    pool = std::unique_ptr<HashValue[], ZeroedPages::Release>(
        static_cast<HashValue*>(ZeroedPages::allocate(bytes, false)), ZeroedPages::Release{bytes, false});
    if (!pool) throw std::bad_alloc();
}

HashValue* HashValPool::newEntry() {
    // Grows only once all kept entries are handed out; growing a deque at its end leaves earlier
    // entries' pointers valid.
    if (extraUsed == static_cast<int>(extra.size())) extra.emplace_back();
    return &extra[extraUsed++];
}
