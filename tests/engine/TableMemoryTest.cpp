// The transposition table sized by memory (xboard's "memory N", UCI's Hash):
// the table made for N megabytes is counted within them and fills most of
// them, whichever side of a power of two N falls, and the table really has
// the buckets its memory is counted for.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Engine.h"
#include "keys/Hashtable64.h"
#include "search/SearchTables.h"

namespace {

constexpr int64_t MB = 1024 * 1024;

TEST(TableMemory, ATableForNMegabytesFitsThemAndFillsMostOfThem) {
    // Sizes just below, at and above powers of two, where the table's rounding
    // of its bucket count jumps, and the largest the front ends take.
    for (int64_t mb : {1, 3, 7, 8, 15, 16, 17, 24, 48, 63, 64, 65, 100, 128, 1000, 4096, 65536}) {
        const int positions = Engine::tablePositionsFor(mb);
        const int64_t bytes = SearchTables::tableBytes(positions);
        EXPECT_LE(bytes, mb * MB) << mb << " MB";
        EXPECT_GE(bytes * 10, mb * MB * 7) << mb << " MB";
    }
}

TEST(TableMemory, TheTableHasTheBucketsItsMemoryIsCountedFor) {
    for (int size : {1, 2, 1000, 65536, 100000, Engine::tablePositionsFor(1), Engine::tablePositionsFor(15)}) {
        const Hashtable64 table(size);
        EXPECT_EQ(table.slots() * SearchTables::POSITION_BYTES, SearchTables::tableBytes(size)) << size;
    }
}

}  // namespace
