// Move-table files with a sound checksum but records that are not the table's
// moves: a knight's g1f3 turned into g1g8, a castling flag on a knight move, a
// queen "capturing" a piece of its own colour. The checksum is made to fit
// again after each change, so only the record checks can catch them. Each
// such file is reported like a damaged one and its table is built in code:
// the board ends up with exactly the moves of the content rule.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Perft.h"
#include "TestSupport.h"
#include "board/Chessboard.h"
#include "board/MoveTable.h"

namespace fs = std::filesystem;

namespace {

// The file layout: an 18-byte header, 16-byte records (tag, orow, ocol, drow,
// dcol, score, capture, piece, promotion, flags), a 64-bit FNV-1a trailer.
constexpr size_t HEADER = 18, RECORD = 16;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes the trailer fit the bytes before it again.
void reseal(std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ULL;
    const size_t body = bytes.size() - 8;
    for (size_t i = 0; i < body; i++) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ULL;
    for (int i = 0; i < 8; i++) bytes[body + i] = static_cast<char>(h >> (8 * i));
}

uint16_t letterAt(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << 8);
}

// Offset of the first record with the given origin, destination and capture.
size_t findRecord(const std::string& bytes, int orow, int ocol, int drow, int dcol, char16_t capture) {
    for (size_t at = HEADER; at + RECORD + 8 <= bytes.size(); at += RECORD) {
        const auto* r = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (r[1] == orow && r[2] == ocol && r[3] == drow && r[4] == dcol && letterAt(bytes, at + 9) == capture)
            return at;
    }
    return std::string::npos;
}

struct Tampering {
    const char* file;
    const char* what;
    int orow, ocol, drow, dcol;  // the record changed
    char16_t capture;
    std::function<void(std::string&, size_t)> change;
};

// Every slot of a piece table pair holds the rule's move, with all its fields,
// or nothing where the rule has none.
void expectRuleTables(const MoveTable& t, const MoveTable::TableFile& file) {
    const Move* expected[64][64][6] = {};  // [from][to][0 quiet, 1..5 takes Q R N B P]
    const std::vector<Move> records = tableRecords(file.piece);
    const std::u16string kinds = u"QRNBP";
    for (const Move& r : records) {
        const char16_t upper = r.capture >= u'a' ? static_cast<char16_t>(r.capture - 32) : r.capture;
        const size_t k = r.capture == u'.' ? 0 : kinds.find(upper) + 1;
        expected[squareIndex(r.orow, r.ocol)][squareIndex(r.drow, r.dcol)][k] = &r;
    }
    int compared = 0;
    for (int from = 0; from < 64; from++)
        for (int to = 0; to < 64; to++)
            for (int k = 0; k < 6; k++) {
                const int orow = from / 8 + 2, ocol = from % 8 + 2, drow = to / 8 + 2, dcol = to % 8 + 2;
                const Move* e = expected[from][to][k];
                // The slot as the generators see it, through the table's own lookup.
                const char16_t capture = k == 0 ? u'.'
                                                : static_cast<char16_t>(kinds[k - 1] + (file.piece < u'a' ? 32 : 0));
                const Move* got = t.getMove(orow, ocol, drow, dcol, file.piece, capture);
                const std::string at = std::string(file.name) + " slot " + std::to_string(from) + "-" +
                                       std::to_string(to) + "/" + std::to_string(k);
                if (!e) {
                    EXPECT_EQ(got, nullptr) << at << " holds " << got->toCoordinates();
                    continue;
                }
                ASSERT_NE(got, nullptr) << at;
                compared++;
                EXPECT_TRUE(got->orow == e->orow && got->ocol == e->ocol && got->drow == e->drow &&
                            got->dcol == e->dcol && got->piece == e->piece && got->capture == e->capture &&
                            got->promotion == e->promotion && got->enpassant == e->enpassant &&
                            got->promote == e->promote && got->castle == e->castle && got->check == e->check &&
                            got->score == e->score)
                    << at << ": " << got->toCoordinates() << " castle " << got->castle << " capture "
                    << static_cast<char>(got->capture);
            }
    EXPECT_EQ(compared, file.records) << file.name;
}

