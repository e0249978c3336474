// The Zobrist numbers and the key functions.

#include "core/Coordinates.h"
#include "board/Zobrist.h"

namespace {

// splitmix64 from a fixed seed: a fixed pseudo-random set, the same in every build.
constexpr std::array<std::array<int64_t, 64>, 12> makeZobrist() {
    std::array<std::array<int64_t, 64>, 12> t{};
    uint64_t state = 0x5A6F72763130366BULL;
    for (auto& row : t)
        for (auto& v : row) {
            uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            v = static_cast<int64_t>(z ^ (z >> 31));
        }
    // The four values the book format and its tests pin down.
    t[0][0] = static_cast<int64_t>(0x155E4297DD130B03ULL);
    t[0][1] = static_cast<int64_t>(0xA84590B3328E2F9DULL);
    t[0][63] = static_cast<int64_t>(0xEFDA7A3D59D6F017ULL);
    t[11][63] = static_cast<int64_t>(0x88ECEA8B55BA5AD9ULL);
    return t;
}

}  // namespace

const std::array<std::array<int64_t, 64>, 12> Zobrist::zobrist = makeZobrist();

int64_t Zobrist::hashKey(const char16_t board[12][12], bool wturn) {
    int64_t k = 0;
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++)
            if (!isEmpty(board[row][col])) k ^= zobrist[pieceToInt(board[row][col])][squareIndex(row, col)];
    if (wturn) k ^= WTURN;
    return k;
}
