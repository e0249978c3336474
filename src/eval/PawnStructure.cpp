// The per-file pawn summary read by the evaluation.

#include "eval/PawnStructure.h"

#include <bit>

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
    const uint64_t white = cb.whitePawns(), black = cb.blackPawns();
    Summary& kept = summaries[summaryIndex(white, black)];
    if (kept.white != white || kept.black != black) {
        compute(white, black);
        kept.white = white;
        kept.black = black;
        for (int f = 0; f < 8; f++) {
            kept.wcol[f] = static_cast<int8_t>(wpawnscol[f]);
            kept.bcol[f] = static_cast<int8_t>(bpawnscol[f]);
            kept.wrow[f] = static_cast<int8_t>(wpawnsrow[f]);
            kept.brow[f] = static_cast<int8_t>(bpawnsrow[f]);
            kept.wpassed[f] = wpassedpawns[f];
            kept.bpassed[f] = bpassedpawns[f];
        }
        kept.wsum = static_cast<int8_t>(wpawnsum);
        kept.bsum = static_cast<int8_t>(bpawnsum);
        return;
    }
    for (int f = 0; f < 8; f++) {
        wpawnscol[f] = kept.wcol[f];
        bpawnscol[f] = kept.bcol[f];
        wpawnsrow[f] = kept.wrow[f];
        bpawnsrow[f] = kept.brow[f];
        wpassedpawns[f] = kept.wpassed[f];
        bpassedpawns[f] = kept.bpassed[f];
    }
    wpawnsum = kept.wsum;
    bpawnsum = kept.bsum;
}

void PawnStructure::compute(uint64_t white, uint64_t black) {
    // File by file from the pawn sets (bit = square index, rank 1 lowest): the
    // count, White's highest row and Black's lowest.
    wpawnsum = 0;
    bpawnsum = 0;
    constexpr uint64_t FILE_A = 0x0101010101010101ULL;
    for (int f = 0; f < 8; f++) {
        const uint64_t w = white & (FILE_A << f), bl = black & (FILE_A << f);
        // A file's bits moved to file a, summed into the top byte.
        wpawnscol[f] = static_cast<int>(((w >> f) * FILE_A) >> 56);
        bpawnscol[f] = static_cast<int>(((bl >> f) * FILE_A) >> 56);
        wpawnsrow[f] = w ? rowOfSquare(63 - std::countl_zero(w)) : 0;
        bpawnsrow[f] = bl ? rowOfSquare(std::countr_zero(bl)) : 9;
        wpawnsum += wpawnscol[f];
        bpawnsum += bpawnscol[f];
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
