// BookRandom: the draws of the book's choice. Declared in book/BookRandom.h.

#include "book/BookRandom.h"

#include <chrono>

uint32_t BookRandom::seedFor(unsigned setting) {
    if (setting != 0) return setting;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

int BookRandom::below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(g); }
