// The static evaluation and its helpers.
//
// The score is built in White's view from the accumulators S (square score),
// A (attack balance) and T (total), and turned to the side to move's view at
// the end. Every term is a 32-bit float operation done in the order written
// here; do not regroup them, the results must stay bit-identical.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eval/Evaluation.h"
#include "board/Lines.h"
#include "core/Piece.h"

namespace {

inline float clampUnit(float x) {
    if (x <= -1.0f) return -1.0f;
    if (x >= 1.0f) return 1.0f;
    return x;
}

// Of the files first to last, those without a pawn in `pawns` (pawns per file).
inline int pawnlessFiles(const int8_t pawns[8], int first, int last) {
    int files = last - first + 1;
    for (int f = first; f <= last; f++) files -= pawns[f] > 0;
    return files;
}

}  // namespace

const float* Evaluation::threatQuotients(float divisor) {
    const uint32_t bits = std::bit_cast<uint32_t>(divisor);
    if (!threatQuotientsFilled || bits != threatQuotientDivisor) {
        for (int d = -QUOTIENT_RANGE; d < QUOTIENT_RANGE; d++)
            threatQuotient[d + QUOTIENT_RANGE] = static_cast<float>(d) / divisor;
        threatQuotientDivisor = bits;
        threatQuotientsFilled = true;
    }
    return threatQuotient + QUOTIENT_RANGE;
}

namespace {

// The 64 playing squares of two planes: diff[sq] = w - b at square index sq,
// and the mask of the squares where they differ.
inline uint64_t differingSquares(const Chessboard::Count* w, const Chessboard::Count* b, int8_t diff[64]) {
    uint64_t differ = 0;
#if defined(__SSE2__)
    for (int pair = 0; pair < 4; pair++) {
        // Rows 2 + 2 * pair and the one above, eight squares each (columns 2 to 9).
        const int at = (2 + 2 * pair) * 12 + 2;
        const __m128i wv = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + at)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + at + 12)));
        const __m128i bv = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + at)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + at + 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(diff + 16 * pair), _mm_sub_epi8(wv, bv));
        const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(wv, bv)));
        differ |= static_cast<uint64_t>(~equal & 0xFFFFu) << (16 * pair);
    }
#else
    for (int sq = 0; sq < 64; sq++) {
        const int i = (sq / 8 + 2) * 12 + sq % 8 + 2;
        diff[sq] = static_cast<int8_t>(w[i] - b[i]);
        if (w[i] != b[i]) differ |= uint64_t{1} << sq;
    }
#endif
    return differ;
}

// The board index (row * 12 + col) of each square index, and that of the
// square mirrored to the other side (row 11 - row, the same column).
struct SquareIndexes {
    uint8_t board[64], mirrored[64];
};
constexpr SquareIndexes SQUARE_INDEXES = [] {
    SquareIndexes t{};
    for (int sq = 0; sq < 64; sq++) {
        t.board[sq] = static_cast<uint8_t>(rowOfSquare(sq) * 12 + colOfSquare(sq));
        t.mirrored[sq] = static_cast<uint8_t>((11 - rowOfSquare(sq)) * 12 + colOfSquare(sq));
    }
    return t;
}();
constexpr const uint8_t (&BOARD_INDEX)[64] = SQUARE_INDEXES.board;
constexpr const uint8_t (&MIRRORED_INDEX)[64] = SQUARE_INDEXES.mirrored;

}  // namespace

int Evaluation::centreBalance() const {
    const Chessboard& b = *cb;
#if defined(__SSE2__)
    // The sixteen squares at once: the four rows of four counts of each side
    // side by side, their differences widened to 16 bits and multiplied by
    // the table's entries in pairs. An integer sum: any order gives it.
    static const __m128i weights[2] = {
        _mm_setr_epi16(kingsCentrality[4][4], kingsCentrality[4][5], kingsCentrality[4][6], kingsCentrality[4][7],
                       kingsCentrality[5][4], kingsCentrality[5][5], kingsCentrality[5][6], kingsCentrality[5][7]),
        _mm_setr_epi16(kingsCentrality[6][4], kingsCentrality[6][5], kingsCentrality[6][6], kingsCentrality[6][7],
                       kingsCentrality[7][4], kingsCentrality[7][5], kingsCentrality[7][6], kingsCentrality[7][7])};
    auto rows = [](const Chessboard::Count(*t)[12]) {
        int32_t r[4];
        for (int i = 0; i < 4; i++) std::memcpy(&r[i], &t[4 + i][4], 4);
        return _mm_setr_epi32(r[0], r[1], r[2], r[3]);
    };
    const __m128i diff = _mm_sub_epi8(rows(b.whiteThreats()), rows(b.blackThreats()));
    const __m128i sign = _mm_cmpgt_epi8(_mm_setzero_si128(), diff);
    const __m128i products = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(diff, sign), weights[0]),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(diff, sign), weights[1]));
    const __m128i pairs = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1))));
