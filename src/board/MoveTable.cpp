// MoveTable: every move object, built by rule or read from the table files.

#include "board/MoveTable.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/Checksum.h"
#include "core/Coordinates.h"
#include "core/DataPath.h"
#include "core/FileRead.h"
#include "core/Piece.h"

// Builds the program's Move objects once, keeps them in a pool and hands out pointers to them, so
// finding a move is a matter of array indexing. The constructor makes castling and pawn moves by
// rule, then fills each other piece's quiet and capture tables from a file, or through
// generatePieceTables when loadTableFile refuses that file. tableRecords alone decides which piece
// moves exist and in what order; the writer, the loader's check and the fallback all rely on it.
// getMove and getPawnMove only read the finished tables, and print an error and return null for a
// combination they do not cover.
const MoveTable::TableFile MoveTable::FILES[10] = {
    {"./wqmoves.bin", WHITE_QUEEN, 8400},  {"./bqmoves.bin", BLACK_QUEEN, 8400},  {"./wrmoves.bin", WHITE_ROOK, 5152},
    {"./brmoves.bin", BLACK_ROOK, 5152},   {"./wnmoves.bin", WHITE_KNIGHT, 1964}, {"./bnmoves.bin", BLACK_KNIGHT, 1964},
    {"./wbmoves.bin", WHITE_BISHOP, 3248}, {"./wkmoves.bin", WHITE_KING, 2448},   {"./bbmoves.bin", BLACK_BISHOP, 3248},
    {"./bkmoves.bin", BLACK_KING, 2448},
};

namespace {

// The captured kinds of the piece and pawn-capture tables, in their index order.
constexpr PieceKind CAPTURED_KINDS[5] = {PieceKind::QUEEN, PieceKind::ROOK, PieceKind::KNIGHT, PieceKind::BISHOP,
                                         PieceKind::PAWN};

// Captured-kind index of a piece of either colour in those tables; -1 for a king or no piece.
int captureKind(char16_t c) {
    // The index returned is the last index of the capture tables, and getPawnMove uses it for
    // promotion pieces too. Reordering CAPTURED_KINDS would therefore change the record order of
    // the files, the k == 4 pawn test in tableRecords and the promotion tables. Colour is ignored
    // here, so callers check it themselves.
    const PieceKind kind = kindOf(c);
    for (int k = 0; k < 5; k++)
        if (CAPTURED_KINDS[k] == kind) return k;
    return -1;
}

// ---- table file encoding ----------------------------------------------------
// header: magic "ZORVMTB1" (8 bytes), u32 version, u16 piece letter, u32 record count
// records: u8 tag 'M', 4 x u8 orow ocol drow dcol, f32 score (IEEE bits), u16 capture,
//          u16 piece, u16 promotion, u8 flags (enpassant, promote, castle, check)
// trailer: u64 FNV-1a of every byte before it
// All integers little-endian.
constexpr char MAGIC[8] = {'Z', 'O', 'R', 'V', 'M', 'T', 'B', '1'};
// loadTableBytes refuses every other number, so a change to the layout needs a new version and new
// files; until then the tables are built in code.
constexpr uint32_t VERSION = 1;
// 18 bytes, which puts the version at offset 8, the piece letter at 12 and the record count at 14,
// the offsets loadTableBytes reads.
constexpr size_t HEADER_SIZE = 8 + 4 + 2 + 4;
// 16 bytes: the tag at 0, the squares at 1 to 4, the score at 5, the capture at 9, the piece at
// 11, the promotion at 13 and the flags at 15. The loader uses these offsets as plain numbers, so
// both must change together.
constexpr size_t RECORD_SIZE = 1 + 4 + 4 + 2 + 2 + 2 + 1;

// Shifting out the low byte first fixes the file's byte order whatever the machine's own: 0x0102
// in 2 bytes becomes 02 01. Bits above the given width are dropped.
void put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inverse of put. It checks no length, so the caller must know that `bytes` bytes are there.
uint64_t get(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    // The cast comes before the shift because a byte would otherwise be promoted to int, too
    // narrow for the shifts of up to 56 bits that the checksum needs.
    for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// Collects the squares a piece reaches on an empty board, since a table must hold every move that
// some position could allow. The squares come in ray or step order, not ascending; tableRecords
// puts them in order.
void forEachTarget(char16_t piece, int from, std::vector<int>& targets) {
    targets.clear();
    const int r = rowOfSquare(from), c = colOfSquare(from);
    auto on = [](int rr, int cc) { return rr >= FIRST && rr <= LAST && cc >= FIRST && cc <= LAST; };
    const PieceKind kind = kindOf(piece);
    if (kind == PieceKind::KNIGHT || kind == PieceKind::KING) {
        const int(*steps)[2] = kind == PieceKind::KNIGHT ? KNIGHT_OFFSETS : KING_OFFSETS;
        for (int i = 0; i < 8; i++)
            if (on(r + steps[i][0], c + steps[i][1])) targets.push_back(squareIndex(r + steps[i][0], c + steps[i][1]));
        return;
    }
    const bool straight = kind == PieceKind::ROOK || kind == PieceKind::QUEEN;
    const bool diagonal = kind == PieceKind::BISHOP || kind == PieceKind::QUEEN;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            if (dr == 0 && dc == 0) continue;
            // A direction with one zero component runs along a rank or file, the others along a
            // diagonal. A rook thus keeps four of the eight directions, a bishop the other four
            // and a queen all of them.
            if ((dr == 0 || dc == 0) ? !straight : !diagonal) continue;
            for (int rr = r + dr, cc = c + dc; on(rr, cc); rr += dr, cc += dc) targets.push_back(squareIndex(rr, cc));
        }
}

}  // namespace

