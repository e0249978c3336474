// The opening book: its file, the engine's loading and the drawing of a move.
// Declared in book/Book.h.

#include "book/Book.h"
#include "board/Zobrist.h"
#include "core/Checksum.h"
#include "core/FileRead.h"
#include "core/Piece.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DataPath.h"

namespace {

// Saves the opening book as a checksummed byte string, rebuilds it from one, and draws a playable
// move from it for a position. Writer and Reader must agree field by field, since the format
// carries no tags. Loading goes from load through read to fromBytes, which refuses the whole file
// at the first mismatch and otherwise replays the entries through put. Play goes through probe,
// which looks up the board's key, draws by weight and passes on only a move that isPlayable
// accepts.
constexpr int MOVE_BYTES = 4 + 3 * 2 + 1 + 4;
// Key and move count: the least an entry takes, even with no moves. With MOVE_BYTES (15) it bounds
// the counts read from a file, so both must change together with toBytes and readMove.
constexpr int ENTRY_BYTES = 8 + 4;
// Magic, version, start key and four 32-bit numbers, 36 bytes. With the trailer, nothing shorter
// than 44 bytes can be a book.
constexpr int HEADER_BYTES = 8 + 4 + 8 + 4 * 4;
constexpr int TRAILER_BYTES = 8;

// Key of the start position with White to move: a book built with other
// Zobrist numbers matches no position of this engine.
int64_t startKey() {
    constexpr PieceKind BACK_RANK[8] = {PieceKind::ROOK, PieceKind::KNIGHT, PieceKind::BISHOP, PieceKind::QUEEN,
                                        PieceKind::KING, PieceKind::BISHOP, PieceKind::KNIGHT, PieceKind::ROOK};
    char16_t b[12][12];
    // Everything starts as border; the loop below then fills only rows and columns 2 to 9, the
    // part hashKey reads.
    for (auto& row : b)
        for (char16_t& c : row) c = BORDER;
    for (int col = 2; col <= 9; col++) {
        b[2][col] = pieceOf(BACK_RANK[col - 2], Colour::WHITE);
        b[3][col] = WHITE_PAWN;
        for (int row = 4; row <= 7; row++) b[row][col] = EMPTY;
        b[8][col] = BLACK_PAWN;
        b[9][col] = pieceOf(BACK_RANK[col - 2], Colour::BLACK);
    }
    return Zobrist::hashKey(b, true);
}

// Appends numbers to a string lowest byte first by shifting, so the file does not depend on the
// byte order of the machine. u8 keeps only the low 8 bits, which lets the wider writers pass
// shifted values unmasked.
class Writer {
public:
    void u8(unsigned v) { s.push_back(static_cast<char>(v & 0xff)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; i++) u8(v >> (8 * i));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; i++) u8(static_cast<unsigned>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        // Copies the bit pattern, so a weight comes back from the file exactly as it was.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    std::string s;
};

// Reads back what Writer wrote, from the first `end` bytes. A read past the end yields 0 and
// clears `good` for the rest of the reader's life, so a caller may read several fields and test
// ok() once. It keeps a reference to the string, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& bytes, size_t end) : s(bytes), n(end) {}
    // Cannot wrap below zero: pos advances only while it is less than n.
    size_t left() const { return n - pos; }
    bool ok() const { return good; }
    unsigned u8() {
        if (pos >= n) {
            good = false;
            return 0;
        }
        return static_cast<unsigned char>(s[pos++]);
    }
    unsigned u16() {
        // The low byte needs its own statement, because C++ does not fix the order in which the
        // two operands of | are evaluated.
        const unsigned lo = u8();
        return lo | (u8() << 8);
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++) v |= static_cast<uint64_t>(u8()) << (8 * i);
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    const std::string& s;
    size_t n;
    size_t pos = 0;
    bool good = true;
};

// Reads one move of a book entry onto `list`; null, or why the move is refused.
const char* readMove(Reader& r, Book::MoveList& list) {
    // One u8 per declarator, in file order. The caller has already checked that enough bytes
    // remain for all moves of the entry, so the fields here are not cut short.
    const int orow = static_cast<int>(r.u8()), ocol = static_cast<int>(r.u8());
    const int drow = static_cast<int>(r.u8()), dcol = static_cast<int>(r.u8());
    const auto piece = static_cast<char16_t>(r.u16());
    const auto capture = static_cast<char16_t>(r.u16());
    const auto promotion = static_cast<char16_t>(r.u16());
    const unsigned flags = r.u8();
    const float score = r.f32();
    for (int v : {orow, ocol, drow, dcol})
        if (v < 2 || v > 9) return "move off the board";
    if (!isPiece(piece) || (!isEmpty(capture) && !isPiece(capture)) ||
        (promotion != NO_PROMOTION && !isEmpty(promotion) && !isPiece(promotion)))
        return "bad piece letter in a move";
    // Only the four low bits have a meaning; 16 or more is a flag this version does not know.
    if (flags > 15) return "bad move flags";
    // An infinite or NaN weight would spoil every running total after it in chooseBookMove.
    if (!std::isfinite(score)) return "bad move weight";
    Move& m = list.emplace_back(orow, ocol, drow, dcol, piece, capture, promotion, (flags & 1) != 0, (flags & 2) != 0,
                                (flags & 4) != 0);
    if (flags & 8) m.setCheck();
    m.score = score;
    return nullptr;
}

}  // namespace

