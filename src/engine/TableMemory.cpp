// Engine: the transposition table's size by memory. Declared in engine/Engine.h.

#include <climits>
#include <cstdint>

#include "engine/Engine.h"
#include "search/SearchTables.h"

int Engine::tablePositionsFor(int64_t megabytes) {
    const int64_t bytes = megabytes * 1024 * 1024;
    int64_t positions = bytes / SearchTables::POSITION_BYTES;
    if (positions > INT_MAX / 2) return INT_MAX / 2;
    // The table rounds its size up to a prime: step down until that fits.
    while (positions > 1 && SearchTables::tableBytes(positions) > bytes) positions -= positions / 100 + 1;
    return positions < 1 ? 1 : static_cast<int>(positions);
}
