// The piece names against the letters the board, the move tables and the book
// files hold: every piece's kind, colour and FEN letter, and nothing else
// taken for a piece.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/Piece.h"

namespace {

struct PieceCase {
    Piece named;     // the constant
    char16_t board;  // the letter on the board: lower case White
    PieceKind kind;
    Colour colour;
};

const PieceCase PIECES[] = {
    {WHITE_PAWN, u'p', PieceKind::PAWN, Colour::WHITE},     {WHITE_KNIGHT, u'n', PieceKind::KNIGHT, Colour::WHITE},
    {WHITE_BISHOP, u'b', PieceKind::BISHOP, Colour::WHITE}, {WHITE_ROOK, u'r', PieceKind::ROOK, Colour::WHITE},
    {WHITE_QUEEN, u'q', PieceKind::QUEEN, Colour::WHITE},   {WHITE_KING, u'k', PieceKind::KING, Colour::WHITE},
    {BLACK_PAWN, u'P', PieceKind::PAWN, Colour::BLACK},     {BLACK_KNIGHT, u'N', PieceKind::KNIGHT, Colour::BLACK},
    {BLACK_BISHOP, u'B', PieceKind::BISHOP, Colour::BLACK}, {BLACK_ROOK, u'R', PieceKind::ROOK, Colour::BLACK},
    {BLACK_QUEEN, u'Q', PieceKind::QUEEN, Colour::BLACK},   {BLACK_KING, u'K', PieceKind::KING, Colour::BLACK},
};

// The board's twelve letters, spelled out.
bool isBoardPieceLetter(char32_t c) {
    return c > 0 && c < 128 && std::string("pnbrqkPNBRQK").find(static_cast<char>(c)) != std::string::npos;
}

TEST(Piece, EachPieceKindColourAndFenLetter) {
    for (const PieceCase& c : PIECES) {
        const char letter = static_cast<char>(c.board);
        const bool white = c.colour == Colour::WHITE;
        // FEN writes the board's letter in the other case.
        const char fen = static_cast<char>(white ? std::toupper(letter) : std::tolower(letter));
        EXPECT_EQ(c.named, c.board) << letter;
        EXPECT_EQ(kindOf(c.named), c.kind) << letter;
        EXPECT_EQ(isWhite(c.named), white) << letter;
        EXPECT_EQ(isBlack(c.named), !white) << letter;
        EXPECT_FALSE(isEmpty(c.named)) << letter;
        EXPECT_TRUE(isPiece(c.named)) << letter;
        EXPECT_EQ(pieceOf(c.kind, c.colour), c.named) << letter;
        // The generator's range tests: White's letters are the lower-case ones,
        // and blackOf keeps the kind.
        EXPECT_EQ(isLowerCase(c.named), white) << letter;
        EXPECT_EQ(blackOf(c.named), pieceOf(c.kind, Colour::BLACK)) << letter;
        EXPECT_EQ(fenLetter(c.named), fen) << letter;
        EXPECT_EQ(pieceFromFen(fen), c.named) << letter;
        EXPECT_EQ(pieceFromFen(fenLetter(c.named)), c.named) << letter;
        // Move text names the kind: upper case in SAN, lower case for a promotion.
        EXPECT_EQ(sanLetter(c.kind), std::toupper(letter)) << letter;
        EXPECT_EQ(coordinateLetter(c.kind), std::tolower(letter)) << letter;
    }
}

TEST(Piece, EmptyBorderAndOtherLettersAreNoPieces) {
    EXPECT_EQ(EMPTY, u'.');
    EXPECT_EQ(BORDER, u'+');
    EXPECT_EQ(NO_PROMOTION, u' ');
    EXPECT_TRUE(isEmpty(EMPTY));
    for (const Piece p : {EMPTY, BORDER, NO_PROMOTION}) {
        EXPECT_FALSE(isWhite(p)) << char(p);
        EXPECT_FALSE(isBlack(p)) << char(p);
        EXPECT_EQ(kindOf(p), PieceKind::NONE) << char(p);
        EXPECT_EQ(fenLetter(p), '\0') << char(p);
        EXPECT_FALSE(isLowerCase(p)) << char(p);
        EXPECT_EQ(blackOf(p), p) << char(p);
    }
    EXPECT_EQ(pieceOf(PieceKind::NONE, Colour::WHITE), EMPTY);
    EXPECT_EQ(pieceOf(PieceKind::NONE, Colour::BLACK), EMPTY);
    EXPECT_EQ(sanLetter(PieceKind::NONE), '\0');
    // Exactly the twelve letters are pieces, among all char16_t values, and no
    // value is of both colours.
    for (char32_t c = 0; c <= 0xFFFF; c++) {
        const Piece p = static_cast<Piece>(c);
        ASSERT_EQ(isPiece(p), isBoardPieceLetter(c)) << int(c);
        ASSERT_EQ(kindOf(p) != PieceKind::NONE, isBoardPieceLetter(c)) << int(c);
        ASSERT_FALSE(isWhite(p) && isBlack(p)) << int(c);
    }
    // Every character FEN does not use for a piece reads as no piece.
    for (int c = -128; c < 128; c++) {
        const char ch = static_cast<char>(c);
        EXPECT_EQ(isPiece(pieceFromFen(ch)), isBoardPieceLetter(static_cast<unsigned char>(ch))) << c;
        if (!isPiece(pieceFromFen(ch))) {
            EXPECT_EQ(pieceFromFen(ch), EMPTY) << c;
        }
    }
}

TEST(Piece, PromotionKinds) {
    const PieceKind kinds[] = {PieceKind::NONE, PieceKind::PAWN,  PieceKind::KNIGHT, PieceKind::BISHOP,
                               PieceKind::ROOK, PieceKind::QUEEN, PieceKind::KING};
    for (const PieceKind k : kinds) {
        const char letter = sanLetter(k);
        EXPECT_EQ(canPromoteTo(k), letter != '\0' && std::string("QRBN").find(letter) != std::string::npos) << letter;
    }
}

}  // namespace
