// Move notation on a board: coordinate input in its written forms, SAN output.
// Declared in board/Notation.h.

#include "board/Notation.h"

#include "core/Piece.h"

namespace {

// Turns typed coordinate moves into one of the board's own legal moves, and legal moves into SAN
// words. Input passes through canonicalMoveText, which looks at the text alone, and readMoveText
// then searches cb's legal moves for the result. For output, generatedMove first finds the board's
// counterpart of the given move and sanOf builds the word from it. Board rows and columns run from
// 2 to 9, so a1 is row 2, column 2.
bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string squareText(int row, int col) { return fileText(col) + std::to_string(row - 1); }

// The same move of the position: the object itself, or the generated move
// with its squares, kind and promotion (a book move is an object of its own).
bool sameMove(const Move* legal, const Move& m) {
    if (legal == &m) return true;
    return legal->orow == m.orow && legal->ocol == m.ocol && legal->drow == m.drow && legal->dcol == m.dcol &&
           legal->castle == m.castle && legal->promote == m.promote &&
           (!m.promote || kindOf(legal->promotion) == kindOf(m.promotion));
}

// Identity is tried over the whole list before squares are compared. The result always comes from
// `legal`, so doMove gets the board's own move object.
Move* generatedMove(const std::vector<Move*>& legal, const Move& m) {
    for (Move* l : legal)
        if (l == &m) return l;
    for (Move* l : legal)
        if (sameMove(l, m)) return l;
    return nullptr;
}

// SAN of a legal move `m` of cb, `legal` being cb's legal moves.
std::string sanOf(Chessboard& cb, Move* m, const std::vector<Move*>& legal) {
    std::string s;
    if (m->castle) {
        s = m->dcol == 4 ? "O-O-O" : "O-O";
    } else {
        const bool pawn = kindOf(m->piece) == PieceKind::PAWN;
        const bool takes = !isEmpty(m->capture);
        if (pawn) {
            if (takes) s += fileText(m->ocol);
        } else {
            s += sanLetter(kindOf(m->piece));
            bool rival = false, sameFile = false, sameRank = false;
            for (const Move* o : legal) {
                if (o->piece != m->piece || o->castle || o->drow != m->drow || o->dcol != m->dcol) continue;
                // `m` itself is in the list and must not count as its own rival.
                if (o->orow == m->orow && o->ocol == m->ocol) continue;
                rival = true;
                sameFile = sameFile || o->ocol == m->ocol;
                sameRank = sameRank || o->orow == m->orow;
            }
            // Knights on b1 and f3 bound for d2 share neither file nor rank, so the file alone is
            // added: Nbd2. Rooks on e1 and e5 bound for e2 share only the file: R1e2. A queen on
            // h4 with rivals on h1 and e4 shares both: Qh4e1.
            if (rival && (!sameFile || sameRank)) s += fileText(m->ocol);
            if (rival && sameFile) s += std::to_string(m->orow - 1);
        }
        if (takes) s += 'x';
        s += squareText(m->drow, m->dcol);
        if (m->promote) {
            s += '=';
            s += sanLetter(kindOf(m->promotion));
        }
    }
    // Once the move is made the opponent is to move, so isCheck and legalMoves describe the side
    // that must answer. Without check no mark is added, stalemate included.
    cb.doMove(m);
    if (cb.isCheck()) s += cb.legalMoves().empty() ? '#' : '+';
    cb.undoMove();
    return s;
}

template <class MovePtr>
std::vector<std::string> variation(Chessboard& cb, const std::vector<MovePtr>& moves) {
    std::vector<std::string> words;
    int made = 0;
    for (const MovePtr p : moves) {
        if (!p) break;
        const std::vector<Move*> legal = cb.legalMoves();
        Move* m = generatedMove(legal, *p);
        if (!m) break;
        words.push_back(sanOf(cb, m, legal));
        cb.doMove(m);
        made++;
    }
    // Only moves really made are counted, so a line cut short still unwinds exactly to the
    // starting position.
    for (int i = 0; i < made; i++) cb.undoMove();
    return words;
}

}  // namespace

bool canonicalMoveText(const std::string& text, std::string& canonical, std::string& reason) {
    std::string t = text;
    if (!t.empty() && (t.back() == '+' || t.back() == '#')) t.pop_back();
    std::string castling = t;
    for (char& c : castling)
        if (c == '0') c = 'O';
    if (castling == "O-O" || castling == "O-O-O") {
        canonical = castling;
        return true;
    }
    reason = "not a move";
    if (t.size() < 4 || !isFile(t[0]) || !isRank(t[1]) || !isFile(t[2]) || !isRank(t[3])) return false;
    std::string piece = t.substr(4);
    if (!piece.empty() && piece[0] == '=') piece.erase(0, 1);
    // Rejects two letters after the squares, and a bare "e7e8=", whose piece is empty although the
    // text is longer than four.
    if (piece.size() > 1 || (t.size() > 4 && piece.empty())) return false;
    // A move text without a letter promotes to a queen.
    const char letter = piece.empty() ? coordinateLetter(PieceKind::QUEEN) : lowerAscii(piece[0]);
    if (letter < 'a' || letter > 'z') return false;
    if (!canPromoteTo(kindOf(pieceFromFen(letter)))) {
        reason = "no piece to promote to: " + piece;
        return false;
    }
    // "e7e8=N" becomes "e7e8n". A missing letter stays missing, which lets readMoveText report it
    // instead of choosing a queen.
    canonical = t.substr(0, 4) + (piece.empty() ? "" : std::string(1, lowerAscii(piece[0])));
    reason.clear();
    return true;
}

Move* readMoveText(Chessboard& cb, const std::string& text, std::string& reason) {
    std::string move;
    if (!canonicalMoveText(text, move, reason)) return nullptr;
    const std::vector<Move*> legal = cb.legalMoves();
    if (move == "O-O" || move == "O-O-O") {
        const int dcol = move == "O-O" ? 8 : 4;
        for (Move* m : legal)
            if (m->castle && m->dcol == dcol) return m;
        reason = "castling not allowed";
        return nullptr;
    }
    // The offset of 2 skips the board's border: "e2" gives column 4 + 2 = 6 and row 1 + 2 = 3.
    const int ocol = move[0] - 'a' + 2, orow = move[1] - '1' + 2;
    const int dcol = move[2] - 'a' + 2, drow = move[3] - '1' + 2;
    const char piece = move.size() == 5 ? move[4] : '\0';
    bool promotes = false;
    for (Move* m : legal) {
        if (m->orow != orow || m->ocol != ocol || m->drow != drow || m->dcol != dcol) continue;
        if (!m->promote) {
            if (!piece) return m;
            reason = "not a promotion";
            return nullptr;
        }
        // Promotions from one square to another differ only in the piece, so the search goes on
        // until the letter matches.
        promotes = true;
        if (piece && coordinateLetter(kindOf(m->promotion)) == piece) return m;
    }
    reason = promotes && !piece ? "promotion piece missing" : "";
    return nullptr;
}

std::string sanText(Chessboard& cb, const Move& m) {
    const std::vector<Move*> legal = cb.legalMoves();
    Move* own = generatedMove(legal, m);
    return own ? sanOf(cb, own, legal) : std::string();
}

std::vector<std::string> sanVariation(Chessboard& cb, const std::vector<Move*>& moves) { return variation(cb, moves); }

std::vector<std::string> sanVariation(Chessboard& cb, const std::vector<const Move*>& moves) {
    return variation(cb, moves);
}
