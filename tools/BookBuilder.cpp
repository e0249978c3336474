// Reading PGN games and counting their early moves into a book. Declared in
// BookBuilder.h.

#include "BookBuilder.h"

#include <cctype>
#include <cstring>

#include "board/Position.h"
#include "core/Piece.h"

namespace {

bool isSymbolChar(int c) {
    return (c >= 0 && c < 128 && std::isalnum(c)) || (c != 0 && std::strchr("_+#=:-/", c) != nullptr);
}

bool isResult(const std::string& s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2"; }

bool allDigits(const std::string& s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

std::string PgnGame::tag(const std::string& name) const {
    for (const auto& t : tags)
        if (t.first == name) return t.second;
    return "";
}

int PgnReader::get() {
    const int c = in.get();
    if (c == '\n') {
        line++;
        lineStart = true;
    } else if (c != EOF) {
        lineStart = false;
    }
    return c;
}

void PgnReader::skipLine() {
    for (int c = get(); c != EOF && c != '\n'; c = get()) {
    }
}

std::string PgnReader::symbol(int first) {
    std::string s(1, static_cast<char>(first));
    while (isSymbolChar(peek())) s += static_cast<char>(get());
    return s;
}

void PgnReader::readTag(PgnGame& game) {
    get();  // the '['
    std::string name, value;
    int d = get();
    while (d == ' ' || d == '\t') d = get();
    while (d != EOF && d != '\n' && d != ']' && d != '"' && d != ' ' && d != '\t') {
        name += static_cast<char>(d);
        d = get();
    }
    while (d == ' ' || d == '\t') d = get();
    if (d == '"') {
        for (d = get(); d != EOF && d != '\n' && d != '"'; d = get()) {
            if (d == '\\' && (peek() == '"' || peek() == '\\')) d = get();
            value += static_cast<char>(d);
        }
        if (d == '"') d = get();
    }
    while (d != EOF && d != '\n' && d != ']') d = get();
    if (!name.empty()) game.tags.emplace_back(name, value);
}

void PgnReader::skipPast(char close) {
    for (int d = get(); d != EOF && d != close; d = get()) {
    }
}

bool PgnReader::next(PgnGame& game) {
    game = PgnGame{};
    bool any = false;
    int depth = 0;  // nesting of variations
    auto begin = [&] {
        if (!any) game.line = line;
        any = true;
    };
    for (;;) {
        const bool atLineStart = lineStart;
        const int c = peek();
        if (c == EOF) return any;
        if (c == '%' && atLineStart) {  // escape line
            skipLine();
            continue;
        }
        if (c == '[' && (depth == 0 || atLineStart)) {
            // A tag after moves begins the next game (this one had no result).
            if (!game.moves.empty()) return true;
            depth = 0;
            begin();
            readTag(game);
            continue;
        }
        get();
        switch (c) {
            case '{':  // comment, to the closing brace
                skipPast('}');
                continue;
            case ';':  // comment, to the end of the line
                skipLine();
                continue;
            case '<':  // reserved
                skipPast('>');
                continue;
            case '(': depth++; continue;
            case ')':
                if (depth > 0) depth--;
                continue;
            case '$':  // numeric annotation glyph
                while (std::isdigit(peek())) get();
                continue;
            case '*':
                if (depth > 0) continue;
                begin();
                game.result.assign(1, '*');
                return true;
            default: break;
        }
        if (c == '-' && peek() == '-') {  // a null move: nothing can follow it in a book
            get();
            if (depth == 0) {
                begin();
                game.moves.push_back("--");
            }
            continue;
        }
        if (!(c >= 0 && c < 128 && std::isalnum(c))) continue;  // '.', '!', '?', blanks, ...
        std::string s = symbol(c);
        if (depth > 0 || allDigits(s)) continue;  // variation, or a move number
        if (isResult(s)) {
            begin();
            game.result = s;
            return true;
        }
        // "e.p." after a capture: "exd6 e.p." or "exd6e.p." leaves an "e" and a "p".
        if (s == "e" || s == "p" || s == "ep") continue;
        if (s.size() >= 3 && s.back() == 'e' && std::isdigit(static_cast<unsigned char>(s[s.size() - 2]))) s.pop_back();
        begin();
        game.moves.push_back(s);
    }
}

namespace {

// The one legal move that `fits`, or null with `error` naming `text`.
template <class Fits>
Move* theOne(const std::vector<Move*>& legal, const std::string& text, std::string& error, Fits&& fits) {
    Move* found = nullptr;
    int n = 0;
    for (Move* m : legal)
        if (fits(m)) {
            found = m;
            n++;
        }
    if (n == 1) return found;
    error = (n == 0 ? "no legal move fits " : "more than one legal move fits ") + text;
    return nullptr;
}

// Castling written O-O or O-O-O (with zeros or lower-case o's too); false
// when `s` is not castling.
bool castlingMove(const std::vector<Move*>& legal, const std::string& s, const std::string& text, std::string& error,
                  Move*& move) {
    std::string c = s;
    for (char& ch : c)
        if (ch == '0' || ch == 'o') ch = 'O';
    if (c != "O-O" && c != "O-O-O") return false;
    const int dcol = c == "O-O" ? 8 : 4;
    move = theOne(legal, text, error, [&](const Move* m) { return m->castle && m->dcol == dcol; });
    return true;
}

// A move in coordinates, as engines write them (g1f3, e7e8q), or null.
Move* coordinateMove(const std::vector<Move*>& legal, const std::string& s) {
    if (!((s.size() == 4 || s.size() == 5) && isFile(s[0]) && isRank(s[1]) && isFile(s[2]) && isRank(s[3])))
        return nullptr;
    std::string coords = s;
    for (char& ch : coords) ch = lower(ch);
    for (Move* m : legal)
        if (m->toCoordinates() == coords) return m;
    return nullptr;
}

// SAN: [piece] [from file] [from rank] [x : -] to-square [=promotion]. SAN
// names a piece by its upper-case letter, the pawn by none (or P).
Move* sanMove(const std::vector<Move*>& legal, const std::string& s, const std::string& text, std::string& error) {
    size_t i = 0;
    PieceKind type = PieceKind::PAWN;
    if (!s.empty() && isWhite(pieceFromFen(s[0]))) type = kindOf(pieceFromFen(s[i++]));
    size_t end = s.size();
    // The promotion's letter, in either case, after '=' or straight after the rank.
    PieceKind promo = PieceKind::NONE;
    bool promotes = false;
    if (type == PieceKind::PAWN && end >= 2 && s[end - 2] == '=') {
        promotes = s[end - 1] != '\0';
        promo = kindOf(pieceFromFen(s[end - 1]));
        end -= 2;
    } else if (type == PieceKind::PAWN && end >= 3 && canPromoteTo(kindOf(pieceFromFen(s[end - 1]))) &&
               isRank(s[end - 2])) {
        promotes = true;
        promo = kindOf(pieceFromFen(s[end - 1]));
        end -= 1;
    }
    if ((promotes && !canPromoteTo(promo)) || end < i + 2 || !isFile(s[end - 2]) || !isRank(s[end - 1])) {
        error = "cannot read the move " + text;
        return nullptr;
    }
    const int dcol = s[end - 2] - 'a' + 2, drow = s[end - 1] - '1' + 2;
    int fromCol = -1, fromRow = -1;
    size_t k = i;
    if (k < end - 2 && isFile(s[k])) fromCol = s[k++] - 'a' + 2;
    if (k < end - 2 && isRank(s[k])) fromRow = s[k++] - '1' + 2;
    if (k < end - 2 && std::strchr("x:-", s[k])) k++;
    if (k != end - 2) {
        error = "cannot read the move " + text;
        return nullptr;
    }
    // A pawn move that names no file of origin goes straight ahead.
    if (type == PieceKind::PAWN && fromCol < 0) fromCol = dcol;
    return theOne(legal, text, error, [&](const Move* m) {
        return !m->castle && kindOf(m->piece) == type && m->drow == drow && m->dcol == dcol &&
               (fromCol < 0 || m->ocol == fromCol) && (fromRow < 0 || m->orow == fromRow) &&
               (m->promote ? promotes && kindOf(m->promotion) == promo : !promotes);
    });
}

}  // namespace

Move* sanToMove(Chessboard& cb, const std::string& text, std::string& error) {
    std::string s = text;
    while (!s.empty() && std::strchr("+#!?", s.back())) s.pop_back();
    const std::vector<Move*> legal = cb.legalMoves();
    Move* castling = nullptr;
    if (castlingMove(legal, s, text, error, castling)) return castling;
    if (Move* m = coordinateMove(legal, s)) return m;
    return sanMove(legal, s, text, error);
}

bool playGame(Chessboard& cb, const PgnGame& game, int maxMoves, const std::function<void(Chessboard&, Move*)>& before,
              std::string& error) {
    const std::string fen = game.tag("FEN");
    std::string why;
    if (!setUpPosition(cb, fen.empty() ? "startpos" : fen, why)) {
        error = "bad FEN tag: " + why;
        return false;
    }
    int made = 0;
    for (const std::string& text : game.moves) {
        if (made >= maxMoves) break;
        Move* m = sanToMove(cb, text, why);
        if (!m) {
            error = "move " + std::to_string(made + 1) + ": " + why;
            return false;
        }
        if (before) before(cb, m);
        cb.doMove(m);
        made++;
    }
    return true;
}

bool BookBuilder::addGame(const PgnGame& game, std::string& error) {
    gameCount++;
    // Each game counts once for a move in a position, even if it comes back to it.
    std::vector<std::pair<int, Move*>> counted;
    int pending = -1;  // entry and move whose check flag is still to be seen
    Move* pendingMove = nullptr;
    auto settle = [&] {
        if (pending < 0) return;
        for (Played& p : entries[pending].moves)
            if (p.move == pendingMove) p.check = cb.isCheck();
        pending = -1;
    };
    const bool ok = playGame(
        cb, game, Book::LAST_POSITION,
        [&](Chessboard& board, Move* m) {
            settle();
            if (board.moveNumber() > Book::LAST_POSITION) return;
            const int64_t key = board.getHashKey();
            auto [it, fresh] = index.emplace(key, static_cast<int>(entries.size()));
            if (fresh) entries.push_back(Entry{key, {}});
            const int e = it->second;
            for (const auto& seen : counted)
                if (seen.first == e && seen.second == m) return;
            counted.emplace_back(e, m);
            for (Played& p : entries[e].moves)
                if (p.move == m) {
                    p.games++;
                    return;
                }
            entries[e].moves.push_back(Played{m, false, 1});
            moveCount++;
            pending = e;  // its check flag is known once it is made
            pendingMove = m;
        },
        error);
    settle();
    return ok;
}

std::unique_ptr<Book> BookBuilder::book() const {
    auto b = std::make_unique<Book>(positions());
    for (const Entry& e : entries) {
        Book::MoveList list;
        list.reserve(e.moves.size());
        for (const Played& p : e.moves) {
            const Move& m = *p.move;
            Move& copy = list.emplace_back(m.orow, m.ocol, m.drow, m.dcol, m.piece, m.capture, m.promotion, m.enpassant,
                                           m.promote, m.castle);
            if (p.check) copy.setCheck();
            copy.score = static_cast<float>(p.games - 1);
        }
        b->put(e.key, std::move(list));
    }
    return b;
}