// Lists a piece's moves by origin, then target, both ascending, and for each pair the quiet move
// before the captures in CAPTURED_KINDS order. A record's place in a table file is its place in
// this list, so any change of order makes existing files fail the loader's comparison.
std::vector<Move> tableRecords(char16_t piece) {
    std::vector<Move> records;
    std::vector<int> targets;
    const Colour enemy = isWhite(piece) ? Colour::BLACK : Colour::WHITE;
    for (int from = 0; from < 64; from++) {
        forEachTarget(piece, from, targets);
        // Going through all 64 squares and asking whether each was reached sorts the targets by
        // square index.
        for (int to = 0; to < 64; to++) {
            bool reached = false;
            for (int t : targets) reached |= t == to;
            if (!reached) continue;
            const int orow = rowOfSquare(from), ocol = colOfSquare(from);
            const int drow = rowOfSquare(to), dcol = colOfSquare(to);
            records.emplace_back(orow, ocol, drow, dcol, piece, EMPTY, NO_PROMOTION, false, false, false);
            for (int k = 0; k < 5; k++) {
                // No pawn can stand on the first or last row, so a pair ending there has five
                // records instead of six. For a knight, 336 pairs give 2016 records, less the 52
                // pairs that end on those rows: the 1964 in FILES.
                if (k == 4 && (drow == FIRST || drow == LAST)) continue;
                const char16_t captured = pieceOf(CAPTURED_KINDS[k], enemy);
                records.emplace_back(orow, ocol, drow, dcol, piece, captured, NO_PROMOTION, false, false, false);
            }
        }
    }
    return records;
}

namespace {

// The bytes of a table file as the writer writes it: the header, the records
// of the content rule, the checksum.
std::string tableFileBytes(const MoveTable::TableFile& file) {
    const std::vector<Move> records = tableRecords(file.piece);
    std::string out(MAGIC, 8);
    put(out, VERSION, 4);
    put(out, file.piece, 2);
    put(out, records.size(), 4);
    for (const Move& m : records) {
        out += 'M';
        for (int v : {m.orow, m.ocol, m.drow, m.dcol}) put(out, static_cast<unsigned>(v), 1);
        uint32_t bits;
        // The float's bits are copied unchanged, so the loader's byte comparison covers the score
        // as well: a file with any other score is refused.
        std::memcpy(&bits, &m.score, 4);
        put(out, bits, 4);
        put(out, m.capture, 2);
        put(out, m.piece, 2);
        put(out, m.promotion, 2);
        // One bit for each flag; loadTableBytes tests the same values 1, 2, 4 and 8.
        put(out, (m.enpassant ? 1 : 0) | (m.promote ? 2 : 0) | (m.castle ? 4 : 0) | (m.check ? 8 : 0), 1);
    }
    // The checksum is computed before put appends it, so it covers the header and all records but
    // not itself.
    put(out, fnv1a(reinterpret_cast<const unsigned char*>(out.data()), out.size()), 8);
    return out;
}

}  // namespace

