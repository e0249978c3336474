#pragma once
// The pawns of a position, file by file: how many each side has on a file,
// where its most advanced pawn stands, and which files hold a passed pawn.
// Every update rewrites all of it from the squares.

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
    bool whitePassed(int f) const;
    bool blackPassed(int f) const;
};
