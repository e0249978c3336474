// The search driver's book step: the book a search object loads as it is
// built, and the moves the driver takes from it (or searches past it).

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "BookTestSupport.h"
#include "TestSupport.h"
#include "TestZorv.h"

namespace {

// Loading takes place inside the constructor, so each case builds a search object from its own
// settings file and compares exactly what construction prints. A book that cannot be read leaves a
// null book pointer and the object is still built. With useBook=false nothing is printed even for
// the missing file, and the pointer stays null as well.
TEST(BookLoading, BySearchObjectConstruction) {
    ScratchDir dir;
    SmallBook small;
    std::string error;
    ASSERT_TRUE(small.book->write(dir.file("good.bin"), error));
    struct Case {
        std::string settings;
        std::string line;  // standard output of the construction
        bool loaded;
    };
    const std::string good = dir.file("good.bin"), missing = dir.file("missing.bin");
    const Case cases[] = {
        {"bookFile=" + good + "\n", "reading bookfile: " + good + "...done.\n", true},
        {"bookFile=" + missing + "\n", "reading bookfile: " + missing + "...ERROR: Could not read" + missing + "\n",
         false},
        {"useBook=false\nbookFile=" + good + "\n", "", false},
        {"useBook=false\nbookFile=" + missing + "\n", "", false},
    };
    for (const Case& c : cases) {
        const Settings s = settingsFile(dir, c.settings);
        testing::internal::CaptureStdout();
        TestZorv zorv(s);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.settings;
        EXPECT_EQ(zorv.book != nullptr, c.loaded) << c.settings;
        if (c.loaded) {
            // A non-null pointer alone would not show that the contents arrived, so a key is
            // looked up too. The guard matters: in the other cases there is no book to ask.
            EXPECT_TRUE(zorv.book->containsKey(8));
        }
    }
}

// ---- the search driver's book step ------------------------------------------

// 23 single moves of a Spanish game: position 23 is after the first 22.
const char* const SPANISH =
    "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 "
    "c2c3 e8g8 h2h3 c6a5 b3c2 c7c5 d2d4 d8c7 b1d2";

// Tests fill a Book, hand it to start(), which round-trips it through a file, then set cb and call
// drive(). start() must come first because zorv is null until then. It may be called again, which
// replaces the search object.
class BookDriver : public ::testing::Test {
protected:
    // A search object that loads `book` from a file of its own.
    void start(const Book& book, bool post) {
        std::string error;
        ASSERT_TRUE(book.write(dir.file("book.bin"), error)) << error;
        const Settings s = settingsFile(
            dir, "bookFile=" + dir.file("book.bin") + "\npostThinking=" + (post ? "true" : "false") + "\n");
        testing::internal::CaptureStdout();
        zorv = std::make_unique<TestZorv>(s);
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "reading bookfile: " + dir.file("book.bin") + "...done.\n");
        ASSERT_NE(zorv->book, nullptr);
    }

    // The driver on cb, searching at most to depth 2; returns its output.
    std::string drive() {
        zorv->fixedMoveTime = INT_MAX;
        zorv->depthLimit = 2;
        // A non-zero marker: a test that later reads 0 knows the driver has reset the value.
        zorv->poseval = 7.0f;
        zorv->set(&cb, 20);
        zorv->setTime(600000, 600000, 0, 0, 0);
        testing::internal::CaptureStdout();
        returned = zorv->getMove(&cb, 600000, 600000);
        return testing::internal::GetCapturedStdout();
    }

    // Compares by coordinates, not by pointer, and needs cb to stand at the position just
    // searched. No move found counts as failure.
    bool playedLegalMove() {
        if (!zorv->bestSoFar) return false;
        for (const Move* m : cb.legalMoves())
            if (m->toCoordinates() == zorv->bestSoFar->toCoordinates()) return true;
        return false;
    }

    ScratchDir dir;
    Chessboard cb;
    // Declared after cb and dir so that it is destroyed before them: set() is given the address of
    // cb.
    std::unique_ptr<TestZorv> zorv;
    Move* returned = nullptr;
};

// One book holds a single move for each of six positions, so the choice is certain, even for the
// move with score 0. The expected lines also fix the number format: 1154 prints as 1154.0, but
// 12345678 as 1.2345678E7. That value is below 2^24, so a float holds it exactly.
TEST_F(BookDriver, BookMoveAnswersAtOnceWithTheBookLine) {
    struct Case {
        std::string position;
        const char* move;
        float score;
        const char* line;
    };
    const Case cases[] = {
        {"startpos", "e2e4", 3.0f, "1 1 1 1  e2 - e4 (3.0)"},
        {"startpos moves e2e4", "d7d5", 0.5f, "1 1 1 1  d7 - d5 (0.5)"},
        {"startpos moves e2e4 d7d5", "e4d5", 1.0E7f, "1 1 1 1  e4 x d5 (1.0E7)"},
        {"startpos moves e2e4 d7d5 e4d5", "g8f6", 0.0f, "1 1 1 1 Ng8 - f6 (0.0)"},
        {"startpos moves e2e4 d7d5 e4d5 g8f6", "f1b5", 12345678.0f, "1 1 1 1 Bf1 - b5 (1.2345678E7)"},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", "e1g1", 1154.0f, "1 1 1 1 0-0 (1154.0)"},
    };
    Book book(16);
    for (const Case& c : cases) {
        setPosition(cb, c.position);
        // The board must already stand at the case's position, since both the key and the legal
        // move to copy are taken from it.
        book.put(cb.getHashKey(), {bookMove(cb, c.move, c.score)});
    }
    // postThinking changes only the printed line; the move, the flags and the untouched node
    // counts must be the same either way.
    for (bool post : {true, false}) {
        start(book, post);
        for (const Case& c : cases) {
            setPosition(cb, c.position);
            const std::string out = drive();
            EXPECT_EQ(out, post ? std::string(c.line) + "\n" : "") << c.position;
            ASSERT_NE(returned, nullptr);
            EXPECT_EQ(returned, zorv->bestSoFar);
            EXPECT_EQ(returned->toCoordinates(), c.move);
            EXPECT_EQ(returned->score, c.score);
            EXPECT_TRUE(zorv->done);
            EXPECT_TRUE(zorv->bookmove);
            EXPECT_EQ(zorv->poseval, 0.0f);
            EXPECT_EQ(zorv->nodes + zorv->qnodes, 0);
        }
    }
}