MoveTable::MoveTable() {
    // The four castling moves.
    wsc = create(2, 6, 2, 8, WHITE_KING, EMPTY, NO_PROMOTION, false, false, true);
    // A castling move is stored as the king's step of two columns, from 6 to 8 for short and from
    // 6 to 4 for long; the rook's part is not recorded in the Move.
    wlc = create(2, 6, 2, 4, WHITE_KING, EMPTY, NO_PROMOTION, false, false, true);
    bsc = create(9, 6, 9, 8, BLACK_KING, EMPTY, NO_PROMOTION, false, false, true);
    blc = create(9, 6, 9, 4, BLACK_KING, EMPTY, NO_PROMOTION, false, false, true);
    // Pawn steps, promotions and en passant, built by rule.
    buildPawnMoves();
    buildPromotions();
    buildEnPassant();
    // The piece tables from their files.
    for (int f = 0; f < 10; f++) {
        Move*(*moves)[64];
        Move*(*cmoves)[64][5];
        tablesOf(FILES[f].piece, moves, cmoves);
        std::string why;
        // A file from a data folder is named in full; the working directory's as always.
        const std::string path = DataPath::locate(FILES[f].name);
        // The strings are compared by content: locate returning the name unchanged means the
        // working directory's file is used, and then a successful load prints nothing.
        const bool elsewhere = path != FILES[f].name;
        if (!loadTableFile(path, FILES[f], why)) {
            std::cerr << "move table " << path << ": " << why << "; building it in code instead" << std::endl;
            std::cout << "ERROR: could not read " << (elsewhere ? path : FILES[f].name + 2) << std::endl;
            generatePieceTables(FILES[f].piece, moves, cmoves);
        } else if (elsewhere) {
            std::cout << "reading move table: " << path << "...done." << std::endl;
        }
        // Registered whichever way the tables were filled, because getMove finds them by piece
        // letter alone.
        quietByLetter[FILES[f].piece] = moves;
        captureByLetter[FILES[f].piece] = cmoves;
    }
    // Row 1 accepts only Black's pieces and row 0 only White's, so one lookup checks both colour
    // and kind. For BLACK_ROOK, row 1 holds 1 and row 0 holds -1; a king is -1 in both.
    for (int c = 0; c < 128; c++) {
        const int kind = captureKind(static_cast<char16_t>(c));
        captureIndex[1][c] = isBlack(static_cast<char16_t>(c)) ? static_cast<signed char>(kind) : -1;
        captureIndex[0][c] = isWhite(static_cast<char16_t>(c)) ? static_cast<signed char>(kind) : -1;
    }
}

Move* MoveTable::create(int orow, int ocol, int drow, int dcol, char16_t piece, char16_t capture, char16_t promotion,
                        bool enpassant, bool promote, bool castle) {
    // The tables keep this address for as long as they are used, so the pool must be a container
    // that does not move its elements when it grows.
    return &pool.emplace_back(orow, ocol, drow, dcol, piece, capture, promotion, enpassant, promote, castle);
}

void MoveTable::buildPawnMoves() {
    for (int white = 1; white >= 0; white--) {
        // White's rows run from 3 to 7 and Black's from 4 to 8. The rows left out, 8 for White and
        // 3 for Black, are those from which a pawn promotes, which buildPromotions covers.
        const int first = white ? 3 : 4, dir = white ? 1 : -1;
        const char16_t piece = white ? WHITE_PAWN : BLACK_PAWN;
        const Colour enemy = white ? Colour::BLACK : Colour::WHITE;
        for (int r = first; r < first + 5; r++)
            for (int c = FIRST; c <= LAST; c++) {
                Move* step = create(r, c, r + dir, c, piece, EMPTY, NO_PROMOTION, false, false, false);
                (white ? wNormalPawnMoves[r][c] : bNormalPawnMoves[r][c]) = step;
                // A double advance has only one possible starting row for each side, so the column
                // is enough to index it.
                if (white && r == 3)
                    wDoubleAdvancePawnMoves[c] = create(3, c, 5, c, WHITE_PAWN, EMPTY, NO_PROMOTION, false, false,
                                                        false);
                if (!white && r == 8)
                    bDoubleAdvancePawnMoves[c] = create(8, c, 6, c, BLACK_PAWN, EMPTY, NO_PROMOTION, false, false,
                                                        false);
                for (int k = 0; k < 5; k++)
                    for (int dc : {-1, 1}) {
                        // A pawn on an edge column captures to one side only; the cell for the
                        // other side is not written.
                        if (c + dc < FIRST || c + dc > LAST) continue;
                        Move* m = create(r, c, r + dir, c + dc, piece, pieceOf(CAPTURED_KINDS[k], enemy), NO_PROMOTION,
                                         false, false, false);
                        (white ? wpcmoves : bpcmoves)[squareIndex(r, c)][squareIndex(r + dir, c + dc)][k] = m;
                    }
            }
    }
}

