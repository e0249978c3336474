#pragma once
// The pawns of a position, file by file: how many each side has on a file,
// where its most advanced pawn stands, and which files hold a passed pawn.
// The arrays are class-wide and rewritten in place by every update; only the
// search thread updates them (through the evaluation), never two at once.

#include "board/Chessboard.h"

class PawnStructure {
public:
    int wpawnsum = 0;  // White pawns on the board
    int bpawnsum = 0;  // Black pawns on the board

    // Indexed by file, 0 = file a (board column 2) to 7 = file h.
    static int wpawnscol[8];         // White pawns on the file
    static int bpawnscol[8];         // Black pawns on the file
    static int wpawnsrow[8];         // row of the most advanced White pawn, 0 if none
    static int bpawnsrow[8];         // row of the most advanced Black pawn, 9 if none
    static bool wpassedpawns[8];     // the file's White pawns are passed
    static bool bpassedpawns[8];     // the file's Black pawns are passed

    PawnStructure() = default;

    // Rewrites both counts and the six arrays from the board's squares alone.
    void update(const Chessboard& cb);

private:
    // The pawn sets the arrays (and the sums below) were last computed from:
    // the summary depends on the pawns alone, so an update with the same sets
    // has nothing to do. Kept beside the arrays, with the same lifetime.
    static bool summaryValid;
    static uint64_t summaryWhite, summaryBlack;
    static int summaryWhiteSum, summaryBlackSum;

    static bool whitePassed(int f);
    static bool blackPassed(int f);
};