#else
    int sum = 0;
    for (int row = 4; row <= 7; row++)
        for (int col = 4; col <= 7; col++)
            sum += (b.whiteThreats()[row][col] - b.blackThreats()[row][col]) * kingsCentrality[row][col];
    return sum;
#endif
}

int Evaluation::centreControl() const { return centreBalance(); }

// The first rook of a pair that the scan meets (upwards, then rightwards)
// finds the other. The square right above the rook is only compared with the
// rook's letter: the scan steps over whatever stands there. From the occupancy
// sets: the square next to the rook, then the first occupied square beyond it
// (none when the line reaches the border first). Both lines run to higher
// square indexes only: a rook with no rook of its side after it in the scan
// finds none.
bool Evaluation::connectedRooks(int row, int col, char16_t piece) const {
    const Chessboard& b = *cb;
    const uint64_t rooks = (piece == WHITE_ROOK   ? b.whitePieces()
                            : piece == BLACK_ROOK ? b.blackPieces()
                                                  : 0) &
                           b.straightSliders() & ~b.diagonalSliders();
    return rookPartner(squareIndex(row, col), rooks, b.whitePieces() | b.blackPieces());
}

// The rook on square sq finds one of `rooks` above it or to its right, as
// connectedRooks describes; `occupied` holds both sides' pieces.
bool Evaluation::rookPartner(int sq, uint64_t rooks, uint64_t occupied) {
    if (sq < 56) {  // below the eighth rank
        const int next = sq + 8;
        if ((rooks >> next) & 1) return true;
        const uint64_t beyond = occupied & lines::LINES.mask[lines::NORTH][next];
        if (beyond && ((rooks >> std::countr_zero(beyond)) & 1)) return true;
    }
    if ((sq & 7) != 7) {  // left of file h
        const int next = sq + 1;
        if ((rooks >> next) & 1) return true;
        const uint64_t beyond = occupied & lines::LINES.mask[lines::EAST][next];
        if (beyond && ((rooks >> std::countr_zero(beyond)) & 1)) return true;
    }
    return false;
}

bool Evaluation::insidePassedPawnsSquare(int row, int col) const {
    const Chessboard& b = *cb;
    if (b.at(row, col) == WHITE_PAWN) return 9 - row >= std::abs(b.blackKingCol() - col) && b.blackKingRow() >= row;
    return row - 2 >= std::abs(b.whiteKingCol() - col) && b.whiteKingRow() <= row;
}

int Evaluation::opposition() const {
    const Chessboard& b = *cb;
    const int dr = std::abs(b.whiteKingRow() - b.blackKingRow());
    const int dc = std::abs(b.whiteKingCol() - b.blackKingCol());
    if ((dr == 2 && dc == 0) || (dr == 0 && dc == 2)) return b.whiteToMove() ? 2 : 1;
    return 0;
}

// The terms, in the order the evaluation (evaluate, at the end of this file)
// adds them. Each takes the accumulator it adds to and returns it, and writes
// its own part of the trace when there is one.

// Centre control, clamped, then the castling score of the line: S's start.
float Evaluation::castleAndCentre(EvalTrace* trace) const {
    const float e = clampUnit(static_cast<float>(centreBalance()) / CENTRECONTROL);
    const float c = castle;
    float castleTerm;
    if (c >= -1.0f && c <= 1.0f)
        castleTerm = CASTLE * c;
    else if (c > 1.0f)
        castleTerm = 1.0f;
    else
        castleTerm = -1.0f;
    const float S = castleTerm + e;
    if (trace) {
        trace->e = e;
        trace->S3 = S;
    }
    return S;
}

