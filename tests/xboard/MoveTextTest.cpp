// Protocol move text: toWBMove, fileInt and parse_move on the front end's board.

#include <gtest/gtest.h>

#include "FrontEnd.h"
#include "TestSupport.h"

namespace {

// Checks the text of a move in both directions: hand-built Move values are turned into protocol
// text without a board, and typed lines are parsed against the legal moves of a position set up
// first. A parsed line is judged by what it prints, what it returns and what it leaves at the end
// of the move list. Squares are given as row and column, with the row being the rank plus one and
// column 2 the a-file, so e2 is (3, 6). White pieces are lower case and black ones upper case.
struct WBText {
    Move move;
    const char* text;
};

TEST(ToWBMove, CoordinatesPromotionLetterAndCastling) {
    // Arguments run origin row and column, target row and column, piece, captured piece, promotion
    // piece, then the en passant, promotion and castling flags. Castling text depends on the
    // target column: 8 gives O-O and 4 gives O-O-O.
    const WBText cases[] = {
        {Move(3, 6, 5, 6, u'p', u'.', u' ', false, false, false), "e2e4"},
        {Move(2, 8, 4, 7, u'n', u'.', u' ', false, false, false), "g1f3"},
        {Move(6, 6, 5, 5, u'P', u'p', u' ', false, false, false), "e5d4"},
        {Move(6, 6, 7, 5, u'p', u'P', u'.', true, false, false), "e5d6"},
        {Move(3, 2, 2, 2, u'P', u'.', u'Q', false, true, false), "a2a1q"},
        {Move(8, 3, 9, 2, u'p', u'R', u'n', false, true, false), "b7a8n"},
        {Move(8, 3, 9, 3, u'p', u'.', u'q', false, true, false), "b7b8q"},
        {Move(2, 6, 2, 8, u'k', u'.', u' ', false, false, true), "O-O"},
        {Move(2, 6, 2, 4, u'k', u'.', u' ', false, false, true), "O-O-O"},
        {Move(9, 6, 9, 8, u'K', u'.', u' ', false, false, true), "O-O"},
        {Move(9, 6, 9, 4, u'K', u'.', u' ', false, false, true), "O-O-O"},
        // a column off the board has no file text
        {Move(2, 10, 3, 9, u'k', u'.', u' ', false, false, false), "1h2"},
    };
    for (const WBText& c : cases) EXPECT_EQ(WBZorv::toWBMove(c.move), c.text) << c.text;
}

using FileInt = FrontEnd;

TEST_F(FileInt, LettersAToHAreColumnsTwoToNine) {
    for (char c = 'a'; c <= 'h'; c++) EXPECT_EQ(wb.fileInt(c), c - 'a' + 2) << c;
}

TEST_F(FileInt, AnyOtherCharacterNamesTheWholeLine) {
    // The error text quotes this field and not the character passed in, so it has to be set before
    // the call.
    wb.cmd = "ping 17";
    // 'i' and '`' are the direct neighbours of the range a to h, and the capitals show that case
    // matters.
    for (char c : {'i', 'A', 'H', 'O', '`', '1', ' ', 'p'}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(wb.fileInt(c), -1) << c;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error in fileInt! command: ping 17\n") << c;
    }
}

// In output, null means that nothing is printed at all, while an empty string means the echo
// alone. The made text is always in coordinates, so a typed O-O is expected as e1g1 and a7a8Q as
// a7a8q.
struct ParseCase {
    const char* position;
    const char* line;
    const char* output;  // after the echo
    const char* made;    // coordinates of the move made, or null
};

using ParseMove = FrontEnd;

TEST_F(ParseMove, MatchesLegalMovesAndLeavesTheBoardAloneOtherwise) {
    const char* castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const char* promotion = "7k/P7/8/8/8/8/8/K7 w - - 0 1";
    const ParseCase cases[] = {
        {"startpos", "e2e4", "", "e2e4"},
        {"startpos", "e2e5", "", nullptr},
        {"startpos", "g1f3", "", "g1f3"},
        {"startpos", "e2e", nullptr, nullptr},  // too short: not even echoed
        {"startpos", "?", nullptr, nullptr},
        {"startpos", "e2e4+", "", nullptr},  // five characters: '+' is a promotion request
        {"startpos", "e2e4 ", "", "e2e4"},   // a blank requests the ordinary move
        {"startpos", "e2e4+!", "", "e2e4"},  // six or more: no request
        {"startpos", "e9e4", "", nullptr},   // parses, matches nothing
        {"startpos", "e0e4", "", nullptr},
        {"startpos", "hint", "could not parse move: hint\n", nullptr},
        {"startpos", "e2ex", "could not parse move: e2ex\n", nullptr},
        {"startpos", "O-O-O", "", nullptr},  // castling, but not allowed here
        {"startpos", "O-O-O-O", "Error in fileInt! command: O-O-O-O\n", nullptr},
        {"startpos", "e2x4", "Error in fileInt! command: e2x4\n", nullptr},
        {"startpos", "st 10", "Error in fileInt! command: st 10\n", nullptr},
        {"startpos", "usermove e2e4", "Error in fileInt! command: usermove e2e4\n", nullptr},
        {castling, "e1g1", "", "e1g1"},
        {castling, "e1c1", "", "e1c1"},
        // castling as the engine writes it, zeros and a check sign allowed
        {castling, "O-O", "", "e1g1"},
        {castling, "O-O-O", "", "e1c1"},
        {castling, "0-0", "", "e1g1"},
        {castling, "O-O-O+", "", "e1c1"},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "O-O", "", "e8g8"},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1", "O-O", "", nullptr},  // no right
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "O-O-O-O", "Error in fileInt! command: O-O-O-O\n",
         nullptr},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8c8", "", "e8c8"},
        {"startpos moves e2e4 a7a6 e4e5 d7d5", "e5d6", "", "e5d6"},
        {promotion, "a7a8q", "", "a7a8q"},
        {promotion, "a7a8Q", "", "a7a8q"},
        {promotion, "a7a8n", "", "a7a8n"},
        {promotion, "a7a8R", "", "a7a8r"},
        {promotion, "a7a8k", "", nullptr},
        {promotion, "a7a8x", "", nullptr},
    };
    for (const ParseCase& c : cases) {
        setPosition(board(), c.position);
        // Read after the setup, so that the later checks are relative to whatever the list holds
        // by then.
        const size_t before = wb.cb.moveList().size();
        const int64_t key = wb.cb.getHashKey();
        // parse_move gets the line as its argument, but the fileInt error quotes this field, so
        // both must carry the same text.
        wb.cmd = c.line;
        testing::internal::CaptureStdout();
        const bool made = wb.parse_move(c.line);
        const std::string out = testing::internal::GetCapturedStdout();
        // For "hint" this gives "hint\ncould not parse move: hint\n", for "e2e5" just "e2e5\n",
        // and for "e2e" nothing.
        const std::string expected = c.output ? std::string(c.line) + "\n" + c.output : "";
        EXPECT_EQ(out, expected) << c.line;
        EXPECT_EQ(made, c.made != nullptr) << c.line;
        if (c.made) {
            // Must stop the test on failure, since the next check reads the last element of the
            // list.
            ASSERT_EQ(wb.cb.moveList().size(), before + 1) << c.line;
            EXPECT_EQ(wb.cb.moveList().back()->toCoordinates(), c.made) << c.line;
        } else {
            EXPECT_EQ(wb.cb.moveList().size(), before) << c.line;
            // An unchanged list length would not reveal an altered position, so the hash key is
            // compared too.
            EXPECT_EQ(wb.cb.getHashKey(), key) << c.line;
        }
    }
}

