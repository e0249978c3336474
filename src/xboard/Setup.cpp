// WBZorv: positions from the user interface ("setboard", the "edit" mode) and
// "remove". Declared in xboard/WBZorv.h.

#include "xboard/WBZorv.h"

#include "core/Piece.h"

namespace {

// The square index (rank 8 first) of a square name such as e4, or -1.
int squareOf(const std::string& s, size_t at) {
    if (s.size() != at + 2) return -1;
    const char f = s[at], r = s[at + 1];
    if (f < 'a' || f > 'h' || r < '1' || r > '8') return -1;
    return ('8' - r) * 8 + (f - 'a');
}

}  // namespace

void WBZorv::squaresOf(const Chessboard& board, char16_t squares[64]) {
    for (int rank = 0; rank < 8; rank++)
        for (int file = 0; file < 8; file++) squares[rank * 8 + file] = board.at(LAST - rank, FIRST + file);
}

std::string WBZorv::placementOf(const char16_t squares[64]) {
    std::string fen;
    for (int rank = 0; rank < 8; rank++) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const char16_t c = squares[rank * 8 + file];
            if (isEmpty(c)) {
                empty++;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += fenLetter(c);
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank < 7) fen += '/';
    }
    return fen;
}

std::string WBZorv::fenOf(const char16_t squares[64], bool whiteToMove, int64_t fullmove) {
    // Castling wherever king and rook stand at home: the position set-up
    // drops the rights whose pieces are elsewhere.
    std::string fen = placementOf(squares);
    fen += whiteToMove ? " w KQkq - 0 " : " b KQkq - 0 ";
    fen += std::to_string(fullmove < 1 ? 1 : fullmove);
    return fen;
}

namespace {

std::string joinWords(const std::vector<std::string>& w) {
    std::string s;
    for (const std::string& x : w) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

void WBZorv::setBoard(const std::string& fenText) {
    const std::vector<std::string> w = words(fenText);
    std::string why;
    bool ok = false;
    // A FEN and nothing else: no start-position word, no move list.
    if (w.empty() || w[0] == "startpos") {
        why = "no FEN";
    } else {
        bool moveList = false;
        for (const std::string& x : w) moveList = moveList || x == "moves";
        if (moveList)
            why = "a FEN has no move list";
        else
            ok = engine.setPosition(fenText, why);
    }
    if (!ok) {
        // After protover 2 the message names the position (PyChess sends an
        // empty board to end an analysis and hides the answer that names it).
        writeLine(protocol2() ? "tellusererror Illegal position: " + joinWords(w) : "tellusererror Illegal position");
        error("illegal position", cmd + (why.empty() ? "" : " (" + why + ")"));
        return;
    }
    // A game from this position: nothing of the old one counts any more.
    clearEvals();
    engineColour = COLOUR_UNKNOWN;
}

void WBZorv::removeTwo() {
    // Both plies or neither: a game of one move keeps it.
    Move* last = cb.lastMove();
    if (!last || !engine.takeBack()) {
        error("no moves to take back", cmd);
        return;
    }
    if (!engine.takeBack()) {
        engine.play(last);
        error("no moves to take back", cmd);
    }
}

void WBZorv::startEdit() {
    editing = true;
    editWhite = true;
    squaresOf(cb, editSquares);
}

void WBZorv::editCommand(const std::string& line) {
    if (line == "c") {
        editWhite = !editWhite;
    } else if (line == "#") {
        for (char16_t& sq : editSquares) sq = EMPTY;
    } else if (line == ".") {
        editing = false;
        const std::string fen = fenOf(editSquares, cb.whiteToMove(), (cb.positionNumber() + 1) / 2);
        std::string why;
        if (!engine.setPosition(fen, why)) {
            writeLine("tellusererror Illegal position");
            error("illegal position", fen + " (" + why + ")");
            return;
        }
        clearEvals();
        engineColour = COLOUR_UNKNOWN;
        analysisDue = true;
    } else if (line.size() == 3 && (line[0] == 'x' || line[0] == 'X') && squareOf(line, 1) >= 0) {
        editSquares[squareOf(line, 1)] = EMPTY;
    } else if (line.size() == 3 && isPiece(pieceFromFen(line[0])) && squareOf(line, 1) >= 0) {
        // The letter names the kind in either case; the colour is the edit mode's.
        editSquares[squareOf(line, 1)] = pieceOf(kindOf(pieceFromFen(line[0])),
                                                 editWhite ? Colour::WHITE : Colour::BLACK);
    } else {
        error("unknown edit command", line);
    }
}