// The attack balance A: (wt - bt) / THREATDIFF summed over the 64 squares in
// scan order. A square where both sides attack equally adds +0: A starts at
// +0 and a sum of non-zero terms is never -0, so skipping those squares
// leaves A bit for bit the same.
float Evaluation::attackBalance(EvalTrace* trace) {
    const Chessboard& b = *cb;
    const float* quotient = threatQuotients(THREATDIFF);
    float A = 0.0f;
    // All 64 squares at once: the differences, and a mask (bit = square index)
    // of the squares where they are not 0; then those squares in scan order.
    int8_t diff[64];
    for (uint64_t differ = differingSquares(&b.whiteThreats()[0][0], &b.blackThreats()[0][0], diff); differ;
         differ &= differ - 1) {
        A += quotient[diff[std::countr_zero(differ)]];
    }
    if (trace) trace->A = A;
    return A;
}

// A bishop loses for each square diagonally ahead of it that is not empty (a
// border square counts as occupied), gains by its centrality and when guarded.
// The pieces' terms take the board index i = row * 12 + col, and Black's the
// index m of the square mirrored to White's side (row 11 - row), with which
// the square tables are read for Black.
float Evaluation::whiteBishop(float S, int i, int guards) const {
    const Piece* squares = &cb->squares()[0][0];
    if (squares[i + 11] != EMPTY) S -= BAD_BISHOP;
    if (squares[i + 13] != EMPTY) S -= BAD_BISHOP;
    S += BISHOPSC * static_cast<float>((&bishopsCentrality[0][0])[i]);
    if (guards > 0) S += GUARDED_PIECE;
    return S;
}

float Evaluation::blackBishop(float S, int i, int m, int guards) const {
    const Piece* squares = &cb->squares()[0][0];
    if (squares[i - 13] != EMPTY) S += BAD_BISHOP;
    if (squares[i - 11] != EMPTY) S += BAD_BISHOP;
    S -= BISHOPSC * static_cast<float>((&bishopsCentrality[0][0])[m]);
    if (guards > 0) S -= GUARDED_PIECE;
    return S;
}

// A knight gains by its centrality and when guarded.
float Evaluation::whiteKnight(float S, int i, int guards) const {
    S += KNIGHTSC * static_cast<float>((&knightsCentrality[0][0])[i]);
    if (guards > 0) S += GUARDED_PIECE;
    return S;
}

float Evaluation::blackKnight(float S, int m, int guards) const {
    S -= KNIGHTSC * static_cast<float>((&knightsCentrality[0][0])[m]);
    if (guards > 0) S -= GUARDED_PIECE;
    return S;
}

// A pawn on files c to f gains by how far it has been pushed from its own
// second rank. The scan passes only the pawns that have pushed (from rank 3
// up for White, from rank 6 down for Black, on those files; see
// scoredPieces), so every pawn it passes gains.
float Evaluation::whitePawnPush(float S, int row) const {
    S += PAWNPUSH * static_cast<float>(row - 3);
    return S;
}

float Evaluation::blackPawnPush(float S, int row) const {
    S -= PAWNPUSH * static_cast<float>(8 - row);
    return S;
}

// A rook: guarded; connected to another (once a side, for the first rook of
// the pair that the scan meets, which looks for it only when a rook of its
// side (of `rooks`) comes after it in the scan; from then on a rook of that
// side on the seventh rank against a king on the eighth gains twice RANK7
// more); on a file without own pawns, or else behind a passed pawn; on the
// seventh rank against a king on the eighth.
float Evaluation::whiteRook(float S, int sq, int guards, uint64_t rooks, bool& connected) const {
    const Chessboard& b = *cb;
    const int row = rowOfSquare(sq), col = colOfSquare(sq);
    if (guards > 0) S += GUARDED_PIECE;
    const uint64_t later = rooks & ~uint64_t{0} << sq << 1;  // the side's rooks after this one
    if (!connected && later && rookPartner(sq, rooks, b.whitePieces() | b.blackPieces())) {
        connected = true;
        S += 2.0f * CONNECTED_ROOKS;
    }
    if (connected && row == 8 && b.blackKingRow() == 9) S += 2.0f * RANK7;
    if (ps.wpawnscol[col - 2] == 0)
        S += ROOK_OFILE;
    else if (ps.wpassedpawns[col - 2] && ps.wpawnsrow[col - 2] > col)
        S += ROOK_BEHIND_PP;  // the pawn's row against the rook's column
    if (row == 8 && b.blackKingRow() == 9) S += RANK7;
    return S;
}

