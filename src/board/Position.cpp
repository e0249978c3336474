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
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return false;  // zero
    if (!parseInt(text.substr(first), fullmove)) fullmove = std::numeric_limits<int>::max();
    return true;
}

// A FEN's fields read one by one; each step gives null or the reason the
// text is refused, in the order the fields stand.
struct FenReading {
    char16_t squares[64];  // rank 8 to rank 1, files a to h
    bool white = true;
    bool ws = false, wl = false, bs = false, bl = false;
    int quiet = 0, fullmove = 1;
    Move* last = nullptr;  // the double advance an en-passant square names

    Piece at(int row, int col) const { return squares[(9 - row) * 8 + (col - 2)]; }

    const char* placement(const std::string& field) {
        const char* const bad = "bad piece placement in FEN";
        int rank = 0, file = 0, kings[2] = {0, 0};  // rank 0 is the eighth
        for (const char c : field) {
            if (c == '/') {
                if (file != 8 || ++rank > 7) return bad;
                file = 0;
                continue;
            }
            if (c >= '1' && c <= '8') {
                if (file + (c - '0') > 8) return bad;
                for (int n = 0; n < c - '0'; n++) squares[rank * 8 + file++] = EMPTY;
                continue;
            }
            const Piece piece = pieceFromFen(c);
            if (!isPiece(piece) || file >= 8) return bad;
            if (kindOf(piece) == PieceKind::PAWN && (rank == 0 || rank == 7)) return "pawn on the first or last rank";
            if (kindOf(piece) == PieceKind::KING) kings[isWhite(piece) ? 0 : 1]++;
            squares[rank * 8 + file++] = piece;
        }
        if (rank != 7 || file != 8) return bad;
        int pieces[2] = {0, 0};  // White, Black
        for (const char16_t sq : squares)
            if (!isEmpty(sq)) pieces[isWhite(sq) ? 0 : 1]++;
        if (pieces[0] > 16 || pieces[1] > 16) return "more than 16 pieces of one side";
        if (kings[0] != 1 || kings[1] != 1) return "each side needs exactly one king";
        return nullptr;
    }

    const char* castling(const std::string& field) {
        if (field != "-")
            for (char c : field) switch (c) {
                    case 'K': ws = true; break;
                    case 'Q': wl = true; break;
                    case 'k': bs = true; break;
                    case 'q': bl = true; break;
                    default: return "bad castling field in FEN";
                }
        // Rights whose king or rook is not home cannot be used; drop them.
        ws = ws && at(2, 6) == WHITE_KING && at(2, 9) == WHITE_ROOK;
        wl = wl && at(2, 6) == WHITE_KING && at(2, 2) == WHITE_ROOK;
        bs = bs && at(9, 6) == BLACK_KING && at(9, 9) == BLACK_ROOK;
        bl = bl && at(9, 6) == BLACK_KING && at(9, 2) == BLACK_ROOK;
        return nullptr;
    }

    const char* enPassant(const Chessboard& cb, const std::string& field) {
        if (field == "-") return nullptr;
        if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] != (white ? '6' : '3'))
            return "bad en-passant square in FEN";
        // The double advance that allows the capture is the move before this
        // position, by the other side's pawn.
        const int col = field[0] - 'a' + 2;
        const int to = white ? 6 : 5;
        const Piece pawn = white ? BLACK_PAWN : WHITE_PAWN;
        if (at(to, col) != pawn || !isEmpty(at(white ? 7 : 4, col)) || !isEmpty(at(white ? 8 : 3, col)))
            return "en-passant square without a pawn that just advanced two squares";
        last = cb.moveTable().getPawnMove(white ? 8 : 3, col, to, col, pawn, EMPTY, EMPTY);
        if (quiet > 0) quiet = 0;
        return nullptr;
    }
};

const char* setUpFen(Chessboard& cb, const std::vector<std::string>& f) {
    if (f.size() < 2 || f.size() > 6) return "a FEN has 2 to 6 fields";
    FenReading r;
    if (const char* why = r.placement(f[0])) return why;
    if (f[1] != "w" && f[1] != "b") return "side to move must be w or b";
    r.white = f[1] == "w";
    if (const char* why = r.castling(f.size() > 2 ? f[2] : "-")) return why;
    if (f.size() > 4 && (!parseInt(f[4], r.quiet) || r.quiet < 0)) return "bad halfmove clock in FEN";
    if (f.size() > 5 && !readFullMove(f[5], r.fullmove)) return "bad fullmove number in FEN";
    if (const char* why = r.enPassant(cb, f.size() > 3 ? f[3] : "-")) return why;
    cb.setUp(r.squares, r.white, r.ws, r.wl, r.bs, r.bl, r.fullmove, r.last, r.quiet);
    // The side that just moved may not be in check.
    if (r.white ? cb.whiteThreats()[cb.blackKingRow()][cb.blackKingCol()] > 0
                : cb.blackThreats()[cb.whiteKingRow()][cb.whiteKingCol()] > 0)
        return "the side not to move is in check";
    return nullptr;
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
        size_t n = 0;
        while (n < words.size() && words[n] != "moves") n++;
        if (const char* why = setUpFen(cb, std::vector<std::string>(words.begin(), words.begin() + n))) {
            error = why;
            return false;
        }
        next = n;
    }
    if (next < words.size()) {
        if (words[next] != "moves") {
            error = "expected \"moves\" after the position, got \"" + words[next] + "\"";
            return false;
        }
        for (size_t i = next + 1; i < words.size(); i++) {
            Move* m = findMove(cb, words[i]);
            if (!m) {
                error = "illegal move " + words[i];
                return false;
            }
            cb.doMove(m);
        }
    }
    return true;
}
