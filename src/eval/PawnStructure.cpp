// The per-file pawn summary read by the evaluation.

#include "eval/PawnStructure.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
    // The flags of all eight files at once, one byte per file (the upper
    // eight bytes are zero and ignored): a file's neighbours are the arrays
    // shifted by one byte, and a missing neighbour (beyond file a or h) reads
    // as a file without pawns, as whitePassed and blackPassed treat it.
    // Counts and rows are small, so the signed byte comparisons hold.
    const auto load = [](const int8_t bytes[8]) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)); };
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    const __m128i W = load(wpawnscol), B = load(bpawnscol), WR = load(wpawnsrow), BR = load(bpawnsrow);
    const auto left = [](__m128i v) { return _mm_slli_si128(v, 1); };   // byte f holds file f - 1
    const auto right = [](__m128i v) { return _mm_srli_si128(v, 1); };  // byte f holds file f + 1
    const auto none = [&](__m128i counts) { return _mm_cmpeq_epi8(counts, zero); };
    // White's pawns on a file are stopped by Black's on a neighbouring file
    // when Black's rearmost there stands above White's front pawn; Black's by
    // White's on a neighbouring file whose front pawn stands below Black's
    // rearmost.
    const __m128i wStopped = _mm_or_si128(_mm_andnot_si128(none(left(B)), _mm_cmpgt_epi8(left(BR), WR)),
                                          _mm_andnot_si128(none(right(B)), _mm_cmpgt_epi8(right(BR), WR)));
    const __m128i bStopped = _mm_or_si128(_mm_andnot_si128(none(left(W)), _mm_cmpgt_epi8(BR, left(WR))),
                                          _mm_andnot_si128(none(right(W)), _mm_cmpgt_epi8(BR, right(WR))));
    // Pawns of the side on the file, none of the enemy's, and not stopped.
    const __m128i wPassed = _mm_andnot_si128(_mm_or_si128(none(W), wStopped), none(B));
    const __m128i bPassed = _mm_andnot_si128(_mm_or_si128(none(B), bStopped), none(W));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(wpassedpawns), _mm_and_si128(wPassed, one));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bpassedpawns), _mm_and_si128(bPassed, one));

    // hasFileTerm for all files of one side: pawns on the file, and more than
    // one, or passed, or (files b to g) a neighbouring file without pawns.
    const __m128i inner = _mm_setr_epi8(0, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const auto terms = [&](__m128i P, __m128i passed) {
        const __m128i lonely = _mm_and_si128(inner, _mm_or_si128(none(left(P)), none(right(P))));
        return _mm_andnot_si128(none(P), _mm_or_si128(_mm_cmpgt_epi8(P, one), _mm_or_si128(passed, lonely)));
    };
    // White's and Black's bytes interleaved, file by file: bit 2f White's, 2f + 1 Black's.
    termFiles = static_cast<uint16_t>(_mm_movemask_epi8(_mm_unpacklo_epi8(terms(W, wPassed), terms(B, bPassed))));
#else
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
#endif
}