float Evaluation::blackRook(float S, int sq, int guards, uint64_t rooks, bool& connected) const {
    const Chessboard& b = *cb;
    const int row = rowOfSquare(sq), col = colOfSquare(sq);
    if (guards > 0) S -= GUARDED_PIECE;
    const uint64_t later = rooks & ~uint64_t{0} << sq << 1;  // the side's rooks after this one
    if (!connected && later && rookPartner(sq, rooks, b.whitePieces() | b.blackPieces())) {
        connected = true;
        S -= 2.0f * CONNECTED_ROOKS;
    }
    if (connected && row == 3 && b.whiteKingRow() == 2) S -= 2.0f * RANK7;
    if (ps.bpawnscol[col - 2] == 0)
        S -= ROOK_OFILE;
    else if (ps.bpassedpawns[col - 2] && ps.bpawnsrow[col - 2] < col)
        S -= ROOK_BEHIND_PP;
    if (row == 3 && b.whiteKingRow() == 2) S -= RANK7;
    return S;
}

// The occupied squares (bit = square index) without those that have no square
// term: the kings, the queens, and the pawns off the pushed centre squares
// (White's on files c to f from rank 3 up, Black's on those files from rank 6
// down).
uint64_t Evaluation::scoredPieces() const {
    const Chessboard& b = *cb;
    const uint64_t kings = (b.at(b.whiteKingRow(), b.whiteKingCol()) == WHITE_KING
                                ? uint64_t{1} << squareIndex(b.whiteKingRow(), b.whiteKingCol())
                                : 0) |
                           (b.at(b.blackKingRow(), b.blackKingCol()) == BLACK_KING
                                ? uint64_t{1} << squareIndex(b.blackKingRow(), b.blackKingCol())
                                : 0);
    constexpr uint64_t WHITE_PUSHED = 0x3C3C3C3C3C3C0000ULL, BLACK_PUSHED = 0x00003C3C3C3C3C3CULL;
    const uint64_t idle = kings | (b.straightSliders() & b.diagonalSliders()) | (b.whitePawns() & ~WHITE_PUSHED) |
                          (b.blackPawns() & ~BLACK_PUSHED);
    return (b.whitePieces() | b.blackPieces()) & ~idle;
}

// The pieces' square terms added to S, square by square in scan order (lowest
// square index first); the bishops of each side are counted for the pair.
float Evaluation::pieceSquares(float S, Bishops& bishops, EvalTrace* trace) const {
    const char16_t* squares = &cb->squares()[0][0];
    const Chessboard::Count* wplane = &cb->whiteThreats()[0][0];
    const Chessboard::Count* bplane = &cb->blackThreats()[0][0];
    const uint64_t rooks = cb->straightSliders() & ~cb->diagonalSliders();
    const uint64_t wrooks = rooks & cb->whitePieces(), brooks = rooks & cb->blackPieces();
    bool wconnected = false, bconnected = false;
    for (uint64_t occupied = scoredPieces(); occupied; occupied &= occupied - 1) {
        const int sq = std::countr_zero(occupied);
        const int i = BOARD_INDEX[sq], m = MIRRORED_INDEX[sq];
        switch (squares[i]) {
            case WHITE_BISHOP:
                S = whiteBishop(S, i, wplane[i]);
                bishops.white++;
                break;
            case BLACK_BISHOP:
                S = blackBishop(S, i, m, bplane[i]);
                bishops.black++;
                break;
            case WHITE_KNIGHT: S = whiteKnight(S, i, wplane[i]); break;
            case BLACK_KNIGHT: S = blackKnight(S, m, bplane[i]); break;
            case WHITE_PAWN: S = whitePawnPush(S, rowOfSquare(sq)); break;
            case BLACK_PAWN: S = blackPawnPush(S, rowOfSquare(sq)); break;
            case WHITE_ROOK: S = whiteRook(S, sq, wplane[i], wrooks, wconnected); break;
            case BLACK_ROOK: S = blackRook(S, sq, bplane[i], brooks, bconnected); break;
            default: break;
        }
    }
    if (trace) {
        trace->S = S;
        trace->wbishops = bishops.white;
        trace->bbishops = bishops.black;
    }
    return S;
}