TEST_F(BookDriver, ServedUpToPositionNumber23Only) {
    Book book(4);
    setPosition(cb, SPANISH);
    // Numbering starts at 1 and counts single moves, so 23 moves played give 24, with Black to
    // reply. Undoing b1d2 gives 23, where that same move becomes the book's answer.
    ASSERT_EQ(cb.moveNumber(), 24);
    const int64_t key24 = cb.getHashKey();
    book.put(key24, {bookMove(cb, "c5d4", 0)});
    cb.undoMove();
    ASSERT_EQ(cb.moveNumber(), 23);
    book.put(cb.getHashKey(), {bookMove(cb, "b1d2", 0)});
    start(book, true);

    // Position 24 first: held by the book, yet searched.
    setPosition(cb, SPANISH);
    std::string out = drive();
    EXPECT_FALSE(zorv->bookmove);
    EXPECT_EQ(out.find("1 1 1 1 "), std::string::npos);
    EXPECT_GT(zorv->nodes, 0);
    EXPECT_TRUE(playedLegalMove());
    // Asked directly, the probe refuses as well, although key24 is in the book.
    EXPECT_EQ(Book::probe(zorv->book, cb, *zorv->bookRandom), nullptr);
    // Position 23 afterwards: the earlier misses do not switch the book off.
    cb.undoMove();
    out = drive();
    EXPECT_TRUE(zorv->bookmove);
    EXPECT_EQ(out, "1 1 1 1 Nb1 - d2 (0.0)\n");
    EXPECT_EQ(returned->toCoordinates(), "b1d2");
}

// Every list is stored under the starting position's key, so the lookup succeeds and only the
// moves themselves can cause the refusal. The driver must then search and still produce a legal
// move.
TEST_F(BookDriver, MovesThatDoNotFitAreIgnored) {
    struct Case {
        Book::MoveList list;
        const char* what;
    };
    // Builds a move without checking it against a board. Rows and columns count from 2, so e1 is
    // (2, 6) and the first case is e7 to e5. Lower-case pieces are White's.
    auto m = [](int orow, int ocol, int drow, int dcol, char16_t piece, bool castle) {
        return Move(orow, ocol, drow, dcol, piece, u'.', u' ', false, false, castle);
    };
    Chessboard start0;
    // Both moves are legal; only their weights, -1 and -1, summing to -2, keep them from being
    // chosen.
    Move e4 = bookMove(start0, "e2e4", -1.0f), d4 = bookMove(start0, "d2d4", -1.0f);
    const Case cases[] = {
        {{m(8, 6, 6, 6, u'P', false)}, "Black's pawn move with White to move"},
        {{m(5, 6, 6, 6, u'p', false)}, "a move from an empty square"},
        {{m(2, 6, 2, 8, u'k', true)}, "castling through the own knight"},
        {{m(2, 8, 4, 8, u'n', false)}, "a knight move no knight can make"},
        {{m(2, 6, 3, 6, u'k', false)}, "a king move onto the own pawn"},
        {{e4, d4}, "weights that add up to nothing"},
    };
    for (const Case& c : cases) {
        setPosition(cb, "startpos");
        Book book(1);
        book.put(cb.getHashKey(), c.list);
        start(book, true);
        const std::string out = drive();
        EXPECT_FALSE(zorv->bookmove) << c.what;
        EXPECT_EQ(out.find("1 1 1 1 "), std::string::npos) << c.what;
        EXPECT_GT(zorv->nodes, 0) << c.what;
        EXPECT_TRUE(playedLegalMove()) << c.what;
    }
}

TEST_F(BookDriver, UseBookOffNeverConsultsTheBook) {
    setPosition(cb, "startpos");
    Book book(1);
    // A lone legal move with score 0 would be played if the book were asked, so a search here
    // shows that the setting was obeyed.
    book.put(cb.getHashKey(), {bookMove(cb, "a2a3", 0)});
    start(book, true);
    // The book is loaded; the search's settings then switch it off.
    Settings off = *zorv->conf;
    off.useBook = false;
    // conf holds only a pointer, so the changed copy has to stay alive while drive() runs.
    zorv->conf = &off;
    drive();
    EXPECT_FALSE(zorv->bookmove);
    EXPECT_GT(zorv->nodes, 0);
}

}  // namespace
