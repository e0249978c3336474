#pragma once
// Preallocated transposition entries, handed out in order and all taken back
// at once by reset(). Entries wanted beyond the pool (only near the root) come
// from a store that is kept for the next searches, so that a search allocates
// only when it needs more of them than any search before.

#include <cstdlib>
#include <deque>
#include <memory>

#include "keys/ZeroedPages.h"
#include "search/HashValue.h"

class HashValPool {
public:
    // Zeroed memory from the system, touched only as entries are handed out
    // (all zero bytes is a valid entry).
    std::unique_ptr<HashValue[], ZeroedPages::Release> pool;
    int next = 0;  // index of the next entry to hand out
    int size = 0;  // entries in `pool`

    explicit HashValPool(int size_);
    HashValPool(const HashValPool&) = delete;
    HashValPool& operator=(const HashValPool&) = delete;

    // The next pool entry, or null when all are in use.
    HashValue* getNext() { return size > next ? &pool[next++] : nullptr; }
    // Hands out the pool again from its first entry (entries are not cleared).
    void reset() {
        next = 0;
        extraUsed = 0;
    }
    // An entry beyond the pool; its fields are whatever they were.
    HashValue* newEntry();

private:
    std::deque<HashValue> extra;
    int extraUsed = 0;
};