// Material left and the endgame factor F (1 at 60 and more, 2 at none).
Evaluation::Phase Evaluation::phase(float W, float B, EvalTrace* trace) const {
    const float M = W + B;
    const bool endgame = M < ENDGAME;
    const float F = M < 60.0f ? ((60.0f - W) - B) / 60.0f + 1.0f : 1.0f;
    if (trace) {
        trace->M = M;
        trace->F = F;
        trace->endgame = endgame;
    }
    return {endgame, F};
}

float Evaluation::bishopPair(float T, const Bishops& bishops, float F, EvalTrace* trace) const {
    if (bishops.white == 2) T += BISHOP_PAIR * F;
    if (bishops.black == 2) T -= BISHOP_PAIR * F;
    if (trace) trace->T7 = T;
    return T;
}

// The root side still has all its pawns after move 20.
float Evaluation::pawnsAtHome(float T, EvalTrace* trace) const {
    if (topcaller && ps.wpawnsum == 8 && cb->moveNumber() > 20) T -= ALL_PAWNS;
    if (!topcaller && ps.bpawnsum == 8 && cb->moveNumber() > 20) T -= ALL_PAWNS;
    if (trace) trace->T8 = T;
    return T;
}

// Doubled, tripled, isolated and backward pawns on file f.
float Evaluation::whitePawnFile(float T, int f, float F) const {
    const int n = ps.wpawnscol[f];
    if (n == 2) T -= DOUBLE_PAWN * F;
    if (n > 2) T -= TRIPLE_PAWN * F;
    if (f >= 1 && f <= 6 && n > 0) {
        const int L = ps.wpawnscol[f - 1], R = ps.wpawnscol[f + 1];
        if (L == 0) {
            if (R == 0) T -= ISOLATED_PAWN * F;
            if (R == 1 && ps.wpawnsrow[f] < ps.wpawnsrow[f + 1]) T -= BACKWARD_PAWN;
        }
        if (R == 0 && L == 1 && ps.wpawnsrow[f] < ps.wpawnsrow[f - 1]) T -= BACKWARD_PAWN;
    }
    return T;
}

float Evaluation::blackPawnFile(float T, int f, float F) const {
    const int n = ps.bpawnscol[f];
    if (n == 2) T += DOUBLE_PAWN * F;
    if (n > 2) T += TRIPLE_PAWN * F;
    if (f >= 1 && f <= 6 && n > 0) {
        const int L = ps.bpawnscol[f - 1], R = ps.bpawnscol[f + 1];
        if (L == 0) {
            if (R == 0) T += ISOLATED_PAWN * F;
            if (R == 1 && ps.bpawnsrow[f + 1] < ps.bpawnsrow[f]) T += BACKWARD_PAWN;
        }
        if (R == 0 && L == 1 && ps.bpawnsrow[f - 1] < ps.bpawnsrow[f]) T += BACKWARD_PAWN;
    }
    return T;
}

// A passed pawn on file f: by its rank; in the endgame again, scaled by F,
// when every square ahead of it short of the last rank is empty and not
// attacked by the enemy; less when an enemy piece stands right in front of it.
float Evaluation::whitePassedPawn(float T, int f, const Phase& ph) const {
    const Chessboard& b = *cb;
    const int r = ps.wpawnsrow[f];
    const int v = r - 3;
    const int col = f + 2;
    T = T + (static_cast<float>(v) * PASSED_PAWN) / 2.0f;
    if (ph.endgame) {
        int i = r + 1;
        while (b.at(i, col) == EMPTY && b.blackThreats()[i][col] == 0) i++;
        if (i >= 9) T += ((UG_PASSED_PAWN * ph.F) * static_cast<float>(v)) / 2.0f;
    }
    if (isBlack(b.at(r + 1, col))) T -= BLOCKED_PASSED_PAWN;
    return T;
}