TEST(TamperedTables, SealedFilesWithWrongRecordsAreReplacedByTheRule) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_tampered_tables_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(MoveTable::writeTables(dir.string()));

    const Tampering cases[] = {
        // g1f3 becomes g1g8: the slot g1f3 would be empty, g1g8 would hold a knight move.
        {"wnmoves.bin", "g1f3 as g1g8", 2, 8, 4, 7, u'.',
         [](std::string& b, size_t at) { b[at + 3] = 9, b[at + 4] = 8; }},
        // Black's b8c6 with the castling flag.
        {"bnmoves.bin", "castle flag on b8c6", 9, 3, 7, 4, u'.',
         [](std::string& b, size_t at) { b[at + 15] = static_cast<char>(b[at + 15] | 4); }},
        // White's Qd1xd8 taking a White queen (its own colour).
        {"wqmoves.bin", "own-colour capture", 2, 5, 9, 5, u'Q', [](std::string& b, size_t at) { b[at + 9] = 'q'; }},
        // A rook move with a score other than the rule's.
        {"brmoves.bin", "score", 9, 2, 5, 2, u'.', [](std::string& b, size_t at) { b[at + 8] = 0x3F; }},
    };
    MoveTable scratch;
    for (const Tampering& c : cases) {
        std::string bytes = readFile(dir / c.file);
        const size_t at = findRecord(bytes, c.orow, c.ocol, c.drow, c.dcol, c.capture);
        ASSERT_NE(at, std::string::npos) << c.what;
        c.change(bytes, at);
        reseal(bytes);
        writeFile(dir / c.file, bytes);
        // The checksum fits: the loader refuses the file for its record.
        const MoveTable::TableFile* file = nullptr;
        for (const MoveTable::TableFile& f : MoveTable::FILES)
            if (c.file == std::string(f.name + 2)) file = &f;
        ASSERT_NE(file, nullptr);
        std::string why;
        EXPECT_FALSE(scratch.loadTableBytes(bytes, *file, why)) << c.what;
        EXPECT_EQ(why, "record " + std::to_string((at - HEADER) / RECORD) + " is not the move of the table's rule")
            << c.what;
    }

    const fs::path here = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto cb = std::make_unique<Chessboard>();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(here);
    // The error lines of damaged files, in the order the files are read.
    EXPECT_EQ(out,
              "ERROR: could not read wqmoves.bin\nERROR: could not read brmoves.bin\n"
              "ERROR: could not read wnmoves.bin\nERROR: could not read bnmoves.bin\n");
    EXPECT_NE(err.find("./wnmoves.bin: record "), std::string::npos) << err;
    for (const MoveTable::TableFile& f : MoveTable::FILES) expectRuleTables(cb->moveTable(), f);
    setPosition(*cb, "startpos");
    EXPECT_EQ(perft(*cb, 4), 197281u);
    setPosition(*cb, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(perft(*cb, 3), 97862u);

    // The tool in that directory: the same lines, then a sound count.
    std::string tool;
    ASSERT_EQ(runCommand("cd '" + dir.string() + "' && " + toolPath() + " perft startpos 3 2>/dev/null", tool), 0);
    EXPECT_EQ(tool.substr(0, out.size()), out);
    EXPECT_NE(tool.find("\ng1f3: 440\n"), std::string::npos) << tool;
    EXPECT_NE(tool.find("\n\nNodes searched: 8902\n"), std::string::npos) << tool;
    fs::remove_all(dir);
}

// The files the build writes load as they are and give the rule's tables.
TEST(TamperedTables, IntactFilesGiveTheRuleTables) {
    const fs::path here = fs::current_path();
    fs::current_path(runDir());
    testing::internal::CaptureStdout();
    MoveTable t;
    const std::string out = testing::internal::GetCapturedStdout();
    fs::current_path(here);
    EXPECT_EQ(out, "");
    for (const MoveTable::TableFile& f : MoveTable::FILES) expectRuleTables(t, f);
}

}  // namespace