// The requested size is kept beside the table because toBytes stores it and fromBytes builds an
// equal table from it.
Book::Book(int size_) : size(size_), tbl(size_) {}

void Book::put(int64_t key, MoveList moves) {
    moveCount += static_cast<int>(moves.size());
    // The table and `order` hold plain pointers to the list. They stay valid because a deque does
    // not move its elements when it grows at the end.
    MoveList* list = &lists.emplace_back(std::move(moves));
    order.emplace_back(key, list);
    tbl.put(key, list);
}

std::string Book::toBytes() const {
    const int mod = tbl.slots();
    // The buckets as the table holds them: each bucket's entries in put order.
    std::vector<std::vector<const std::pair<int64_t, MoveList*>*>> buckets(mod);
    // Going through `order` keeps entries of one bucket in the order they were put. fromBytes puts
    // them back in that same order, so a book read back writes the same bytes again.
    for (const auto& e : order) buckets[tbl.hashFunction(e.first)].push_back(&e);

    Writer w;
    for (char c : MAGIC) w.u8(static_cast<unsigned char>(c));
    w.u32(VERSION);
    w.u64(static_cast<uint64_t>(startKey()));
    w.i32(size);
    w.i32(mod);
    const int entries = static_cast<int>(order.size());
    // With 5 entries and 3 buckets this is 3; fromBytes recomputes the value and refuses a file
    // that differs.
    w.i32(std::min(entries, mod));  // nextEntry: pool entries handed out
    w.i32(entries);
    for (const auto& bucket : buckets) {
        w.u32(static_cast<uint32_t>(bucket.size()));
        for (const auto* e : bucket) {
            w.u64(static_cast<uint64_t>(e->first));
            w.u32(static_cast<uint32_t>(e->second->size()));
            for (const Move& m : *e->second) {
                w.u8(static_cast<unsigned>(m.orow));
                w.u8(static_cast<unsigned>(m.ocol));
                w.u8(static_cast<unsigned>(m.drow));
                w.u8(static_cast<unsigned>(m.dcol));
                w.u16(m.piece);
                w.u16(m.capture);
                w.u16(m.promotion);
                w.u8((m.enpassant ? 1 : 0) | (m.promote ? 2 : 0) | (m.castle ? 4 : 0) | (m.check ? 8 : 0));
                w.f32(m.score);
            }
        }
    }
    // The hash is computed before u64 appends anything, so it covers all bytes but its own eight.
    w.u64(fnv1a(w.s.data(), w.s.size()));
    // A member is not moved out implicitly on return; without the move the whole string would be
    // copied.
    return std::move(w.s);
}

