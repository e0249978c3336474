// The static evaluation and its helpers.
//
// The score is built in White's view from the accumulators S (square score),
// A (attack balance) and T (total), and turned to the side to move's view at
// the end. Every term is a 32-bit float operation done in the order written
// here; do not regroup them, the results must stay bit-identical.

#include <bit>
#include <cstdint>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eval/Evaluation.h"
#include "board/Lines.h"

namespace {

inline float clampUnit(float x) {
    if (x <= -1.0f) return -1.0f;
    if (x >= 1.0f) return 1.0f;
    return x;
}

// A letter of a Black piece: between '.' and 'a', exclusive.
inline bool blackPiece(char16_t c) { return c > u'.' && c < u'a'; }
inline bool whitePiece(char16_t c) { return c > u'a'; }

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

}  // namespace

int Evaluation::centreControl() const {
    const Chessboard& b = *cb;
    int sum = 0;
    for (int row = 4; row <= 7; row++)
        for (int col = 4; col <= 7; col++)
            sum += (b.wthreats[row][col] - b.bthreats[row][col]) * kingsCentrality[row][col];
    return sum;
}

// The first rook of a pair that the scan meets (upwards, then rightwards)
// finds the other. The square right above the rook is only compared with the
// rook's letter: the scan steps over whatever stands there. From the occupancy
// sets: the square next to the rook, then the first occupied square beyond it
// (none when the line reaches the border first).
bool Evaluation::connectedRooks(int row, int col, char16_t piece) const {
    const Chessboard& b = *cb;
    const uint64_t occupied = b.whitePieces() | b.blackPieces();
    const uint64_t rooks =
        (piece == u'r' ? b.whitePieces() : piece == u'R' ? b.blackPieces() : 0) & b.straightSliders() & ~b.diagonalSliders();
    if (row + 1 <= LAST) {
        const int next = squareIndex(row + 1, col);
        if ((rooks >> next) & 1) return true;
        const uint64_t beyond = occupied & lines::LINES.mask[lines::NORTH][next];
        if (beyond && ((rooks >> std::countr_zero(beyond)) & 1)) return true;
    }
    if (col + 1 <= LAST) {
        const int next = squareIndex(row, col + 1);
        if ((rooks >> next) & 1) return true;
        const uint64_t beyond = occupied & lines::LINES.mask[lines::EAST][next];
        if (beyond && ((rooks >> std::countr_zero(beyond)) & 1)) return true;
    }
    return false;
}

bool Evaluation::insidePassedPawnsSquare(int row, int col) const {
    const Chessboard& b = *cb;
    if (b.board[row][col] == u'p') return 9 - row >= std::abs(b.bkingcol - col) && b.bkingrow >= row;
    return row - 2 >= std::abs(b.wkingcol - col) && b.wkingrow <= row;
}

int Evaluation::opposition() const {
    const Chessboard& b = *cb;
    const int dr = std::abs(b.wkingrow - b.bkingrow);
    const int dc = std::abs(b.wkingcol - b.bkingcol);
    if ((dr == 2 && dc == 0) || (dr == 0 && dc == 2)) return b.wturn ? 2 : 1;
    return 0;
}

