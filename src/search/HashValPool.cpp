// HashValPool: preallocated transposition entries. Declared in search/HashValPool.h.

#include "search/HashValPool.h"

HashValPool::HashValPool(int size_) : pool(size_ > 0 ? size_ : 0), size(size_ > 0 ? size_ : 0) {}

HashValue* HashValPool::newEntry() {
    if (extraUsed == static_cast<int>(extra.size())) extra.emplace_back();
    return &extra[extraUsed++];
}
