// The move tables: shared objects, the code-built tables, the table files and
// what happens when a file is missing or damaged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Squares are passed as row and column counted from 2, so (2, 3) is b1 and (4, 4) is c3.
// Lower-case letters are White's pieces, upper-case Black's, and '.' means none. Comparing
// pointers rather than contents shows that the general lookups and the direct ones hand out the
// same object.
TEST(MoveTable, LookupsReturnTheSharedObjects) {
    MoveTable t;
    EXPECT_EQ(t.getMove(2, 3, 4, 4, u'n', u'.'), t.getMove(2, 3, 4, 4, u'n', u'.'));
    Move* nxc3 = t.getMove(2, 3, 4, 4, u'n', u'Q');
    EXPECT_EQ(nxc3, t.pieceMove(2, 3, 4, 4, u'n', u'Q'));
    EXPECT_EQ(nxc3->toCoordinates(), "b1c3");
    EXPECT_EQ(nxc3->capture, u'Q');
    EXPECT_EQ(t.pieceMove(2, 3, 4, 4, u'n', u'B'), t.getMove(2, 3, 4, 4, u'n', u'B'));
    EXPECT_EQ(t.getPawnMove(3, 4, 5, 4, u'p', u'.', u'.'), t.doubleAdvance(true, 4));
    EXPECT_EQ(t.getPawnMove(3, 4, 4, 4, u'p', u'.', u'.'), t.pawnStep(true, 3, 4));
    EXPECT_EQ(t.doubleAdvance(true, 4)->toCoordinates(), "c2c4");
    EXPECT_EQ(t.pawnStep(false, 8, 4)->toCoordinates(), "c7c6");
    // The promotion piece carries the mover's case, here a white 'n', while the coordinate form
    // writes it in lower case for both colours.
    Move* axb8n = t.getPawnMove(8, 2, 9, 3, u'p', u'R', u'n');
    EXPECT_EQ(axb8n->toCoordinates(), "a7b8n");
    EXPECT_TRUE(axb8n->promote);
    EXPECT_EQ(axb8n->capture, u'R');
    // Only the two columns are given, 5 (d) to 6 (e), because the colour fixes the rows: Black
    // captures from rank 4 to rank 3.
    Move* ep = t.getEnPassant(false, 5, 6);
    EXPECT_TRUE(ep->enpassant);
    EXPECT_EQ(ep->capture, u'p');
    EXPECT_EQ(ep->promotion, u'.');
    EXPECT_EQ(ep->toCoordinates(), "d4e3");
    EXPECT_TRUE(t.getCastle(false, false)->castle);
    EXPECT_EQ(t.getCastle(false, false)->toCoordinates(), "e8c8");
}

// Search results are written into the shared Move objects themselves, so a table that changes
// boards would carry old scores and check marks along unless they were cleared on the way.
TEST(MoveTable, HandedOnTablesComeWithClearedScratchFields) {
    // Held by pointer so that this board can be destroyed while the second one still uses the
    // table it gave up.
    auto first = std::make_unique<Chessboard>();
    setPosition(*first, "startpos moves e2e4 e7e5");
    const std::vector<Move*> earlier = first->legalMoves();
    ASSERT_FALSE(earlier.empty());
    for (Move* m : earlier) {
        m->score = 7.5f;
        m->setCheck();
    }
    Move* const knight = first->moveTable().getMove(2, 3, 4, 4, u'n', u'.');
    Chessboard second(first->releaseMoveTable());
    // From here on the earlier pointers are valid only because the moves belong to the table, not
    // to the board that listed them.
    first.reset();
    // The same objects, now as a new table's.
    EXPECT_EQ(second.moveTable().getMove(2, 3, 4, 4, u'n', u'.'), knight);
    for (const Move* m : earlier) {
        EXPECT_EQ(m->score, 0.0f) << m->toCoordinates();
        EXPECT_FALSE(m->check) << m->toCoordinates();
    }
    // And the board is the start position, with its twenty moves.
    EXPECT_EQ(second.moveNumber(), 1);
    // Sixteen pawn moves and four knight moves.
    EXPECT_EQ(second.legalMoves().size(), 20u);
    EXPECT_EQ(second.getHashKey(), Chessboard().getHashKey());
}

TEST(MoveTable, BadLettersPrintTheErrorAndGiveNull) {
    MoveTable t;
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.getMove(2, 3, 4, 4, u'n', u'q'), nullptr);  // a capture of its own colour
    EXPECT_EQ(t.getMove(2, 3, 4, 4, u'x', u'.'), nullptr);
    EXPECT_EQ(t.getPawnMove(3, 4, 4, 5, u'p', u'X', u'.'), nullptr);
    // The whole output is compared, so the order of the three calls matters. The pawn message
    // names only the pawn and the capture letter, without the squares.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR in MoveTable: out of switch! Piece:n capt: q orow: 2 ocol: 3 drow: 4 dcol: 4\n"
              "ERROR in MoveTable: out of switch! Piece:x capt: . orow: 2 ocol: 3 drow: 4 dcol: 4\n"
              "ERROR i MoveTable: out of switch in getPawnMove! p X\n");
}

TEST(MoveTable, FilesHoldTheRecordCountsOfTheRule) {
    for (const MoveTable::TableFile& f : MoveTable::FILES) {
        // Skipping two characters of the stored name leaves the bare file name, the form the error
        // messages use as well.
        const auto records = tableRecords(f.piece);
        EXPECT_EQ(static_cast<int>(records.size()), f.records) << f.name;
        EXPECT_TRUE(fs::exists(runDir() + "/" + (f.name + 2))) << f.name;
    }
}