void MoveTable::buildPromotions() {
    // Promotions and captured pieces both run Q R N B: the first four captured kinds.
    const auto white = [](int k) { return pieceOf(CAPTURED_KINDS[k], Colour::WHITE); };
    const auto black = [](int k) { return pieceOf(CAPTURED_KINDS[k], Colour::BLACK); };
    // Here f and t are columns counted from 0, hence the + 2 to reach board columns. The third
    // index is 0 for a plain promotion, otherwise one more than the captured kind's index. A white
    // pawn going from column 6 to 7, taking a rook and becoming a knight, is
    // wPromotions[4][5][2][2].
    for (int f = 0; f < 8; f++) {
        for (int j = 0; j < 4; j++)
            wPromotions[f][f][0][j] = create(8, f + 2, 9, f + 2, WHITE_PAWN, EMPTY, white(j), false, true, false);
        for (int j = 0; j < 4; j++)
            bPromotions[f][f][0][j] = create(3, f + 2, 2, f + 2, BLACK_PAWN, EMPTY, black(j), false, true, false);
        // This stops at the bishop: a pawn cannot be captured on the promotion row.
        for (int k = 1; k <= 4; k++)
            for (int j = 0; j < 4; j++) {
                for (int t : {f - 1, f + 1}) {
                    if (t < 0 || t > 7) continue;
                    wPromotions[f][t][k][j] = create(8, f + 2, 9, t + 2, WHITE_PAWN, black(k - 1), white(j), false,
                                                     true, false);
                    bPromotions[f][t][k][j] = create(3, f + 2, 2, t + 2, BLACK_PAWN, white(k - 1), black(j), false,
                                                     true, false);
                }
            }
    }
}

void MoveTable::buildEnPassant() {
    for (int white = 1; white >= 0; white--)
        for (int f = 0; f < 8; f++)
            for (int t : {f - 1, f + 1}) {
                if (t < 0 || t > 7) continue;
                // The captured pawn stands beside the mover, on row 6 for White, not on the empty
                // target square on row 7. The enpassant flag is what lets isLegalMove accept a
                // target square that does not hold the capture.
                if (white)
                    wEnPassant[f][t] = create(6, f + 2, 7, t + 2, WHITE_PAWN, BLACK_PAWN, EMPTY, true, false, false);
                else
                    bEnPassant[f][t] = create(5, f + 2, 4, t + 2, BLACK_PAWN, WHITE_PAWN, EMPTY, true, false, false);
            }
}

// Points the caller's two pointers at the member arrays themselves, so writing through them fills
// the tables. The default case serves the black king, so only the ten letters of FILES may be
// passed.
void MoveTable::tablesOf(char16_t piece, Move* (*&moves)[64], Move* (*&cmoves)[64][5]) {
    switch (piece) {
        case WHITE_QUEEN:
            moves = wqmoves;
            cmoves = wqcmoves;
            break;
        case BLACK_QUEEN:
            moves = bqmoves;
            cmoves = bqcmoves;
            break;
        case WHITE_ROOK:
            moves = wrmoves;
            cmoves = wrcmoves;
            break;
        case BLACK_ROOK:
            moves = brmoves;
            cmoves = brcmoves;
            break;
        case WHITE_KNIGHT:
            moves = wnmoves;
            cmoves = wncmoves;
            break;
        case BLACK_KNIGHT:
            moves = bnmoves;
            cmoves = bncmoves;
            break;
        case WHITE_BISHOP:
            moves = wbmoves;
            cmoves = wbcmoves;
            break;
        case BLACK_BISHOP:
            moves = bbmoves;
            cmoves = bbcmoves;
            break;
        case WHITE_KING:
            moves = wkmoves;
            cmoves = wkcmoves;
            break;
        default:
            moves = bkmoves;
            cmoves = bkcmoves;
            break;
    }
}