std::unique_ptr<Book> Book::fromBytes(const std::string& bytes, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = why;
        return std::unique_ptr<Book>();
    };
    // The length test comes first: memcmp needs the eight bytes to be there, and the subtraction
    // below would wrap on a shorter string.
    if (bytes.size() < static_cast<size_t>(HEADER_BYTES + TRAILER_BYTES) ||
        std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
        return fail("not a book file");
    const size_t body = bytes.size() - TRAILER_BYTES;
    uint64_t stored = 0;
    for (int i = 0; i < TRAILER_BYTES; i++)
        stored |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[body + i])) << (8 * i);
    // Checked before any field is parsed, so a damaged file is reported as damaged and not as some
    // odd version or count.
    if (stored != fnv1a(bytes.data(), body)) return fail("the file is damaged (checksum)");

    Reader r(bytes, body);
    for (size_t i = 0; i < sizeof MAGIC; i++) r.u8();
    const uint32_t version = r.u32();
    if (version != VERSION)
        return fail("book format version " + std::to_string(version) + ", this engine reads version " +
                    std::to_string(VERSION));
    if (static_cast<int64_t>(r.u64()) != startKey()) return fail("the book was built with other position keys");
    const int size = r.i32(), mod = r.i32(), nextEntry = r.i32(), entries = r.i32();
    // Every bucket takes at least its count: a bucket count the file cannot
    // hold is refused before anything is allocated.
    if (mod < 2 || static_cast<uint64_t>(mod) > r.left() / 4) return fail("bad bucket count");
    if (size > mod) return fail("bad table size");
    if (entries < 0 || nextEntry != std::min(entries, mod)) return fail("bad entry counts");
    auto book = std::make_unique<Book>(size);
    // The table works out its bucket count from the size; if the two differ, the stored buckets
    // would not match its hash function.
    if (book->tbl.slots() != mod) return fail("bucket count does not fit the table size");

    for (int b = 0; b < mod; b++) {
        const uint32_t count = r.u32();
        // Dividing what is left, instead of multiplying the count, avoids overflow on a huge
        // count. The same holds for the move count below, which also bounds the reserve.
        if (!r.ok() || count > r.left() / ENTRY_BYTES) return fail("truncated bucket");
        for (uint32_t k = 0; k < count; k++) {
            const int64_t key = static_cast<int64_t>(r.u64());
            const uint32_t n = r.u32();
            if (!r.ok() || n > r.left() / MOVE_BYTES) return fail("truncated move list");
            // put files the entry by its key, whatever bucket the file lists it under, so a
            // misplaced entry would silently change the layout.
            if (book->tbl.hashFunction(key) != b) return fail("entry in the wrong bucket");
            if (book->positions() >= entries) return fail("more entries than counted");
            MoveList list;
            list.reserve(n);
            for (uint32_t i = 0; i < n; i++)
                if (const char* why = readMove(r, list)) return fail(why);
            book->put(key, std::move(list));
        }
    }
    if (!r.ok()) return fail("truncated file");
    if (r.left() != 0) return fail("unexpected bytes after the table");
    // Too many entries were refused inside the loop; this catches too few.
    if (book->positions() != entries || book->tbl.size() != entries)
        return fail("entry count does not match the buckets");
    return book;
}

bool Book::write(const std::string& path, std::string& error) const {
    const std::string bytes = toBytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so an error such as a full disk may show only now. The
    // stream must be tested after it.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::unique_ptr<Book> Book::read(const std::string& path, std::string& error) {
    // A directory, a device or a named pipe under the book's name is not
    // opened: a pipe would block the start-up for good.
    std::string bytes;
    switch (readFile(path, MAX_FILE_BYTES, true, bytes)) {
        case FileRead::Ok: break;
        case FileRead::Missing: error = "no such file or not readable"; return nullptr;
        case FileRead::NotAFile: error = "not a regular file"; return nullptr;
        case FileRead::TooLarge: {
            std::error_code ec;
            // Asked again only for the message; if the size cannot be had, the message leaves it
            // out.
            const std::uintmax_t size = std::filesystem::file_size(path, ec);
            error = "file too large for a book (" + (ec ? std::string() : std::to_string(size) + " bytes, ") +
                    "at most " + std::to_string(MAX_FILE_BYTES) + ")";
            return nullptr;
        }
        case FileRead::Unreadable: error = "read error"; return nullptr;
    }
    return fromBytes(bytes, error);
}

