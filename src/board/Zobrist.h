#pragma once
// Zobrist position keys: one fixed pseudo-random number per piece and square
// and one for White to move. The numbers are the same in every build, since
// book files store positions by key.

#include <array>
#include <cstdint>

#include "core/Move.h"
#include "core/Piece.h"

class Zobrist {
public:
    // zobrist[piece index][square index].
    static const std::array<std::array<int64_t, 64>, 12> zobrist;
    static constexpr int64_t WTURN = static_cast<int64_t>(0xB5BD10E80DD3BD0FULL);

    // White's pawn, rook, knight, bishop, king, queen -> 0..5, Black's -> 6..11;
    // anything that is no piece 0.
    static constexpr int pieceToInt(char16_t c) {
        int v;
        switch (kindOf(c)) {
            case PieceKind::ROOK: v = 1; break;
            case PieceKind::KNIGHT: v = 2; break;
            case PieceKind::BISHOP: v = 3; break;
            case PieceKind::KING: v = 4; break;
            case PieceKind::QUEEN: v = 5; break;
            case PieceKind::PAWN: v = 0; break;
            default: return 0;
        }
        return isBlack(c) ? v + 6 : v;
    }

    // Full key of a position.
    static int64_t hashKey(const char16_t board[12][12], bool wturn);
    // Key after `m`, from the key before it; `board` and `wturn` as after the move.
    static int64_t hashKey(const char16_t board[12][12], bool wturn, const Move& m, int64_t key);
    // Key after `m` from the key before it, for the moves that change only
    // origin, destination and what is taken there; the key itself otherwise
    // (a guess, good enough for a prefetch: castling, promotion, en passant).
    static int64_t keyAfterSimpleMove(const Move& m, int64_t key) {
        if (m.castle || m.promote || m.enpassant) return key;
        const int p = pieceToInt(m.piece);
        const int to = (m.drow - 2) * 8 + m.dcol - 2;
        int64_t k = key ^ zobrist[p][(m.orow - 2) * 8 + m.ocol - 2] ^ zobrist[p][to];
        if (!isEmpty(m.capture)) k ^= zobrist[pieceToInt(m.capture)][to];
        return k ^ WTURN;
    }
};