TEST_F(ParseMove, CastlingInCoordinatesIsTheCastlingMove) {
    setPosition(board(), "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wb.parse_move("e1g1"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wb.cb.moveList().back()->castle);
    // Row 2 is the first rank and column 7 the f-file; lower case makes it White's rook.
    EXPECT_EQ(wb.cb.at(2, 7), u'r');  // the rook went to f1
    EXPECT_EQ(wb.cb.at(2, 8), u'k');
}

TEST_F(ParseMove, PromotionWithoutLetterTakesTheFirstGeneratedPromotion) {
    setPosition(board(), "7k/P7/8/8/8/8/8/K7 w - - 0 1");
    const Move* first = nullptr;
    // Takes the first a7a8 move in generation order, whatever its promotion piece.
    for (const Move* m : board().legalMoves())
        if (m->orow == 8 && m->ocol == 2 && m->drow == 9 && m->dcol == 2) {
            first = m;
            break;
        }
    ASSERT_NE(first, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wb.parse_move("a7a8"));
    testing::internal::GetCapturedStdout();
    // Compares pointers, not contents: the move made has to be the very object that legalMoves()
    // returned above, which also must outlive the move for the next check to read it.
    EXPECT_EQ(wb.cb.moveList().back(), first);
    EXPECT_TRUE(first->promote);
}

}  // namespace
