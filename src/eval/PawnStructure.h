#pragma once
// The pawns of a position, file by file: how many each side has on a file,
// where its most advanced pawn stands, which files hold a passed pawn, and
// which files add a pawn term at all.
// An update keeps it when the pawn sets are those it was made from, copies
// it from a summary kept of the same sets, or else rewrites all of it from
// the sets. The engine writes it only by an update.

#include <cstdint>

#include "board/Chessboard.h"

// The summary itself, in bytes, so that a kept one is copied in one piece.
struct PawnFiles {
    int8_t wpawnsum = 0;  // White pawns on the board
    int8_t bpawnsum = 0;  // Black pawns on the board

    // Indexed by file, 0 = file a (board column 2) to 7 = file h.
    int8_t wpawnscol[8] = {};   // White pawns on the file
    int8_t bpawnscol[8] = {};   // Black pawns on the file
    int8_t wpawnsrow[8] = {};   // row of the most advanced White pawn, 0 if none
    int8_t bpawnsrow[8] = {};   // row of the most advanced Black pawn, 9 if none
    bool wpassedpawns[8] = {};  // the file's White pawns are passed
    bool bpassedpawns[8] = {};  // the file's Black pawns are passed

    // The files that may add a pawn term (doubled, isolated, backward or
    // passed), bit 2f for White's pawns on file f and 2f + 1 for Black's, so
    // that the bits in order are the order in which the evaluation adds them.
    // A file without its bit adds none of them.
    uint16_t termFiles = 0;
};

class PawnStructure : public PawnFiles {
public:
    PawnStructure() = default;

    // Rewrites both counts, the six arrays and termFiles from the board's pawns alone.
    void update(const Chessboard& cb);

private:
    // The pawn sets the summary above was made from (none at first: White's
    // set ~0 is no position's), so that an update from the same sets, as for
    // two evaluations in a row of positions with the same pawns, changes
    // nothing.
    uint64_t currentWhite = ~uint64_t{0}, currentBlack = 0;

    // Summaries of recent pawn sets, by the sets: the summary depends on the
    // pawns alone, so an update whose sets are those of an entry copies it
    // instead of recomputing it. An entry holds the sets it was computed from
    // (White's set ~0, pawns on every square, marks an empty entry: no
    // position has them) and the summary.
    struct Summary {
        uint64_t white = ~uint64_t{0}, black = 0;
        PawnFiles files;
    };
    static constexpr int SUMMARY_BITS = 10;
    static int summaryIndex(uint64_t white, uint64_t black) {
        const uint64_t h = white * 0x9E3779B97F4A7C15ULL ^ black * 0xC2B2AE3D27D4EB4FULL;
        return static_cast<int>(h >> (64 - SUMMARY_BITS));
    }
    Summary summaries[1 << SUMMARY_BITS];

    void compute(uint64_t white, uint64_t black);
    bool whitePassed(int f) const;
    bool blackPassed(int f) const;
    bool hasFileTerm(const int8_t pawns[8], const bool passed[8], int f) const;
};
