#pragma once
// The pawns of a position, file by file: how many each side has on a file,
// where its most advanced pawn stands, and which files hold a passed pawn.
// An update rewrites all of it from the pawn sets, unless they are the
// ones of the last update.

#include "board/Chessboard.h"

class PawnStructure {
public:
    int wpawnsum = 0;  // White pawns on the board
    int bpawnsum = 0;  // Black pawns on the board

    // Indexed by file, 0 = file a (board column 2) to 7 = file h.
    int wpawnscol[8] = {};         // White pawns on the file
    int bpawnscol[8] = {};         // Black pawns on the file
    int wpawnsrow[8] = {};         // row of the most advanced White pawn, 0 if none
    int bpawnsrow[8] = {};         // row of the most advanced Black pawn, 9 if none
    bool wpassedpawns[8] = {};     // the file's White pawns are passed
    bool bpassedpawns[8] = {};     // the file's Black pawns are passed

    PawnStructure() = default;

    // Rewrites both counts and the six arrays from the board's squares alone.
    void update(const Chessboard& cb);

private:
    // The pawn sets the arrays (and the sums above) were last computed from:
    // the summary depends on the pawns alone, so an update with the same sets
    // has nothing to do. Kept beside the arrays, with the same lifetime.
    bool summaryValid = false;
    uint64_t summaryWhite = 0, summaryBlack = 0;
    int summaryWhiteSum = 0, summaryBlackSum = 0;

    bool whitePassed(int f) const;
    bool blackPassed(int f) const;
};