float Evaluation::blackPassedPawn(float T, int f, const Phase& ph) const {
    const Chessboard& b = *cb;
    const int r = ps.bpawnsrow[f];
    const int v = 8 - r;
    const int col = f + 2;
    T = T - (static_cast<float>(v) * PASSED_PAWN) / 2.0f;
    if (ph.endgame) {
        int i = r - 1;
        while (b.at(i, col) == EMPTY && b.whiteThreats()[i][col] == 0) i--;
        if (i <= 2) T -= ((UG_PASSED_PAWN * ph.F) * static_cast<float>(v)) / 2.0f;
    }
    if (isWhite(b.at(r - 1, col))) T += BLOCKED_PASSED_PAWN;
    return T;
}

// The pawn files a to h, White's terms then Black's on each. Only the files
// of the summary's termFiles, in its bit order: the others add nothing.
float Evaluation::pawnFiles(float T, const Phase& ph, EvalTrace* trace) const {
    for (unsigned files = ps.termFiles; files; files &= files - 1) {
        const int bit = std::countr_zero(files);
        const int f = bit / 2;
        if (bit % 2 == 0) {
            T = whitePawnFile(T, f, ph.F);
            if (ps.wpassedpawns[f]) T = whitePassedPawn(T, f, ph);
        } else {
            T = blackPawnFile(T, f, ph.F);
            if (ps.bpassedpawns[f]) T = blackPassedPawn(T, f, ph);
        }
    }
    if (trace) trace->T9 = T;
    return T;
}

// Pawn storm, when the kings stand on different wings: each side's pawns on
// the enemy king's wing, by how far they have advanced.
float Evaluation::pawnStorm(float T, int KD, EvalTrace* trace) const {
    const Chessboard& b = *cb;
    if (KD > 2) {
        if (b.whiteKingCol() > b.blackKingCol()) {
            for (int f = 0; f <= 2; f++)
                if (ps.wpawnscol[f] > 0) T += static_cast<float>(ps.wpawnsrow[f] - 3) * PAWN_STORM;
            for (int f = 5; f <= 7; f++)
                if (ps.bpawnscol[f] > 0) T -= static_cast<float>(8 - ps.bpawnsrow[f]) * PAWN_STORM;
        } else {
            for (int f = 5; f <= 7; f++)
                if (ps.wpawnscol[f] > 0) T += static_cast<float>(ps.wpawnsrow[f] - 3) * PAWN_STORM;
            for (int f = 0; f <= 2; f++)
                if (ps.bpawnscol[f] > 0) T -= static_cast<float>(8 - ps.bpawnsrow[f]) * PAWN_STORM;
        }
    }
    if (trace) trace->T10 = T;
    return T;
}

// A king on an open file or in the centre; one that can no longer castle also
// by its pawn shield and by the open files on its wing.
float Evaluation::whiteKingSafety(float T, EvalTrace* trace) const {
    const Chessboard& b = *cb;
    const int k = b.whiteKingCol();
    if (ps.wpawnscol[k - 2] == 0) T -= KING_OFILE;
    if (k > 4 && k < 8) T -= (b.whiteCastleShort() || b.whiteCastleLong()) ? KING_IN_CENTRE_UC : KING_IN_CENTRE_CD;
    if (!b.whiteCastleShort() && !b.whiteCastleLong()) {
        const int r = b.whiteKingRow() + 1;
        const int shield = (b.at(r, k - 1) == WHITE_PAWN) + (b.at(r, k) == WHITE_PAWN) + (b.at(r, k + 1) == WHITE_PAWN);
        if (shield < 2) T -= KINGS_SHIELD;
        // Own pawns on g and h only for the king's side, on a to c for the queen's side.
        if (k > 6) {
            T = T - static_cast<float>(pawnlessFiles(ps.wpawnscol, 6, 7)) * KING_OFILES;
            T = T - static_cast<float>(pawnlessFiles(ps.bpawnscol, 5, 7)) * KING_OFILES;
        } else if (k < 5) {
            T = T - static_cast<float>(pawnlessFiles(ps.wpawnscol, 0, 2)) * KING_OFILES;
            T = T - static_cast<float>(pawnlessFiles(ps.bpawnscol, 0, 2)) * KING_OFILES;
        }
    }
    if (trace) trace->T11 = T;
    return T;
}

