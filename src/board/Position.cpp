// Positions from text: FEN set-up, move lists and the coordinate text of a move.

#include "board/Position.h"

#include "core/Numbers.h"
#include "core/Piece.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

// Builds a position on a Chessboard from text and plays any listed moves on it. setUpPosition
// splits the text into words, sends a FEN's fields to setUpFen or resets the board for "startpos",
// then resolves each move word with findMove and makes it. setUpFen checks the fields before it
// calls setUp, but tests for an illegal check only afterwards, since that needs the board's threat
// counts. findMove compares exact coordinate text against the current legal moves, so each move
// must be made before the next is looked up.
Move* findMove(Chessboard& cb, const std::string& text) {
    for (Move* m : cb.legalMoves())
        if (m->toCoordinates() == text) return m;
    // Castling may also be written as the king's move (it is: e1g1), nothing else.
    return nullptr;
}

namespace {

// A FEN's full-move number: decimal digits, at least 1, of any length. The
// board stores the same made-up history for every large number, so one past
// the largest int is taken as the largest int.
bool readFullMove(const std::string& text, int& fullmove) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Leading zeros are cut before parsing, so "0012" reads as 12 and "000" is refused as zero.
    // Only digits remain, so a parseInt failure is taken as a number too large for int.
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return false;  // zero
    if (!parseInt(text.substr(first), fullmove)) fullmove = std::numeric_limits<int>::max();
    return true;
}

