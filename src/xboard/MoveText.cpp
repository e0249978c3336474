// WBZorv: the protocol text of moves in both directions. Declared in xboard/WBZorv.h.

#include <iostream>

#include "xboard/WBZorv.h"

#include "board/Notation.h"
#include "core/Piece.h"

namespace {

// Whether the fifth character of a move's text fits a legal move with the
// same squares: a promotion's letter in either case, or for a move that does
// not promote a blank (so "e2e4 " is e2e4; an en-passant capture fits neither).
bool promotionFits(const Move& m, char c) {
    if (m.promote) return kindOf(pieceFromFen(c)) == kindOf(m.promotion);
    return c == ' ' && m.promotion == NO_PROMOTION;
}

// A rank digit as a row, or -1 when the character is not a digit.
int rowOfDigit(char c) { return c >= '0' && c <= '9' ? rowOf(c - '0') : -1; }

}  // namespace

std::string WBZorv::toWBMove(const Move& m) {
    if (m.castle) return m.dcol == colOf('c') ? "O-O-O" : "O-O";
    std::string s = fileText(m.ocol) + std::to_string(m.orow - 1) + fileText(m.dcol) + std::to_string(m.drow - 1);
    if (m.promote) s += coordinateLetter(kindOf(m.promotion));
    return s;
}

int WBZorv::fileInt(char c) {
    if (c >= 'a' && c <= 'h') return colOf(c);
    // Not a move: say so, and let the caller treat the line as an unknown one.
    writeLine("Error in fileInt! command: " + cmd);
    return -1;
}

bool WBZorv::parse_move(const std::string& s) {
    // Castling as the engine writes it (O-O, O-O-O; zeros too, a check sign allowed).
    std::string castling = s;
    while (!castling.empty() && (castling.back() == '+' || castling.back() == '#')) castling.pop_back();
    for (char& c : castling)
        if (c == '0') c = 'O';
    if (castling == "O-O" || castling == "O-O-O") {
        writeLine(s);
        const int dcol = castling == "O-O" ? colOf('g') : colOf('c');
        for (Move* m : engine.legalMoves())
            if (m->castle && m->dcol == dcol) {
                engine.play(m);
                return true;
            }
        return false;
    }
    if (s.size() < 4) return false;
    writeLine(s);
    const int ocol = fileInt(s[0]);
    if (ocol < 0) return false;
    const int orow = rowOfDigit(s[1]);
    if (orow < 0) {
        writeLine("could not parse move: " + s);
        return false;
    }
    const int dcol = fileInt(s[2]);
    if (dcol < 0) return false;
    const int drow = rowOfDigit(s[3]);
    if (drow < 0) {
        writeLine("could not parse move: " + s);
        return false;
    }
    // No fifth character, or a '.', leaves the promotion open.
    const bool anyPromotion = s.size() != 5 || s[4] == '.';
    for (Move* m : engine.legalMoves()) {
        if (m->orow != orow || m->ocol != ocol || m->drow != drow || m->dcol != dcol) continue;
        if (!anyPromotion && !promotionFits(*m, s[4])) continue;
        engine.play(m);
        return true;
    }
    return false;
}

bool WBZorv::hasMoveForm(const std::string& line) {
    std::string canonical, reason;
    if (canonicalMoveText(line, canonical, reason)) return true;
    const auto coordinate = [&](size_t i) {
        return i % 2 == 0 ? line[i] >= 'a' && line[i] <= 'h' : line[i] >= '1' && line[i] <= '8';
    };
    if (line.size() >= 4 && coordinate(0) && coordinate(1) && coordinate(2) && coordinate(3)) return true;
    return line.rfind("O-O", 0) == 0 || line.rfind("0-0", 0) == 0;
}

bool WBZorv::playMoveText(const std::string& s) {
    writeLine(s);
    followGame();
    std::string reason;
    const Move* named = sanBoardInStep ? readMoveText(*sanBoard, s, reason) : nullptr;
    Move* m = named ? engine.findMove(named->toCoordinates()) : nullptr;
    if (!m) {
        writeLine(reason.empty() ? "Illegal move: " + s : "Illegal move (" + reason + "): " + s);
        return false;
    }
    engine.play(m);
    return true;
}
