// The per-file pawn summary read by the evaluation.

#include "eval/PawnStructure.h"

// No Black pawn on the file, and on each neighbouring file either no Black pawn
// or White's front pawn level with or past Black's most advanced one there.
bool PawnStructure::whitePassed(int f) const {
    if (wpawnscol[f] == 0 || bpawnscol[f] != 0) return false;
    if (f > 0 && bpawnscol[f - 1] != 0 && wpawnsrow[f] < bpawnsrow[f - 1]) return false;
    if (f < 7 && bpawnscol[f + 1] != 0 && wpawnsrow[f] < bpawnsrow[f + 1]) return false;
    return true;
}

bool PawnStructure::blackPassed(int f) const {
    if (bpawnscol[f] == 0 || wpawnscol[f] != 0) return false;
    if (f > 0 && wpawnscol[f - 1] != 0 && wpawnsrow[f - 1] < bpawnsrow[f]) return false;
    if (f < 7 && wpawnscol[f + 1] != 0 && wpawnsrow[f + 1] < bpawnsrow[f]) return false;
    return true;
}

void PawnStructure::update(const Chessboard& cb) {
    for (int f = 0; f < 8; f++) {
        wpawnscol[f] = 0;
        bpawnscol[f] = 0;
        wpawnsrow[f] = 0;
        bpawnsrow[f] = 9;
        wpassedpawns[f] = false;
        bpassedpawns[f] = false;
    }
    wpawnsum = 0;
    bpawnsum = 0;

    for (int row = 2; row <= 9; row++)
        for (int col = 2; col <= 9; col++) {
            const char16_t p = cb.board[row][col];
            const int f = col - 2;
            if (p == u'p') {
                if (wpawnsrow[f] < row) wpawnsrow[f] = row;
                wpawnscol[f]++;
                wpawnsum++;
            } else if (p == u'P') {
                if (bpawnsrow[f] > row) bpawnsrow[f] = row;
                bpawnscol[f]++;
                bpawnsum++;
            }
        }

    // File a, file h, then b to g; no flag depends on another.
    wpassedpawns[0] = whitePassed(0);
    bpassedpawns[0] = blackPassed(0);
    wpassedpawns[7] = whitePassed(7);
    bpassedpawns[7] = blackPassed(7);
    for (int f = 1; f <= 6; f++) {
        wpassedpawns[f] = whitePassed(f);
        bpassedpawns[f] = blackPassed(f);
    }
}
