#pragma once
// Zobrist position keys: one fixed pseudo-random number per piece and square
// and one for White to move. The numbers are the same in every build, since
// book files store positions by key.

#include <array>
#include <cstdint>

#include "core/Move.h"
#include "core/Piece.h"

class Zobrist {
    // The piece index of each letter below 128 (see pieceToInt).
    static constexpr std::array<int8_t, 128> PIECE_INDEX = [] {
        std::array<int8_t, 128> index{};
        for (int c = 0; c < 128; c++) {
            int v = 0;
            switch (kindOf(static_cast<char16_t>(c))) {
                case PieceKind::ROOK: v = 1; break;
                case PieceKind::KNIGHT: v = 2; break;
                case PieceKind::BISHOP: v = 3; break;
                case PieceKind::KING: v = 4; break;
                case PieceKind::QUEEN: v = 5; break;
                case PieceKind::PAWN: v = 0; break;
                case PieceKind::NONE: continue;
            }
            index[c] = static_cast<int8_t>(isBlack(static_cast<char16_t>(c)) ? v + 6 : v);
        }
        return index;
    }();

public:
    // zobrist[piece index][square index].
    static const std::array<std::array<int64_t, 64>, 12> zobrist;
    static constexpr int64_t WTURN = static_cast<int64_t>(0xB5BD10E80DD3BD0FULL);

    // White's pawn, rook, knight, bishop, king, queen -> 0..5, Black's -> 6..11;
    // anything that is no piece 0. Read from a table of the letters.
    static constexpr int pieceToInt(char16_t c) { return c < 128 ? PIECE_INDEX[c] : 0; }
    // Full key of a position.
    static int64_t hashKey(const char16_t board[12][12], bool wturn);
    // Key after `m`, from the key before it: the mover off its origin, what it
    // becomes on its destination, the piece it takes off its square, a
    // castling rook moved, the other side to move.
    static int64_t keyAfterMove(const Move& m, int64_t key) {
        auto at = [](int row, int col) { return (row - 2) * 8 + col - 2; };
        const int to = at(m.drow, m.dcol);
        const char16_t placed = m.promote ? m.promotion : m.piece;
        int64_t k = key ^ zobrist[pieceToInt(m.piece)][at(m.orow, m.ocol)] ^ zobrist[pieceToInt(placed)][to];
        if (m.enpassant)
            k ^= zobrist[pieceToInt(m.capture)][at(m.orow, m.dcol)];
        else if (!isEmpty(m.capture))
            k ^= zobrist[pieceToInt(m.capture)][to];
        if (m.castle) {
            const int rook = pieceToInt(isWhite(m.piece) ? WHITE_ROOK : BLACK_ROOK);
            const bool kingside = m.dcol != 4;
            k ^= zobrist[rook][at(m.drow, kingside ? 9 : 2)] ^ zobrist[rook][at(m.drow, kingside ? 7 : 5)];
        }
        return k ^ WTURN;
    }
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
