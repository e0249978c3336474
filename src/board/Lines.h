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

// The squares (bit = square index) from `sq` along line `dir` ((drow + 1) * 3
// + dcol + 1) up to and including the first occupied one, or to the edge: what
// a sliding piece on `sq` reaches in that direction. `up` says whether the
// direction runs towards higher square indexes.
inline uint64_t reach(uint64_t occupied, int sq, int dir, bool up) {
    const uint64_t ray = LINES.mask[dir][sq];
    const uint64_t on = occupied & ray;
    if (up) return ray & (((on & (0 - on)) << 1) - 1);
    return ray & ~((uint64_t{1} << (63 - std::countl_zero(on | 1))) - 1);
}

// Direction indexes of `reach` and whether each runs up.
inline constexpr int NORTH = 7, SOUTH = 1, EAST = 5, WEST = 3;
inline constexpr int NORTHEAST = 8, NORTHWEST = 6, SOUTHEAST = 2, SOUTHWEST = 0;

// The direction index of the line from square `from` to square `to`, or -1
// when they share no file, rank or diagonal (or are the same square).
struct Directions {
    std::array<std::array<int8_t, 64>, 64> of{};  // [from][to]
    constexpr Directions() {
        for (int from = 0; from < 64; from++)
            for (int to = 0; to < 64; to++) {
                const int dr = to / 8 - from / 8, dc = to % 8 - from % 8;
                const bool line = (dr || dc) && (dr == 0 || dc == 0 || dr == dc || dr == -dc);
                of[from][to] = static_cast<int8_t>(line ? ((dr > 0) - (dr < 0) + 1) * 3 + (dc > 0) - (dc < 0) + 1 : -1);
            }
    }
};
inline constexpr Directions DIRECTIONS;
// The squares of the files and ranks, and of the diagonals, through a square
// (the square itself excluded).
struct Crossings {
    std::array<uint64_t, 64> straight{}, diagonal{};
    constexpr Crossings() {
        for (int sq = 0; sq < 64; sq++) {
            straight[sq] = LINES.mask[7][sq] | LINES.mask[1][sq] | LINES.mask[5][sq] | LINES.mask[3][sq];
            diagonal[sq] = LINES.mask[8][sq] | LINES.mask[6][sq] | LINES.mask[2][sq] | LINES.mask[0][sq];
        }
    }
};
inline constexpr Crossings CROSSINGS;
// Whether direction index `dir` runs towards higher square indexes.
inline constexpr bool runsUp(int dir) { return dir > 4; }
// The squares strictly between two squares on one line, per pair of squares
// (empty for squares on no common line): one look-up where the masks of the
// line's direction would take three dependent ones.
struct Between {
    std::array<std::array<uint64_t, 64>, 64> of{};  // [from][to]
    constexpr Between() {
        for (int from = 0; from < 64; from++)
            for (int to = 0; to < 64; to++) {
                const int dir = DIRECTIONS.of[from][to];
                if (dir >= 0) of[from][to] = LINES.mask[dir][from] & ~LINES.mask[dir][to] & ~(uint64_t{1} << to);
            }
    }
};
inline constexpr Between BETWEEN;
// The squares strictly between `from` and `to`, two squares on one line.
inline uint64_t between(int from, int to) { return BETWEEN.of[from][to]; }

// Both directions of a line at once. The board upside down (its bytes, the
// ranks, in reverse order) turns a file or diagonal's downward half into an
// upward one, and upwards the squares up to the first piece fall out of one
// subtraction: `line` is the file, diagonal or anti-diagonal through `sq`
// without it. Ranks are read from RANK_REACH instead, as turning the board
// upside down leaves a rank's order as it is.
inline uint64_t lineReach(uint64_t occupied, int sq, uint64_t line) {
    const uint64_t bit = uint64_t{1} << sq;
    const uint64_t forward = (occupied & line) - bit;
    const uint64_t reverse = __builtin_bswap64(occupied & line) - __builtin_bswap64(bit);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}
// The file, the diagonal (the way from a1 to h8) and the anti-diagonal (from
// h1 to a8) through each square, without the square.
struct LineThrough {
    std::array<uint64_t, 64> file{}, diagonal{}, antiDiagonal{};
    constexpr LineThrough() {
        for (int sq = 0; sq < 64; sq++) {
            file[sq] = LINES.mask[NORTH][sq] | LINES.mask[SOUTH][sq];
            diagonal[sq] = LINES.mask[NORTHEAST][sq] | LINES.mask[SOUTHWEST][sq];
            antiDiagonal[sq] = LINES.mask[NORTHWEST][sq] | LINES.mask[SOUTHEAST][sq];
        }
    }
};
inline constexpr LineThrough LINE_THROUGH;
// What a piece on file `file` of a rank reaches along it, as the rank's bits,
// per occupancy of the rank's six inner squares (the end squares never stop
// a ray short of the edge).
struct RankReach {
    std::array<std::array<uint8_t, 64>, 8> of{};  // [file][inner occupancy]
    constexpr RankReach() {
        for (int file = 0; file < 8; file++)
            for (int inner = 0; inner < 64; inner++) {
                const int occupied = inner << 1;
                int reached = 0;
                for (int f = file + 1; f < 8; f++) {
                    reached |= 1 << f;
                    if ((occupied >> f) & 1) break;
                }
                for (int f = file - 1; f >= 0; f--) {
                    reached |= 1 << f;
                    if ((occupied >> f) & 1) break;
                }
                of[file][inner] = static_cast<uint8_t>(reached);
            }
    }
};
inline constexpr RankReach RANK_REACH;
inline uint64_t rankReach(uint64_t occupied, int sq) {
    const int shift = sq & ~7;
    return uint64_t{RANK_REACH.of[sq & 7][(occupied >> (shift + 1)) & 63]} << shift;
}

// What a rook, or a bishop, on `sq` reaches: the same squares as the four
// rays' reach together.
inline uint64_t straightReach(uint64_t occupied, int sq) {
    return lineReach(occupied, sq, LINE_THROUGH.file[sq]) | rankReach(occupied, sq);
}
inline uint64_t diagonalReach(uint64_t occupied, int sq) {
    return lineReach(occupied, sq, LINE_THROUGH.diagonal[sq]) | lineReach(occupied, sq, LINE_THROUGH.antiDiagonal[sq]);
}
// What a piece on `sq` reaches that slides along files and ranks, and/or along diagonals.
inline uint64_t sliderReach(uint64_t occupied, int sq, bool alongLines, bool alongDiagonals) {
    uint64_t reached = 0;
    if (alongLines) reached |= straightReach(occupied, sq);
    if (alongDiagonals) reached |= diagonalReach(occupied, sq);
    return reached;
}

}  // namespace lines