float Evaluation::blackKingSafety(float T, EvalTrace* trace) const {
    const Chessboard& b = *cb;
    const int k = b.blackKingCol();
    if (ps.bpawnscol[k - 2] == 0) T += KING_OFILE;
    if (k > 4 && k < 8) T += (b.blackCastleShort() || b.blackCastleLong()) ? KING_IN_CENTRE_UC : KING_IN_CENTRE_CD;
    if (!b.blackCastleShort() && !b.blackCastleLong()) {
        const int r = b.blackKingRow() - 1;
        const int shield = (b.at(r, k - 1) == BLACK_PAWN) + (b.at(r, k) == BLACK_PAWN) + (b.at(r, k + 1) == BLACK_PAWN);
        if (shield < 2) T += KINGS_SHIELD;
        if (k > 6) {
            T = T + static_cast<float>(pawnlessFiles(ps.bpawnscol, 6, 7)) * KING_OFILES;
            T = T + static_cast<float>(pawnlessFiles(ps.wpawnscol, 5, 7)) * KING_OFILES;
        } else if (k < 5) {
            T = T + static_cast<float>(pawnlessFiles(ps.bpawnscol, 0, 2)) * KING_OFILES;
            T = T + static_cast<float>(pawnlessFiles(ps.wpawnscol, 0, 2)) * KING_OFILES;
        }
    }
    if (trace) trace->T12 = T;
    return T;
}

