#pragma once
// Lines of the board from occupancy sets (bit = square index, a1 = 0): the
// first occupied square from a square in one of the eight directions, found
// without stepping along the line.

#include <array>
#include <bit>
#include <cstdint>

namespace lines {

// Squares (bit = square index) from a square along a line to the board's
// edge, the square itself excluded, per line direction (drow, dcol).
struct LineMasks {
    std::array<std::array<uint64_t, 64>, 9> mask{};  // [(drow + 1) * 3 + dcol + 1][square]
    constexpr LineMasks() {
        for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++)
                for (int sq = 0; sq < 64; sq++) {
                    uint64_t m = 0;
                    for (int r = sq / 8 + dr, c = sq % 8 + dc; (dr || dc) && r >= 0 && r < 8 && c >= 0 && c < 8;
                         r += dr, c += dc)
                        m |= uint64_t{1} << (r * 8 + c);
                    mask[(dr + 1) * 3 + dc + 1][sq] = m;
                }
    }
};
inline constexpr LineMasks LINES;

// The flat index (row * 12 + col) of the first occupied square from `sq`
// along (drow, dcol), or -1 when the line reaches the edge first.
inline int firstOccupied(uint64_t occupied, int sq, int drow, int dcol) {
    const uint64_t on = occupied & LINES.mask[(drow + 1) * 3 + dcol + 1][sq];
    if (!on) return -1;
    const int hit = drow * 8 + dcol > 0 ? std::countr_zero(on) : 63 - std::countl_zero(on);
    return (hit / 8 + 2) * 12 + hit % 8 + 2;
}

}  // namespace lines
