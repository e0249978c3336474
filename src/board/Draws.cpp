// Chessboard: draw rules.

#include <bit>

#include "board/Chessboard.h"
#include "core/Piece.h"

// Answers draw questions without changing the board: repetition from position keys, the fifty-move
// rule from the move list, insufficient material from the pieces left. Repetition needs doMove to
// have run with hash set, or new keys are not written. The material test first collects counts
// through onlyMinorPieces.
int Chessboard::repetitions() const {
    if (movelist.size() <= 7) return 0;
    const int64_t k = hashKey[movenr - 1];
    int count = 0;
    // Steps of two keep the same side to move: at movenr 12 the current key is 11 and the scan
    // starts at 9. A result of 2 means a third occurrence.
    for (int i = movenr - 3; i >= firstRepeatable[movenr]; i -= 2)
        if (hashKey[i] == k) count++;
    return count;
}

bool Chessboard::isDrawByFiftyMoves() const {
    if (movelist.size() <= 101) return false;
    // With 102 moves, reads indexes 101 down to 2, which is 100 plies.
    for (size_t i = movelist.size(); i-- > movelist.size() - 100;) {
        const Move* m = movelist[i];
        if (kindOf(m->piece) == PieceKind::PAWN || !isEmpty(m->capture)) return false;
    }
    return true;
}

// On false the counts are partial, as the scan stops early.
bool Chessboard::onlyMinorPieces(MinorPieces& minors) const {
    minors = MinorPieces{};
    // The pieces in the squares' scan order; empty squares are skipped.
    for (uint64_t s = wpieces | bpieces; s; s &= s - 1) {
        const int sq = std::countr_zero(s), row = rowOfSquare(sq), col = colOfSquare(sq);
        switch (board[row][col]) {
            case WHITE_PAWN:
            case BLACK_PAWN:
            case WHITE_ROOK:
            case BLACK_ROOK:
            case WHITE_QUEEN:
            case BLACK_QUEEN: return false;
            case WHITE_KNIGHT: minors.whiteKnights++; break;
            case WHITE_BISHOP:
                minors.whiteBishops++;
                minors.whiteBishopColour = (row + col) % 2;
                break;
            case BLACK_KNIGHT: minors.blackKnights++; break;
            case BLACK_BISHOP:
                minors.blackBishops++;
                minors.blackBishopColour = (row + col) % 2;
                break;
            default: break;
        }
    }
    return true;
}

bool Chessboard::isDrawByInsufMat() const {
    MinorPieces minors;
    if (!onlyMinorPieces(minors)) return false;
    const int n = minors.whiteKnights, b = minors.whiteBishops, N = minors.blackKnights, B = minors.blackBishops;
    if (b >= 2 || B >= 2) return false;
    if (b == 0 && B == 0) return true;
    if (b + n <= 1 && B + N <= 1) return true;
    // A bishopless board has already returned, so Black has one bishop here.
    if (b == 0 && n == 2 && N == 0) return true;
    if (B == 0 && N == 2 && n == 0) return true;
    return false;
}
