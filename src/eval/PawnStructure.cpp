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

// Doubled or tripled, passed, or with a neighbouring file empty (isolated or
// backward are told apart only there; files a and h are neither).
bool PawnStructure::hasFileTerm(const int8_t pawns[8], const bool passed[8], int f) const {
    if (pawns[f] == 0) return false;
    if (pawns[f] > 1 || passed[f]) return true;
    return f >= 1 && f <= 6 && (pawns[f - 1] == 0 || pawns[f + 1] == 0);
}

void PawnStructure::update(const Chessboard& cb) {
    const uint64_t white = cb.whitePawns(), black = cb.blackPawns();
    if (white == currentWhite && black == currentBlack) return;
    currentWhite = white;
    currentBlack = black;
    Summary& kept = summaries[summaryIndex(white, black)];
    if (kept.white != white || kept.black != black) {
        compute(white, black);
        kept.white = white;
        kept.black = black;
        kept.files = *this;
        return;
    }
    static_cast<PawnFiles&>(*this) = kept.files;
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
        wpawnscol[f] = static_cast<int8_t>(((w >> f) * FILE_A) >> 56);
        bpawnscol[f] = static_cast<int8_t>(((bl >> f) * FILE_A) >> 56);
        wpawnsrow[f] = static_cast<int8_t>(w ? rowOfSquare(63 - std::countl_zero(w)) : 0);
        bpawnsrow[f] = static_cast<int8_t>(bl ? rowOfSquare(std::countr_zero(bl)) : 9);
        wpawnsum = static_cast<int8_t>(wpawnsum + wpawnscol[f]);
        bpawnsum = static_cast<int8_t>(bpawnsum + bpawnscol[f]);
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

    termFiles = 0;
    for (int f = 0; f < 8; f++) {
        if (hasFileTerm(wpawnscol, wpassedpawns, f)) termFiles = static_cast<uint16_t>(termFiles | 1u << (2 * f));
        if (hasFileTerm(bpawnscol, bpassedpawns, f)) termFiles = static_cast<uint16_t>(termFiles | 2u << (2 * f));
    }
}