// Attacks on the squares next to each king (border squares skipped). A king
// stands on a playing square, so its ring lies inside the planes; a ring
// square is a border square exactly when its row or column is outside
// FIRST..LAST, and it counts by that test, not by a branch.
int Evaluation::ringAttacks(const Chessboard::Count (*t)[12], int row, int col) {
    const int up = row + 1 <= LAST, down = row - 1 >= FIRST, right = col + 1 <= LAST, left = col - 1 >= FIRST;
#if defined(__SSE2__)
    // The three rows of the ring as four counts each from column col - 1 (the
    // fourth byte and the king's own square masked off, and the border's
    // squares), their bytes summed at once. Counts are never negative, so the
    // unsigned byte sum is the count.
    auto counts = [&](int r) {
        uint32_t c;
        std::memcpy(&c, &t[r][col - 1], 4);
        return c;
    };
    const uint32_t cols = (left ? 0xFFu : 0u) | 0xFF00u | (right ? 0xFF0000u : 0u);
    const uint64_t below = down ? counts(row - 1) & cols : 0u;
    const uint64_t beside = counts(row) & cols & ~0xFF00u;
    const uint64_t above = up ? counts(row + 1) & cols : 0u;
    const __m128i rows = _mm_set_epi64x(static_cast<int64_t>(above), static_cast<int64_t>(below | beside << 32));
    const __m128i sums = _mm_sad_epu8(rows, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
#else
    return (t[row + 1][col] * up + t[row + 1][col + 1] * (up & right) + t[row + 1][col - 1] * (up & left)) +
           (t[row][col + 1] * right + t[row][col - 1] * left) +
           (t[row - 1][col] * down + t[row - 1][col - 1] * (down & left) + t[row - 1][col + 1] * (down & right));
#endif
}

float Evaluation::kingAttacks(float T, EvalTrace* trace) const {
    const Chessboard& b = *cb;
    const int a = ringAttacks(b.blackThreats(), b.whiteKingRow(), b.whiteKingCol());
    T += static_cast<float>(-a) * KINGS_MOBILITY;
    const int bk = ringAttacks(b.whiteThreats(), b.blackKingRow(), b.blackKingCol());
    T += static_cast<float>(bk) * KINGS_MOBILITY;
    if (trace) trace->T13 = T;
    return T;
}

// King centralisation when the enemy has at most a queen's worth of pieces.
float Evaluation::kingCentralisation(float T, float W, float B, EvalTrace* trace) const {
    const Chessboard& b = *cb;
    if (B - static_cast<float>(ps.bpawnsum) <= 9.0f)
        T += KINGSC * static_cast<float>(kingsCentrality[b.whiteKingRow()][b.whiteKingCol()]);
    if (W - static_cast<float>(ps.wpawnsum) <= 9.0f)
        T -= KINGSC * static_cast<float>(kingsCentrality[b.blackKingRow()][b.blackKingCol()]);
    if (trace) trace->T14 = T;
    return T;
}

// A lone passed pawn (file f) of a king and pawn ending that the enemy king
// cannot stop: outside its square, or with its own king ahead to escort it
// (on a rook's file a king in front blocks it), or with the opposition.
bool Evaluation::whiteLonePasserWins(int f) const {
    const Chessboard& b = *cb;
    const int col = f + 2, r = ps.wpawnsrow[f];
    if (!insidePassedPawnsSquare(r, col)) return true;
    if (f == 0 || f == 7) return b.whiteThreats()[9][col] > 0 && b.whiteKingCol() != col;
    if (b.whiteThreats()[9][col] > 0) return true;
    return r < b.whiteKingRow() && opposition() == 1;
}

bool Evaluation::blackLonePasserWins(int f) const {
    const Chessboard& b = *cb;
    const int col = f + 2, r = ps.bpawnsrow[f];
    if (!insidePassedPawnsSquare(r, col)) return true;
    if (f == 0 || f == 7) return b.blackThreats()[2][col] > 0 && b.blackKingCol() != col;
    if (b.blackThreats()[2][col] > 0) return true;
    return b.blackKingRow() < r && opposition() == 2;
}

// Kings and pawns only: a lone passed pawn that wins is worth a queen and more.
float Evaluation::pawnEnding(float T, float W, float B, EvalTrace* trace) const {
    if (W == static_cast<float>(ps.wpawnsum) && B == static_cast<float>(ps.bpawnsum)) {
        int nW = 0, nB = 0, fW = 0, fB = 0;
        for (int f = 0; f < 8; f++) {
            if (ps.wpassedpawns[f]) {
                nW++;
                fW = f;
            }
            if (ps.bpassedpawns[f]) {
                nB++;
                fB = f;
            }
        }
        if (nW == 1 && nB == 0 && whiteLonePasserWins(fW)) T += 24.0f;
        if (nB == 1 && nW == 0 && blackLonePasserWins(fB)) T -= 24.0f;
    }
    if (trace) trace->T15 = T;
    return T;
}

// Material in full, the rest at a quarter, the trade-down term, the move; in
// the side to move's view.
float Evaluation::result(float T, float W, float B, float F, EvalTrace* trace) const {
    const float D = W - B;
    const float G = F - 1.0f;
    const float X = ((D * G) * G) * EXCHANGE + T / 4.0f;
    const float Y = cb->whiteToMove() ? X + TURN : X - TURN;
    const float r = (D + Y) * (cb->whiteToMove() ? 1.0f : -1.0f);
    if (trace) {
        trace->D = D;
        trace->G = G;
        trace->X = X;
        trace->Y = Y;
        trace->result = r;
    }
    return r;
}

// Two copies of one body: with the constant null every write to the trace
// and every test of it drop out.
float Evaluation::evaluation() { return evalTrace == nullptr ? evaluate(nullptr) : evaluate(evalTrace); }

float Evaluation::evaluate(EvalTrace* trace) {
    const Chessboard& b = *cb;
    const float W = b.whiteMaterial();
    const float B = b.blackMaterial();
    const int KD = std::abs(b.whiteKingCol() - b.blackKingCol());
    if (trace) {
        trace->W = W;
        trace->B = B;
        trace->KD = KD;
    }
    ps.update(b);

    // The square score S and the attack balance A, then the total T.
    float S = castleAndCentre(trace);
    const float A = attackBalance(trace);
    Bishops bishops;
    S = pieceSquares(S, bishops, trace);
    float T = clampUnit(A) + S;
    if (trace) trace->T5 = T;

    const Phase ph = phase(W, B, trace);
    T = bishopPair(T, bishops, ph.F, trace);
    T = pawnsAtHome(T, trace);
    T = pawnFiles(T, ph, trace);
    if (!ph.endgame) {
        T = pawnStorm(T, KD, trace);
        T = whiteKingSafety(T, trace);
        T = blackKingSafety(T, trace);
    } else if (trace) {
        trace->T10 = trace->T11 = trace->T12 = T;
    }
    T = kingAttacks(T, trace);
    T = kingCentralisation(T, W, B, trace);
    T = pawnEnding(T, W, B, trace);
    return result(T, W, B, ph.F, trace);
}