// Every cell is set to null first, so pairs the piece cannot reach, and pawn captures on the first
// and last row, read as null afterwards.
void MoveTable::generatePieceTables(char16_t piece, Move* (*moves)[64], Move* (*cmoves)[64][5]) {
    for (int from = 0; from < 64; from++)
        for (int to = 0; to < 64; to++) {
            moves[from][to] = nullptr;
            for (int k = 0; k < 5; k++) cmoves[from][to][k] = nullptr;
        }
    for (const Move& r : tableRecords(piece)) {
        // The record is copied into the pool because the list from tableRecords is gone after the
        // loop, while the tables need a lasting address.
        Move* m = &pool.emplace_back(r);
        const int from = squareIndex(r.orow, r.ocol), to = squareIndex(r.drow, r.dcol);
        if (isEmpty(r.capture))
            moves[from][to] = m;
        else
            cmoves[from][to][captureKind(r.capture)] = m;
    }
}

// On false, `why` holds the reason and no table cell has been touched, so the constructor can go
// on to build the tables in code.
bool MoveTable::loadTableFile(const std::string& path, const TableFile& file, std::string& why) {
    // Only a regular file no larger than a table is read.
    std::string bytes;
    switch (readFile(path, MAX_FILE_BYTES, true, bytes)) {
        case FileRead::Ok: break;
        case FileRead::Missing: why = "cannot open the file"; return false;
        case FileRead::NotAFile: why = "not a regular file"; return false;
        case FileRead::TooLarge: why = "file too large for a move table"; return false;
        case FileRead::Unreadable: why = "cannot read the file"; return false;
    }
    return loadTableBytes(bytes, file, why);
}

bool MoveTable::loadTableBytes(const std::string& bytes, const TableFile& file, std::string& why) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Header, records and an 8-byte checksum: for a knight 18 + 16 * 1964 + 8 = 31450 bytes.
    const size_t expected = HEADER_SIZE + RECORD_SIZE * file.records + 8;
    // The length test comes first because the reads of version, piece and count below rely on all
    // 18 header bytes being present.
    if (bytes.size() < HEADER_SIZE || std::memcmp(p, MAGIC, 8) != 0) {
        why = "not a move-table file";
        return false;
    }
    if (get(p + 8, 4) != VERSION) {
        why = "unknown move-table version " + std::to_string(get(p + 8, 4));
        return false;
    }
    if (get(p + 12, 2) != file.piece || get(p + 14, 4) != static_cast<uint64_t>(file.records)) {
        why = "the file is for another piece or has another record count";
        return false;
    }
    // The exact size must be settled before the checksum is read from the last 8 bytes and the
    // records are reached by offset.
    if (bytes.size() != expected) {
        why = bytes.size() < expected ? "the file ends before its last record"
                                      : "the file has bytes after its last record";
        return false;
    }
    if (get(p + expected - 8, 8) != fnv1a(p, expected - 8)) {
        why = "checksum mismatch: the file is corrupted";
        return false;
    }
    // A sound checksum says only that the file is as its writer left it. Every
    // record must also be the move the content rule gives at its place, or the
    // table would hold moves that do not exist (g1g8 for a knight) and lack
    // those that do; such a file is refused whole, before anything is stored.
    const std::string rule = tableFileBytes(file);
    // Both strings are read at the same offsets, so the count in FILES must equal the number of
    // records tableRecords gives; with a larger count, compare would be asked to start past the
    // end of `rule`.
    for (int i = 0; i < file.records; i++) {
        const size_t at = HEADER_SIZE + RECORD_SIZE * i;
        if (bytes.compare(at, RECORD_SIZE, rule, at, RECORD_SIZE) != 0) {
            why = "record " + std::to_string(i) + " is not the move of the table's rule";
            return false;
        }
    }
    Move*(*moves)[64];
    Move*(*cmoves)[64][5];
    tablesOf(file.piece, moves, cmoves);
    for (int i = 0; i < file.records; i++) {
        const unsigned char* r = p + HEADER_SIZE + RECORD_SIZE * i;
        const char16_t capture = static_cast<char16_t>(get(r + 9, 2));
        const int kind = captureKind(capture);  // -1 for the quiet move
        uint32_t bits = static_cast<uint32_t>(get(r + 5, 4));
        float score;
        std::memcpy(&score, &bits, 4);
        Move* m = create(r[1], r[2], r[3], r[4], file.piece, capture, static_cast<char16_t>(get(r + 13, 2)), r[15] & 1,
                         r[15] & 2, r[15] & 4);
        // create takes neither score nor check, so both are set on the finished object.
        m->score = score;
        m->check = r[15] & 8;
        // The comparison above has already tied these bytes to squares on the board, so both
        // indexes lie between 0 and 63.
        const int from = squareIndex(r[1], r[2]), to = squareIndex(r[3], r[4]);
        if (kind < 0)
            moves[from][to] = m;
        else
            cmoves[from][to][kind] = m;
    }
    return true;
}

