#pragma once
// The move record shared by the whole engine. Generated moves are the shared
// objects of the MoveTable and are compared by identity; `score` and `check`
// are scratch fields seen by every holder of the same object.

#include <string>

struct Move {
    int orow, ocol;  // origin, board coordinates (row 2 = rank 1, column 2 = file a)
    int drow, dcol;  // destination; for castling the king's destination
    float score = 0.0f;
    char16_t capture;    // the piece taken (core/Piece.h), EMPTY when none
    char16_t piece;      // the moving piece
    char16_t promotion;  // the piece a promoting pawn becomes; NO_PROMOTION otherwise, EMPTY for en passant
    bool enpassant;
    bool promote;
    bool castle;
    bool check = false;

    Move(int orow_, int ocol_, int drow_, int dcol_, char16_t piece_, char16_t capture_, char16_t promotion_,
         bool enpassant_, bool promote_, bool castle_)
        : orow(orow_),
          ocol(ocol_),
          drow(drow_),
          dcol(dcol_),
          capture(capture_),
          piece(piece_),
          promotion(promotion_),
          enpassant(enpassant_),
          promote(promote_),
          castle(castle_) {}

    void setCheck() { check = true; }

    // 1 when this score is greater, -1 when smaller, 0 when equal or either is NaN.
    int compareTo(const Move& other) const {
        if (score > other.score) return 1;
        if (score < other.score) return -1;
        return 0;
    }

    // Readable text for thinking lines: "Ng1 - f3", " e5 x d4", "0-0".
    std::string toString() const;

    // Coordinate text of the move ("e2e4", "e7e8q", castling as the king's move e1g1),
    // the form perft output and UCI peers use.
    std::string toCoordinates() const;
};

// File text of a board column: "a".."h" for columns 2..9, empty otherwise.
std::string fileText(int col);