std::unique_ptr<Book> Book::load(const std::string& name, std::ostream& out, std::ostream& err) {
    const std::string path = DataPath::locate(name);
    out << "reading bookfile: " << path << "..." << std::flush;
    std::string why;
    // When locate finds no file it returns the name as given, and the failure then surfaces here
    // as a missing file.
    std::unique_ptr<Book> book = read(path, why);
    if (!book) {
        out << "ERROR: Could not read" << path << std::endl;
        err << "Opening book " << path << ": " << why << std::endl;
        return nullptr;
    }
    out << "done." << std::endl;
    return book;
}

// Scores 0, 2 and 0 give weights 1, 3 and 1 and running totals 1, 4 and 5. A draw of 0 picks the
// first move, 1 to 3 the second and 4 the third. The result points into `list`, so it lasts only
// as long as the list is unchanged.
Move* Book::chooseBookMove(MoveList& list, const std::function<int(int)>& draw) {
    // Returned without a draw or a look at its weight, so the random sequence does not advance.
    if (list.size() == 1) return &list[0];
    if (list.empty()) return nullptr;
    std::vector<int> cum(list.size());
    int total = 0;
    for (size_t i = 0; i < list.size(); i++) {
        const float sum = (list[i].score + 1.0f) + static_cast<float>(total);
        // A sum outside int cannot be a weight total (and cannot be truncated).
        if (!(sum > -2147483648.0f && sum < 2147483648.0f)) return nullptr;
        // The fraction is dropped at each step, not once at the end: two scores of 0.5 give 1.5,
        // cut to 1, then 2.5, cut to 2.
        total = static_cast<int>(sum);
        cum[i] = total;
    }
    if (total <= 0) return nullptr;
    const int r = draw(total);
    // The last total equals `total`, so a draw below it always finds a move. A move that adds
    // nothing to the total is never picked.
    for (size_t i = 0; i < list.size(); i++)
        if (cum[i] > r) return &list[i];
    return nullptr;
}

Move* Book::chooseBookMove(MoveList& list, BookRandom& random) {
    return chooseBookMove(list, [&random](int bound) { return random.below(bound); });
}

Move* Book::probe(const Hashtable64* book, Chessboard& cb, BookRandom& random) {
    // The null test must come first. A position outside the book uses up no random number.
    if (!book || cb.moveNumber() > LAST_POSITION || !book->containsKey(cb.getHashKey())) return nullptr;
    // The cast holds only for a table filled with MoveList pointers, as put does.
    Move* m = chooseBookMove(*static_cast<MoveList*>(book->get(cb.getHashKey())), random);
    // An unplayable draw is not repeated; the caller gets null even if another move of the list
    // would do.
    return m && isPlayable(cb, *m) ? m : nullptr;
}

// Castling must agree as well as the squares, and where the legal move promotes, the book move
// must promote to the same piece letter; squares alone would not tell promotions apart.
bool Book::isPlayable(Chessboard& cb, const Move& m) {
    if (!cb.isLegalMove(&m)) return false;
    // isLegalMove looks at the piece and the two squares only; a move from a
    // book that does not belong to this position could still leave its king
    // in check or castle through an attack. Only a move the generator lists
    // is handed on.
    for (const Move* legal : cb.legalMoves())
        if (legal->orow == m.orow && legal->ocol == m.ocol && legal->drow == m.drow && legal->dcol == m.dcol &&
            legal->castle == m.castle && (!legal->promote || (m.promote && legal->promotion == m.promotion)))
            return true;
    return false;
}