// Writes the same bytes the loader compares against, so its files load as long as tableRecords and
// the layout stay the same. It stops at the first failure and leaves the files already written in
// place.
bool MoveTable::writeTables(const std::string& dir) {
    for (const TableFile& file : FILES) {
        const std::string out = tableFileBytes(file);
        const std::string path = dir + "/" + (file.name + 2);
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Closing before the test flushes the buffered bytes, so an error that shows only then,
        // such as a full disk, is also reported.
        f.close();
        if (!f) {
            std::cerr << "cannot write " << path << std::endl;
            return false;
        }
    }
    return true;
}

// Serves the pieces listed in FILES; pawn moves go through getPawnMove. The squares are not
// checked and must be on the board. A pair the piece cannot reach gives null without a message.
Move* MoveTable::getMove(int orow, int ocol, int drow, int dcol, char16_t piece, char16_t capture) const {
    Move* const(*moves)[64] = piece < 128 ? quietByLetter[piece] : nullptr;
    Move* const(*cmoves)[64][5] = piece < 128 ? captureByLetter[piece] : nullptr;
    const int from = squareIndex(orow, ocol), to = squareIndex(drow, dcol);
    if (moves) {
        if (isEmpty(capture)) return moves[from][to];
        const int kind = captureKind(capture);
        // captureKind ignores colour, so this test keeps a capture of the mover's own side from
        // returning the move that takes the enemy piece of that kind.
        if (kind >= 0 && (isWhite(piece) ? isBlack(capture) : isWhite(capture))) return cmoves[from][to][kind];
    }
    std::cout << "ERROR in MoveTable: out of switch! Piece:" << static_cast<char>(piece)
              << " capt: " << static_cast<char>(capture) << " orow: " << orow << " ocol: " << ocol << " drow: " << drow
              << " dcol: " << dcol << std::endl;
    return nullptr;
}

Move* MoveTable::getPawnMove(int orow, int ocol, int drow, int dcol, char16_t piece, char16_t capture,
                             char16_t promotion) const {
    const bool white = piece == WHITE_PAWN;
    const int from = squareIndex(orow, ocol), to = squareIndex(drow, dcol);
    if (isEmpty(promotion)) {
        if (isEmpty(capture)) {
            // Any row difference other than one is taken as the double advance, and only the
            // column is used then, so the caller must pass a real pawn step.
            if (white) return drow - orow == 1 ? wNormalPawnMoves[orow][ocol] : wDoubleAdvancePawnMoves[ocol];
            return orow - drow == 1 ? bNormalPawnMoves[orow][ocol] : bDoubleAdvancePawnMoves[ocol];
        }
        const int kind = captureKind(capture);
        if (kind >= 0 && (white ? isBlack(capture) : isWhite(capture)))
            return (white ? wpcmoves : bpcmoves)[from][to][kind];
    } else {
        const int prom = captureKind(promotion);
        const int captured = captureKind(capture);
        // Matches the third index of buildPromotions: 0 for no capture, 1 to 4 for queen to
        // bishop. A captured king gives -1 and a pawn 5, and the range test below turns both away.
        const int kind = isEmpty(capture) ? 0 : captured < 0 ? -1 : captured + 1;
        if (prom >= 0 && prom < 4 && (white ? isWhite(promotion) : isBlack(promotion)) && kind >= 0 && kind <= 4 &&
            (isEmpty(capture) || (white ? isBlack(capture) : isWhite(capture))))
            return (white ? wPromotions : bPromotions)[ocol - 2][dcol - 2][kind][prom];
    }
    std::cout << "ERROR i MoveTable: out of switch in getPawnMove! " << static_cast<char>(piece) << " "
              << static_cast<char>(capture) << std::endl;
    return nullptr;
}
