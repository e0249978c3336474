// Move: its readable text ("Ng1 - f3") and its coordinates ("e2e4"). Declared in core/Move.h.

#include "core/Move.h"

#include <cctype>

#include "core/Piece.h"

// Both move texts turn board columns and rows, which start at 2, into files and ranks: column 6,
// row 5 gives "e4".
std::string fileText(int col) {
    if (col < 2 || col > 9) return "";
    return std::string(1, static_cast<char>('a' + col - 2));
}

std::string Move::toString() const {
    // Column 4 is file c, where the king lands when castling queenside.
    if (castle) return dcol == 4 ? "0-0-0" : "0-0";
    std::string s;
    if (kindOf(piece) == PieceKind::PAWN)
        s += ' ';
    else
        s += static_cast<char>(std::toupper(static_cast<unsigned char>(piece)));
    s += fileText(ocol) + std::to_string(orow - 1);
    s += !isEmpty(capture) ? " x " : " - ";
    s += fileText(dcol) + std::to_string(drow - 1);
    return s;
}

std::string Move::toCoordinates() const {
    std::string s = fileText(ocol) + std::to_string(orow - 1) + fileText(dcol) + std::to_string(drow - 1);
    // Black's piece letters are upper case, so lowering gives both colours the same suffix.
    if (promote) s += static_cast<char>(std::tolower(static_cast<unsigned char>(promotion)));
    return s;
}