// A board built in a directory: its stdout and whether it plays normally.
struct BuiltIn {
    std::string output;
    uint64_t perft3;
};

// The tables are looked up in the current directory, so the whole process moves to `dir` and has
// to be moved back before returning. Capturing ends right after the constructor, which keeps
// anything printed by the later play out of `output`.
BuiltIn buildIn(const std::string& dir, const char* position) {
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    BuiltIn b;
    {
        Chessboard cb;
        b.output = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        setPosition(cb, position);
        b.perft3 = 0;
        // One row per ply, since the outer loops still read their lists while the inner ones are
        // filled. No legal chess position has more than 218 moves, so 300 entries suffice.
        Move* row[3][300];
        const int n = cb.legalMoves(row[0]);
        for (int i = 0; i < n; i++) {
            cb.doMove(row[0][i]);
            const int k = cb.legalMoves(row[1]);
            for (int j = 0; j < k; j++) {
                cb.doMove(row[1][j]);
                // The third ply is counted from the length of its list instead of being played,
                // which gives the same number of leaves.
                b.perft3 += static_cast<uint64_t>(cb.legalMoves(row[2]));
                cb.undoMove();
            }
            cb.undoMove();
        }
    }
    fs::current_path(here);
    return b;
}

// Both sides have all six kinds of piece here, so moves from each kind of table take part in the
// count.
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(MoveTable, MissingFilesAreReportedAndBuiltInCode) {
    const std::string dir = ::testing::TempDir() + "zorv_no_tables";
    fs::create_directories(dir);
    const BuiltIn b = buildIn(dir, KIWIPETE);
    std::string expected;
    // One line per file, in the order of FILES, because the text is compared exactly.
    for (const MoveTable::TableFile& f : MoveTable::FILES)
        expected += std::string("ERROR: could not read ") + (f.name + 2) + "\n";
    EXPECT_EQ(b.output, expected);
    EXPECT_EQ(b.perft3, 97862u);
}

// Starting from a complete set and damaging six files shows that each is judged on its own: the
// untouched ones must load without a message.
TEST(MoveTable, DamagedFilesAreDetected) {
    const std::string dir = ::testing::TempDir() + "zorv_bad_tables";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(MoveTable::writeTables(dir));
    auto bytes = [&](const char* name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto write = [&](const char* name, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the next read.
        std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << content;
    };
    // One kind of damage per file.
    std::string q = bytes("wqmoves.bin");
    write("wqmoves.bin", q.substr(0, q.size() / 2));  // truncated
    std::string r = bytes("bqmoves.bin");
    // The length stays the same, so only a check of the content can notice this.
    r[100] ^= 0x01;
    write("bqmoves.bin", r);                     // one bit flipped
    write("wrmoves.bin", "not a table at all");  // foreign
    write("brmoves.bin", bytes("bbmoves.bin"));  // another piece's file
    std::string v = bytes("wnmoves.bin");
    v[8] = 9;
    write("wnmoves.bin", v);                           // unknown version
    write("bnmoves.bin", bytes("bnmoves.bin") + "x");  // trailing bytes
    const BuiltIn b = buildIn(dir, KIWIPETE);
    EXPECT_EQ(b.output,
              "ERROR: could not read wqmoves.bin\nERROR: could not read bqmoves.bin\n"
              "ERROR: could not read wrmoves.bin\nERROR: could not read brmoves.bin\n"
              "ERROR: could not read wnmoves.bin\nERROR: could not read bnmoves.bin\n");
    // The correct count shows that a rejected file is replaced by moves built in code, not used in
    // part.
    EXPECT_EQ(b.perft3, 97862u);
    // Intact files load silently.
    ASSERT_TRUE(MoveTable::writeTables(dir));
    EXPECT_EQ(buildIn(dir, KIWIPETE).output, "");
}

TEST(MoveText, ReadableAndCoordinateForms) {
    MoveTable t;
    EXPECT_EQ(t.getMove(2, 8, 4, 7, u'n', u'.')->toString(), "Ng1 - f3");
    // A pawn has no letter, and a space keeps its place in front of the square.
    EXPECT_EQ(t.getPawnMove(6, 6, 5, 5, u'P', u'p', u'.')->toString(), " e5 x d4");
    EXPECT_EQ(t.getCastle(true, true)->toString(), "0-0");
    EXPECT_EQ(t.getCastle(true, false)->toString(), "0-0-0");
    EXPECT_EQ(t.getCastle(true, false)->toCoordinates(), "e1c1");
    EXPECT_EQ(t.getPawnMove(3, 2, 2, 2, u'P', u'.', u'Q')->toCoordinates(), "a2a1q");
    const Move odd(1, 10, 2, 2, u'q', u'.', u' ', false, false, false);
    EXPECT_EQ(odd.toString(), "Q0 - a1");  // columns off the board have no file letter

    Move a(2, 2, 3, 3, u'n', u'.', u' ', false, false, false), b = a;
    a.score = 1.5f;
    b.score = 1.5f;
    EXPECT_EQ(a.compareTo(b), 0);
    b.score = 2.0f;
    EXPECT_EQ(a.compareTo(b), -1);
    EXPECT_EQ(b.compareTo(a), 1);
    // NaN is neither smaller nor greater than any number, so both directions give 0.
    b.score = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(a.compareTo(b), 0);
    EXPECT_EQ(b.compareTo(a), 0);
}

}  // namespace
