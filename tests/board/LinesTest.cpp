// The lines read from occupancy sets, against stepping square by square
// along each ray.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "board/Lines.h"

namespace {

// What a slider on `sq` reaches along the given rays, found by stepping: each
// ray up to and including its first occupied square, or to the edge.
uint64_t stepped(uint64_t occupied, int sq, const int (&rays)[4][2]) {
    uint64_t reached = 0;
    for (const auto& d : rays)
        for (int r = sq / 8 + d[0], c = sq % 8 + d[1]; r >= 0 && r < 8 && c >= 0 && c < 8; r += d[0], c += d[1]) {
            reached |= uint64_t{1} << (r * 8 + c);
            if ((occupied >> (r * 8 + c)) & 1) break;
        }
    return reached;
}

constexpr int STRAIGHT[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int DIAGONAL[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

TEST(Lines, SliderReachEqualsSteppingAlongEachRay) {
    // Occupancies from empty to full: each square occupied with one of several
    // densities, and the slider's own square both occupied and empty.
    std::mt19937_64 random(20261226);
    for (int density : {0, 4, 16, 32, 48, 64})
        for (int trial = 0; trial < 200; trial++) {
            uint64_t occupied = 0;
            for (int s = 0; s < 64; s++)
                if (static_cast<int>(random() % 64) < density) occupied |= uint64_t{1} << s;
            for (int sq = 0; sq < 64; sq++) {
                for (uint64_t occ : {occupied, occupied ^ (uint64_t{1} << sq)}) {
                    ASSERT_EQ(lines::straightReach(occ, sq), stepped(occ, sq, STRAIGHT)) << sq << " " << occ;
                    ASSERT_EQ(lines::diagonalReach(occ, sq), stepped(occ, sq, DIAGONAL)) << sq << " " << occ;
                    ASSERT_EQ(lines::sliderReach(occ, sq, true, true),
                              stepped(occ, sq, STRAIGHT) | stepped(occ, sq, DIAGONAL));
                }
            }
        }
}

}  // namespace
