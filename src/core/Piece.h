#pragma once
// Pieces as the board and the moves hold them: one letter per square, its
// colour and kind, and the FEN letters it is read from and written as.
//
// A piece is a char16_t letter, lower case for White and upper case for Black
// (the reverse of FEN). An empty square holds '.', the border around the
// board '+'. Move tables, book files and keys store these very values, so
// they never change; code names them through the constants below.

using Piece = char16_t;

constexpr Piece EMPTY = u'.';
constexpr Piece BORDER = u'+';
// A move's promotion when it does not promote (an en-passant capture holds EMPTY there).
constexpr Piece NO_PROMOTION = u' ';

constexpr Piece WHITE_PAWN = u'p', WHITE_KNIGHT = u'n', WHITE_BISHOP = u'b';
constexpr Piece WHITE_ROOK = u'r', WHITE_QUEEN = u'q', WHITE_KING = u'k';
constexpr Piece BLACK_PAWN = u'P', BLACK_KNIGHT = u'N', BLACK_BISHOP = u'B';
constexpr Piece BLACK_ROOK = u'R', BLACK_QUEEN = u'Q', BLACK_KING = u'K';

enum class PieceKind { NONE, PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING };
enum class Colour { WHITE, BLACK };

// The colour tests read the case alone, as the board's own tests do: every
// letter above 'a' counts as White, every one between '.' and 'a' as Black;
// the empty square and the border are neither.
constexpr bool isWhite(Piece p) { return p > u'a'; }
constexpr bool isBlack(Piece p) { return p > EMPTY && p < u'a'; }
constexpr bool isEmpty(Piece p) { return p == EMPTY; }

// The kind of a piece of either colour; NONE for anything that is no piece.
constexpr PieceKind kindOf(Piece p) {
    switch (p) {
        case WHITE_PAWN:
        case BLACK_PAWN: return PieceKind::PAWN;
        case WHITE_KNIGHT:
        case BLACK_KNIGHT: return PieceKind::KNIGHT;
        case WHITE_BISHOP:
        case BLACK_BISHOP: return PieceKind::BISHOP;
        case WHITE_ROOK:
        case BLACK_ROOK: return PieceKind::ROOK;
        case WHITE_QUEEN:
        case BLACK_QUEEN: return PieceKind::QUEEN;
        case WHITE_KING:
        case BLACK_KING: return PieceKind::KING;
        default: return PieceKind::NONE;
    }
}

// One of the twelve pieces, as opposed to an empty square, the border or any other letter.
constexpr bool isPiece(Piece p) { return kindOf(p) != PieceKind::NONE; }

// The piece of a kind and colour; EMPTY for the kind NONE.
constexpr Piece pieceOf(PieceKind kind, Colour colour) {
    const bool white = colour == Colour::WHITE;
    switch (kind) {
        case PieceKind::PAWN: return white ? WHITE_PAWN : BLACK_PAWN;
        case PieceKind::KNIGHT: return white ? WHITE_KNIGHT : BLACK_KNIGHT;
        case PieceKind::BISHOP: return white ? WHITE_BISHOP : BLACK_BISHOP;
        case PieceKind::ROOK: return white ? WHITE_ROOK : BLACK_ROOK;
        case PieceKind::QUEEN: return white ? WHITE_QUEEN : BLACK_QUEEN;
        case PieceKind::KING: return white ? WHITE_KING : BLACK_KING;
        case PieceKind::NONE: break;
    }
    return EMPTY;
}

// A piece's material value in pawns, either colour: pawn 1, knight 3, bishop
// 3, rook 5, queen 9; a king and anything that is no piece 0. The board's
// material sums, the evaluation and the move ordering all count with it.
constexpr int pieceValue(Piece p) {
    switch (kindOf(p)) {
        case PieceKind::PAWN: return 1;
        case PieceKind::KNIGHT:
        case PieceKind::BISHOP: return 3;
        case PieceKind::ROOK: return 5;
        case PieceKind::QUEEN: return 9;
        case PieceKind::KING:
        case PieceKind::NONE: break;
    }
    return 0;
}

// The kinds a pawn may become.
constexpr bool canPromoteTo(PieceKind kind) {
    return kind == PieceKind::QUEEN || kind == PieceKind::ROOK || kind == PieceKind::BISHOP ||
           kind == PieceKind::KNIGHT;
}

// White's letters are the lower-case ones; blackOf gives the same kind in
// Black's letter and leaves anything else as it is. Range tests, so that the
// generator and the move ordering read a piece's case and kind in a comparison.
constexpr bool isLowerCase(Piece p) { return p >= u'a' && p <= u'z'; }
constexpr Piece blackOf(Piece p) { return isLowerCase(p) ? static_cast<Piece>(p - (u'a' - u'A')) : p; }

// ---- text ----
// The board's letters and FEN's are the same letters in the other case.
constexpr int CASE_SHIFT = u'a' - u'A';

// The FEN letter of a piece (upper case for White); '\0' for anything else.
constexpr char fenLetter(Piece p) {
    if (!isPiece(p)) return '\0';
    return static_cast<char>(isWhite(p) ? p - CASE_SHIFT : p + CASE_SHIFT);
}

// The piece a FEN letter stands for; EMPTY for a character that names none.
constexpr Piece pieceFromFen(char c) {
    Piece p = EMPTY;
    if (c >= 'a' && c <= 'z') p = static_cast<Piece>(c - CASE_SHIFT);
    if (c >= 'A' && c <= 'Z') p = static_cast<Piece>(c + CASE_SHIFT);
    return isPiece(p) ? p : EMPTY;
}

// A kind's letter in move text: upper case as SAN writes pieces, lower case as
// coordinate moves write promotions; '\0' for NONE.
constexpr char sanLetter(PieceKind kind) { return fenLetter(pieceOf(kind, Colour::WHITE)); }
constexpr char coordinateLetter(PieceKind kind) { return fenLetter(pieceOf(kind, Colour::BLACK)); }

static_assert(pieceOf(kindOf(BLACK_ROOK), Colour::WHITE) == WHITE_ROOK);
static_assert(blackOf(WHITE_QUEEN) == BLACK_QUEEN && blackOf(BLACK_PAWN) == BLACK_PAWN && blackOf(EMPTY) == EMPTY);
static_assert(fenLetter(WHITE_KNIGHT) == 'N' && pieceFromFen('n') == BLACK_KNIGHT);
static_assert(!isWhite(EMPTY) && !isBlack(EMPTY) && !isWhite(BORDER) && !isBlack(BORDER));
// A side's material at the start: eight pawns, two knights, bishops and rooks, a queen.
static_assert(8 * pieceValue(WHITE_PAWN) +
                  2 * (pieceValue(WHITE_KNIGHT) + pieceValue(WHITE_BISHOP) + pieceValue(WHITE_ROOK)) +
                  pieceValue(WHITE_QUEEN) ==
              39);