bool setUpFen(Chessboard& cb, const std::vector<std::string>& f, std::string& error) {
    if (f.size() < 2 || f.size() > 6) {
        error = "a FEN has 2 to 6 fields";
        return false;
    }
    char16_t squares[64];
    int rank = 0, file = 0, kings[2] = {0, 0};  // rank 0 is the eighth
    for (const char c : f[0]) {
        if (c == '/') {
            // A slash is accepted only after exactly eight files, and at most seven times, which
            // keeps `rank` inside the array.
            if (file != 8 || ++rank > 7) {
                error = "bad piece placement in FEN";
                return false;
            }
            file = 0;
            continue;
        }
        if (c >= '1' && c <= '8') {
            // Checked before writing: "pp7" would reach file 2 + 7 = 9 and spill into the next
            // rank.
            if (file + (c - '0') > 8) {
                error = "bad piece placement in FEN";
                return false;
            }
            for (int n = 0; n < c - '0'; n++) squares[rank * 8 + file++] = EMPTY;
            continue;
        }
        const Piece piece = pieceFromFen(c);
        if (!isPiece(piece) || file >= 8) {
            error = "bad piece placement in FEN";
            return false;
        }
        if (kindOf(piece) == PieceKind::PAWN && (rank == 0 || rank == 7)) {
            error = "pawn on the first or last rank";
            return false;
        }
        if (kindOf(piece) == PieceKind::KING) kings[isWhite(piece) ? 0 : 1]++;
        squares[rank * 8 + file++] = piece;
    }
    // Passing this means all 64 entries of `squares` have been written; the array starts
    // uninitialised, so nothing may read it earlier.
    if (rank != 7 || file != 8) {
        error = "bad piece placement in FEN";
        return false;
    }
    int pieces[2] = {0, 0};  // White, Black
    for (const char16_t sq : squares)
        if (!isEmpty(sq)) pieces[isWhite(sq) ? 0 : 1]++;
    if (pieces[0] > 16 || pieces[1] > 16) {
        error = "more than 16 pieces of one side";
        return false;
    }
    if (kings[0] != 1 || kings[1] != 1) {
        error = "each side needs exactly one king";
        return false;
    }
    if (f[1] != "w" && f[1] != "b") {
        error = "side to move must be w or b";
        return false;
    }
    const bool white = f[1] == "w";
    // Maps board coordinates (2 to 9, row 2 being the first rank) to the FEN order that starts at
    // a8. For e1, at(2, 6) reads index 7 * 8 + 4 = 60.
    auto at = [&](int row, int col) { return squares[(9 - row) * 8 + (col - 2)]; };
    bool ws = false, wl = false, bs = false, bl = false;
    const std::string castling = f.size() > 2 ? f[2] : "-";
    if (castling != "-")
        for (char c : castling) switch (c) {
                case 'K': ws = true; break;
                case 'Q': wl = true; break;
                case 'k': bs = true; break;
                case 'q': bl = true; break;
                default: error = "bad castling field in FEN"; return false;
            }
    // Rights whose king or rook is not home cannot be used; drop them.
    ws = ws && at(2, 6) == WHITE_KING && at(2, 9) == WHITE_ROOK;
    wl = wl && at(2, 6) == WHITE_KING && at(2, 2) == WHITE_ROOK;
    bs = bs && at(9, 6) == BLACK_KING && at(9, 9) == BLACK_ROOK;
    bl = bl && at(9, 6) == BLACK_KING && at(9, 2) == BLACK_ROOK;
    int quiet = 0, fullmove = 1;
    if (f.size() > 4 && (!parseInt(f[4], quiet) || quiet < 0)) {
        error = "bad halfmove clock in FEN";
        return false;
    }
    if (f.size() > 5 && !readFullMove(f[5], fullmove)) {
        error = "bad fullmove number in FEN";
        return false;
    }
    Move* last = nullptr;
    const std::string ep = f.size() > 3 ? f[3] : "-";
    if (ep != "-") {
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] != (white ? '6' : '3')) {
            error = "bad en-passant square in FEN";
            return false;
        }
        // The double advance that allows the capture is the move before this position.
        const int col = ep[0] - 'a' + 2;
        // With White to move and "e6", the black pawn must stand on e5 (row 6), with e6 and e7
        // (rows 7 and 8) empty behind it. With Black to move the rows are 5, 4 and 3.
        const int to = white ? 6 : 5;
        // The pawn that just advanced is the other side's.
        const Piece pawn = white ? BLACK_PAWN : WHITE_PAWN;
        if (at(to, col) != pawn || !isEmpty(at(white ? 7 : 4, col)) || !isEmpty(at(white ? 8 : 3, col))) {
            error = "en-passant square without a pawn that just advanced two squares";
            return false;
        }
        last = cb.moveTable().getPawnMove(white ? 8 : 3, col, to, col, pawn, EMPTY, EMPTY);
        // The move just before this position was a pawn advance, which resets the halfmove clock,
        // so a positive count from the text is overridden.
        if (quiet > 0) quiet = 0;
    }
    cb.setUp(squares, white, ws, wl, bs, bl, fullmove, last, quiet);
    // The side that just moved may not be in check.
    if (white ? cb.whiteThreats()[cb.blackKingRow()][cb.blackKingCol()] > 0
              : cb.blackThreats()[cb.whiteKingRow()][cb.whiteKingCol()] > 0) {
        // The board has already been replaced by setUp at this point, so a caller that gets false
        // must not go on using it as the old position.
        error = "the side not to move is in check";
        return false;
    }
    return true;
}

}  // namespace

bool setUpPosition(Chessboard& cb, const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) {
        error = "empty position";
        return false;
    }
    size_t next;
    if (words[0] == "startpos") {
        cb.reset();
        next = 1;
    } else {
        // Everything before "moves" counts as FEN fields. If "moves" comes first, n is 0 and
        // setUpFen refuses the empty list.
        size_t n = 0;
        while (n < words.size() && words[n] != "moves") n++;
        if (!setUpFen(cb, std::vector<std::string>(words.begin(), words.begin() + n), error)) return false;
        next = n;
    }
    if (next < words.size()) {
        // Can fail only after "startpos", as in "startpos e2e4"; after a FEN, `next` is either the
        // end or the word "moves" itself.
        if (words[next] != "moves") {
            error = "expected \"moves\" after the position, got \"" + words[next] + "\"";
            return false;
        }
        for (size_t i = next + 1; i < words.size(); i++) {
            Move* m = findMove(cb, words[i]);
            if (!m) {
                // Moves before the illegal one have been made and are not taken back.
                error = "illegal move " + words[i];
                return false;
            }
            cb.doMove(m);
        }
    }
    return true;
}