float Evaluation::evaluation() {
    const Chessboard& b = *cb;
    const auto& board = b.board;
    const auto wthreats = b.wthreats;
    const auto bthreats = b.bthreats;

    // Material, the distance of the kings' columns, the pawn summary.
    const float W = b.whiteMaterial;
    const float B = b.blackMaterial;
    const int KD = std::abs(b.wkingcol - b.bkingcol);
    ps.update(b);

    // Centre control.
    const float e = clampUnit(static_cast<float>(centreControl()) / CENTRECONTROL);

    // Castling score of the line.
    const float c = castle;
    float castleTerm;
    if (c >= -1.0f && c <= 1.0f)
        castleTerm = CASTLE * c;
    else if (c > 1.0f)
        castleTerm = 1.0f;
    else
        castleTerm = -1.0f;
    float S = castleTerm + e;
    const float S3 = S;

    // The 64 squares: attack balance and the piece terms. A square where both
    // sides attack equally adds +0: A starts at +0 and a sum of non-zero terms
    // is never -0, so skipping those squares leaves A bit for bit the same.
    // A and S are separate sums, so they are taken in two passes.
    float A = 0.0f;
    const float divisor = THREATDIFF;
    const float* quotient = threatQuotients(divisor);
    const char16_t* squares = &board[0][0];
    const Chessboard::Count* wplane = &wthreats[0][0];
    const Chessboard::Count* bplane = &bthreats[0][0];
    // All 64 squares at once: the differences, and a mask (bit = square index)
    // of the squares where they are not 0; then those squares in scan order.
    int8_t diff[64];
    for (uint64_t differ = differingSquares(wplane, bplane, diff); differ; differ &= differ - 1) {
        A += quotient[diff[std::countr_zero(differ)]];
    }
    int wbishops = 0, bbishops = 0;
    bool wconnected = false, bconnected = false;
    // The occupied squares in the scan order (lowest square index first),
    // without those that add nothing here: the kings, the queens, and the pawns
    // off the pushed centre squares (White's on files c to f from rank 3 up,
    // Black's on those files from rank 6 down).
    const uint64_t kings =
        (board[b.wkingrow][b.wkingcol] == u'k' ? uint64_t{1} << squareIndex(b.wkingrow, b.wkingcol) : 0) |
        (board[b.bkingrow][b.bkingcol] == u'K' ? uint64_t{1} << squareIndex(b.bkingrow, b.bkingcol) : 0);
    constexpr uint64_t WHITE_PUSHED = 0x3C3C3C3C3C3C0000ULL, BLACK_PUSHED = 0x00003C3C3C3C3C3CULL;
    const uint64_t idle = kings | (b.straightSliders() & b.diagonalSliders()) | (b.whitePawns() & ~WHITE_PUSHED) |
                          (b.blackPawns() & ~BLACK_PUSHED);
    for (uint64_t occupied = (b.whitePieces() | b.blackPieces()) & ~idle; occupied; occupied &= occupied - 1) {
        const int sq = std::countr_zero(occupied);
        const int row = rowOfSquare(sq), col = colOfSquare(sq);
        const int i = row * 12 + col;
        const int wt = wplane[i];
        const int bt = bplane[i];
        switch (squares[i]) {
            case u'b':
                // A border square counts as occupied.
                if (board[row + 1][col - 1] != u'.') S -= BAD_BISHOP;
                if (board[row + 1][col + 1] != u'.') S -= BAD_BISHOP;
                S += BISHOPSC * static_cast<float>(bishopsCentrality[row][col]);
                if (wt > 0) S += GUARDED_PIECE;
                wbishops++;
                break;
            case u'B':
                if (board[row - 1][col - 1] != u'.') S += BAD_BISHOP;
                if (board[row - 1][col + 1] != u'.') S += BAD_BISHOP;
                S -= BISHOPSC * static_cast<float>(bishopsCentrality[11 - row][col]);
                if (bt > 0) S -= GUARDED_PIECE;
                bbishops++;
                break;
            case u'n':
                S += KNIGHTSC * static_cast<float>(knightsCentrality[row][col]);
                if (wt > 0) S += GUARDED_PIECE;
                break;
            case u'N':
                S -= KNIGHTSC * static_cast<float>(knightsCentrality[11 - row][col]);
                if (bt > 0) S -= GUARDED_PIECE;
                break;
            case u'p':
                if (row > 3 && col > 3 && col < 8) S += PAWNPUSH * static_cast<float>(row - 3);
                break;
            case u'P':
                if (row < 8 && col > 3 && col < 8) S -= PAWNPUSH * static_cast<float>(8 - row);
                break;
            case u'r':
                if (wt > 0) S += GUARDED_PIECE;
                if (!wconnected && connectedRooks(row, col, u'r')) {
                    wconnected = true;
                    S += 2.0f * CONNECTED_ROOKS;
                }
                if (wconnected && row == 8 && b.bkingrow == 9) S += 2.0f * RANK7;
                if (ps.wpawnscol[col - 2] == 0)
                    S += ROOK_OFILE;
                else if (ps.wpassedpawns[col - 2] && ps.wpawnsrow[col - 2] > col)
                    S += ROOK_BEHIND_PP;  // the pawn's row against the rook's column
                if (row == 8 && b.bkingrow == 9) S += RANK7;
                break;
            case u'R':
                if (bt > 0) S -= GUARDED_PIECE;
                if (!bconnected && connectedRooks(row, col, u'R')) {
                    bconnected = true;
                    S -= 2.0f * CONNECTED_ROOKS;
                }
                if (bconnected && row == 3 && b.wkingrow == 2) S -= 2.0f * RANK7;
                if (ps.bpawnscol[col - 2] == 0)
                    S -= ROOK_OFILE;
                else if (ps.bpassedpawns[col - 2] && ps.bpawnsrow[col - 2] < col)
                    S -= ROOK_BEHIND_PP;
                if (row == 3 && b.wkingrow == 2) S -= RANK7;
                break;
            default:
                break;
        }
    }

    // The total.
    float T = clampUnit(A) + S;
    const float T5 = T;

    // Material left and the endgame factor F (1 at 60 and more, 2 at none).
    const float M = W + B;
    const bool endgame = M < ENDGAME;
    const float F = M < 60.0f ? ((60.0f - W) - B) / 60.0f + 1.0f : 1.0f;

    // Bishop pair.
    if (wbishops == 2) T += BISHOP_PAIR * F;
    if (bbishops == 2) T -= BISHOP_PAIR * F;
    const float T7 = T;

    // The root side still has all its pawns after move 20.
    if (topcaller && ps.wpawnsum == 8 && b.movenr > 20) T -= ALL_PAWNS;
    if (!topcaller && ps.bpawnsum == 8 && b.movenr > 20) T -= ALL_PAWNS;
    const float T8 = T;

    // Pawn files: doubled, tripled, isolated, backward and passed pawns.
    for (int f = 0; f < 8; f++) {
        // White on file f.
        int n = ps.wpawnscol[f];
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
        if (ps.wpassedpawns[f]) {
            const int r = ps.wpawnsrow[f];
            const int v = r - 3;
            const int col = f + 2;
            float U = T + (static_cast<float>(v) * PASSED_PAWN) / 2.0f;
            if (endgame) {
                int i = r + 1;
                while (board[i][col] == u'.' && bthreats[i][col] == 0) i++;
                if (i >= 9) U += ((UG_PASSED_PAWN * F) * static_cast<float>(v)) / 2.0f;
            }
            if (blackPiece(board[r + 1][col])) U -= BLOCKED_PASSED_PAWN;
            T = U;
        }

        // Black on file f.
        n = ps.bpawnscol[f];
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
        if (ps.bpassedpawns[f]) {
            const int r = ps.bpawnsrow[f];
            const int v = 8 - r;
            const int col = f + 2;
            float U = T - (static_cast<float>(v) * PASSED_PAWN) / 2.0f;
            if (endgame) {
                int i = r - 1;
                while (board[i][col] == u'.' && wthreats[i][col] == 0) i--;
                if (i <= 2) U -= ((UG_PASSED_PAWN * F) * static_cast<float>(v)) / 2.0f;
            }
            if (whitePiece(board[r - 1][col])) U += BLOCKED_PASSED_PAWN;
            T = U;
        }
    }
    const float T9 = T;
    float T10 = T, T11 = T, T12 = T;

    if (!endgame) {
        // Pawn storm, when the kings stand on different wings.
        if (KD > 2) {
            if (b.wkingcol > b.bkingcol) {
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
        T10 = T;

        // White king safety.
        int k = b.wkingcol;
        if (ps.wpawnscol[k - 2] == 0) T -= KING_OFILE;
        if (k > 4 && k < 8) T -= (b.wcastleshort || b.wcastlelong) ? KING_IN_CENTRE_UC : KING_IN_CENTRE_CD;
        if (!b.wcastleshort && !b.wcastlelong) {
            const int r = b.wkingrow + 1;
            const int shield = (board[r][k - 1] == u'p') + (board[r][k] == u'p') + (board[r][k + 1] == u'p');
            if (shield < 2) T -= KINGS_SHIELD;
            // Own pawns on g and h only for the king's side, on a to c for the queen's side.
            if (k > 6) {
                T = T - static_cast<float>(2 - min(ps.wpawnscol[6], 1) - min(ps.wpawnscol[7], 1)) * KING_OFILES;
                T = T - static_cast<float>(3 - min(ps.bpawnscol[5], 1) - min(ps.bpawnscol[6], 1) -
                                           min(ps.bpawnscol[7], 1)) * KING_OFILES;
            } else if (k < 5) {
                T = T - static_cast<float>(3 - min(ps.wpawnscol[0], 1) - min(ps.wpawnscol[1], 1) -
                                           min(ps.wpawnscol[2], 1)) * KING_OFILES;
                T = T - static_cast<float>(3 - min(ps.bpawnscol[0], 1) - min(ps.bpawnscol[1], 1) -
                                           min(ps.bpawnscol[2], 1)) * KING_OFILES;
            }
        }
        T11 = T;

        // Black king safety.
        k = b.bkingcol;
        if (ps.bpawnscol[k - 2] == 0) T += KING_OFILE;
        if (k > 4 && k < 8) T += (b.bcastleshort || b.bcastlelong) ? KING_IN_CENTRE_UC : KING_IN_CENTRE_CD;
        if (!b.bcastleshort && !b.bcastlelong) {
            const int r = b.bkingrow - 1;
            const int shield = (board[r][k - 1] == u'P') + (board[r][k] == u'P') + (board[r][k + 1] == u'P');
            if (shield < 2) T += KINGS_SHIELD;
            if (k > 6) {
                T = T + static_cast<float>(2 - min(ps.bpawnscol[6], 1) - min(ps.bpawnscol[7], 1)) * KING_OFILES;
                T = T + static_cast<float>(3 - min(ps.wpawnscol[5], 1) - min(ps.wpawnscol[6], 1) -
                                           min(ps.wpawnscol[7], 1)) * KING_OFILES;
            } else if (k < 5) {
                T = T + static_cast<float>(3 - min(ps.bpawnscol[0], 1) - min(ps.bpawnscol[1], 1) -
                                           min(ps.bpawnscol[2], 1)) * KING_OFILES;
                T = T + static_cast<float>(3 - min(ps.wpawnscol[0], 1) - min(ps.wpawnscol[1], 1) -
                                           min(ps.wpawnscol[2], 1)) * KING_OFILES;
            }
        }
        T12 = T;
    }

    // Attacks on the squares next to each king (border squares skipped).
    int a = 0;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            const int r = b.wkingrow + dr, cl = b.wkingcol + dc;
            if ((dr != 0 || dc != 0) && board[r][cl] != u'+') a += bthreats[r][cl];
        }
    T += static_cast<float>(-a) * KINGS_MOBILITY;
    int bk = 0;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            const int r = b.bkingrow + dr, cl = b.bkingcol + dc;
            if ((dr != 0 || dc != 0) && board[r][cl] != u'+') bk += wthreats[r][cl];
        }
    T += static_cast<float>(bk) * KINGS_MOBILITY;
    const float T13 = T;

    // King centralisation when the enemy has at most a queen's worth of pieces.
    if (B - static_cast<float>(ps.bpawnsum) <= 9.0f)
        T += KINGSC * static_cast<float>(kingsCentrality[b.wkingrow][b.wkingcol]);
    if (W - static_cast<float>(ps.wpawnsum) <= 9.0f)
        T -= KINGSC * static_cast<float>(kingsCentrality[b.bkingrow][b.bkingcol]);
    const float T14 = T;

    // Kings and pawns only: the square of a lone passed pawn, the opposition.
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
        if (nW == 1 && nB == 0) {
            const int col = fW + 2, r = ps.wpawnsrow[fW];
            if (!insidePassedPawnsSquare(r, col)) {
                T += 24.0f;
            } else if (fW == 0 || fW == 7) {
                if (wthreats[9][col] > 0 && b.wkingcol != col) T += 24.0f;
            } else if (wthreats[9][col] > 0) {
                T += 24.0f;
            } else if (r < b.wkingrow && opposition() == 1) {
                T += 24.0f;
            }
        }
        if (nB == 1 && nW == 0) {
            const int col = fB + 2, r = ps.bpawnsrow[fB];
            if (!insidePassedPawnsSquare(r, col)) {
                T -= 24.0f;
            } else if (fB == 0 || fB == 7) {
                if (bthreats[2][col] > 0 && b.bkingcol != col) T -= 24.0f;
            } else if (bthreats[2][col] > 0) {
                T -= 24.0f;
            } else if (b.bkingrow < r && opposition() == 2) {
                T -= 24.0f;
            }
        }
    }
    const float T15 = T;

    // Material in full, the rest at a quarter, the trade-down term, the move.
    const float D = W - B;
    const float G = F - 1.0f;
    const float X = ((D * G) * G) * EXCHANGE + T / 4.0f;
    const float Y = b.wturn ? X + TURN : X - TURN;
    const float result = (D + Y) * (b.wturn ? 1.0f : -1.0f);

    if (evalTrace != nullptr) {
        EvalTrace& t = *evalTrace;
        t.W = W;
        t.B = B;
        t.KD = KD;
        t.e = e;
        t.S3 = S3;
        t.S = S;
        t.A = A;
        t.T5 = T5;
        t.M = M;
        t.F = F;
        t.endgame = endgame;
        t.wbishops = wbishops;
        t.bbishops = bbishops;
        t.T7 = T7;
        t.T8 = T8;
        t.T9 = T9;
        t.T10 = T10;
        t.T11 = T11;
        t.T12 = T12;
        t.T13 = T13;
        t.T14 = T14;
        t.T15 = T15;
        t.D = D;
        t.G = G;
        t.X = X;
        t.Y = Y;
        t.result = result;
    }
    return result;
}
