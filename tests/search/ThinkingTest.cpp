// Thinking output: scores, real numbers, move text, the stored line and the
// three kinds of line.

#include <cmath>
#include <regex>
#include <sstream>

#include "SearchSupport.h"

namespace {

// Checks the text a search prints, first piece by piece and then from a real run. The line tests
// fill the table by hand: they store a move while the board holds the position it belongs to, play
// it, store the next, and take the moves back. They then set comdepth and let bestline or
// iterationLine walk the table from the position on the board. The last test captures what a
// search to depth 5 prints and plays its lines out on the same board.
class Thinking : public SearchFixture {
protected:
    // The entry goes under the position cb holds at this moment, so a line has to be stored and
    // played move by move.
    void store(Move* m) { zorv->storeHash(0.0f, 1, m, HashValue::PVNODE, nullptr); }
    // A null slot becomes "-", so a comparison also checks how many slots the line has.
    std::string texts(const std::vector<Move*>& pv) {
        std::string s;
        for (const Move* m : pv) s += m ? m->toCoordinates() + " " : "- ";
        return s;
    }
};

// Scores are hundredths cut toward zero, not rounded: -1.237 gives -123 and -0.004 gives 0. From
// 100.0 up, in either direction, the display is held at 99999, while 99.5 still shows as 9950.
TEST_F(Thinking, DisplayedScores) {
    const std::pair<float, int> cases[] = {
        {0.5f, 50},
        {-1.237f, -123},
        {99.5f, 9950},
        {0.0f, 0},
        {-0.004f, 0},
        {100.0f, 99999},
        {-100.0f, -99999},
        {1000.0f, 99999},
        {Zorv::INFINITE_SCORE, 99999},
        {-Zorv::INFINITE_SCORE, -99999},
    };
    for (auto [v, shown] : cases) EXPECT_EQ(zorv->displayScore(v), shown) << v;
}

// Plain notation runs from 0.001 to just below 1.0E7, exponent notation is used outside that
// range, and at least one digit follows the point.
TEST(ThinkingScore, RealNumberText) {
    const std::pair<float, const char*> cases[] = {
        {3.0f, "3.0"},           {0.25f, "0.25"},
        {-1.5f, "-1.5"},         {0.1f, "0.1"},
        {0.0f, "0.0"},           {-0.0f, "-0.0"},
        {100.0f, "100.0"},       {0.012f, "0.012"},
        {123456.7f, "123456.7"}, {9999999.0f, "9999999.0"},
        {1.0E7f, "1.0E7"},       {1.2345678E7f, "1.2345678E7"},
        {1.0E10f, "1.0E10"},     {3.4028235E38f, "3.4028235E38"},
        {0.001f, "0.001"},       {0.00099999f, "9.9999E-4"},
        {1.0E-4f, "1.0E-4"},     {-2.5E-5f, "-2.5E-5"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(Zorv::realText(v), text) << text;
    // Every text reads back to the same float.
    for (float v : {0.7f, 1.0f / 3.0f, 6.02E23f, 1.17549435E-38f, 2.5E-3f, 12.345f})
        EXPECT_EQ(std::stof(Zorv::realText(v)), v) << Zorv::realText(v);
}

TEST_F(Thinking, AbsoluteValuesShowWhitesView) {
    Settings s = defaultSettings();
    s.valuesAbsolute = true;
    start(s);
    position("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    // The score is from the side to move, so half a pawn up for Black is -50 in White's view.
    EXPECT_EQ(zorv->displayScore(0.5f), -50);
    position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(zorv->displayScore(0.5f), 50);
}

TEST_F(Thinking, MoveTextWithoutBlanks) {
    position("startpos");
    EXPECT_EQ(Zorv::moveText(*move("g1f3")), "Ng1-f3");
    EXPECT_EQ(Zorv::moveText(*move("e2e4")), "e2-e4");
    position("4k3/8/8/4p3/3P4/8/8/4K3 b - - 0 1");
    EXPECT_EQ(Zorv::moveText(*move("e5d4")), "e5xd4");
    position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(Zorv::moveText(*move("e1g1")), "0-0");
    EXPECT_EQ(Zorv::moveText(*move("e1c1")), "0-0-0");
}

TEST_F(Thinking, EmptyTableGivesEmptySlotsAndAShortLine) {
    position("startpos");
    zorv->comdepth = 4;
    const std::vector<Move*> pv = zorv->bestline();
    EXPECT_EQ(texts(pv), "- - - - ");
    // The four empty slots of bestline leave no text here: the line ends after the node count and
    // its blank.
    EXPECT_TRUE(std::regex_match(zorv->iterationLine(4, 0.5f), std::regex("4 50 [0-9]+ 0 ")));
}

TEST_F(Thinking, LineFollowsTheStoredMovesAndRestoresTheBoard) {
    position("startpos");
    store(move("e2e4"));
    play({"e2e4"});
    store(move("e7e5"));
    play({"e7e5"});
    store(move("g1f3"));
    // The third move was stored but not played, so two undos reach the start position.
    cb.undoMove();
    cb.undoMove();
    const int64_t key = cb.getHashKey();
    zorv->comdepth = 5;
    zorv->nodes = 40000;
    zorv->qnodes = 211;
    EXPECT_EQ(texts(zorv->bestline()), "e2e4 e7e5 g1f3 - - ");
    EXPECT_EQ(cb.getHashKey(), key);
    EXPECT_EQ(cb.moveNumber(), 1);
    // The node count is the sum of both counters: 40000 + 211 = 40211.
    EXPECT_TRUE(std::regex_match(zorv->iterationLine(5, 0.34f), std::regex("5 34 [0-9]+ 40211 e2-e4 e7-e5 Ng1-f3 ")));
    zorv->bookmove = true;  // a book answer has no line
    EXPECT_TRUE(zorv->bestline().empty());
}

TEST_F(Thinking, LineStopsAtAStoredMoveThatDoesNotFit) {
    position("startpos");
    play({"e2e4"});
    // The move has to be looked up while Black is to move; it is then stored under the start
    // position, where White is.
    Move* blackMove = move("e7e5");
    cb.undoMove();
    store(blackMove);  // a move of the other side (as a key collision would give)
    zorv->comdepth = 3;
    EXPECT_EQ(texts(zorv->bestline()), "- - - ");

    // Castling without the right, though king and rook stand at home.
    position("r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1");
    Move* oo = cb.moveTable().getCastle(true, true);
    // isLegalMove accepts this move, so the empty line expected below depends on a further check
    // of the castling right.
    ASSERT_TRUE(cb.isLegalMove(oo));
    store(oo);
    const std::string before = cb.toString();
    EXPECT_EQ(texts(zorv->bestline()), "- - - ");
    EXPECT_EQ(cb.toString(), before);

    // En passant with no pawn to take.
    position("4k3/8/8/4P3/8/8/8/4K3 w - - 0 1");
    Move* ep = cb.moveTable().getEnPassant(true, 6, 5);
    ASSERT_TRUE(cb.isLegalMove(ep));
    store(ep);
    EXPECT_EQ(texts(zorv->bestline()), "- - - ");
    // This is d5, where the captured pawn would stand; trying and rejecting the move must not
    // leave one there.
    EXPECT_EQ(cb.at(6, 5), u'.');
}

TEST_F(Thinking, RepeatingLineStopsAfterDepthMoves) {
    position("startpos");
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
        store(move(m));
        play({m});
    }
    for (int i = 0; i < 4; i++) cb.undoMove();
    zorv->comdepth = 6;
    // The four knight moves lead back to the start position and its entry, so only comdepth ends
    // the line: four moves, then the first two again.
    EXPECT_EQ(texts(zorv->bestline()), "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 ");
    EXPECT_EQ(cb.moveNumber(), 1);
}

TEST_F(Thinking, InSearchAndBookLines) {
    position("startpos");
    zorv->comdepth = 3;
    zorv->nodes = 600;
    zorv->qnodes = 67;
    EXPECT_TRUE(std::regex_match(zorv->inSearchLine(*move("e2e3"), 0.2f, 7, 20),
                                 std::regex("3 20 [0-9]+ 667 e2-e3   \\(7/20\\)")));
    // Squares are given as rank + 1, then file + 1: g1 is 2, 8 and f3 is 4, 7.
    Move bookMove(2, 8, 4, 7, u'n', u'.', u' ', false, false, false);
    bookMove.score = 3.0f;
    EXPECT_EQ(Zorv::bookLine(bookMove), "1 1 1 1 Ng1 - f3 (3.0)");
    bookMove.score = 1.0E7f;
    EXPECT_EQ(Zorv::bookLine(bookMove), "1 1 1 1 Ng1 - f3 (1.0E7)");
    Move pawn(3, 6, 5, 6, u'p', u'.', u' ', false, false, false);
    pawn.score = 0.0001f;
    // A pawn has a blank for its letter, hence the two blanks before e2.
    EXPECT_EQ(Zorv::bookLine(pawn), "1 1 1 1  e2 - e4 (1.0E-4)");
}

// The lines a real search prints: one iteration line per depth, in order, with
// a line of play that can be played out; in-search lines only from depth 3 on
// and never for the first root move.
TEST_F(Thinking, LinesOfARealSearch) {
    zorv->setPost(true);
    position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    testing::internal::CaptureStdout();
    drive(5);
    std::istringstream out(testing::internal::GetCapturedStdout());
    // Each move here is followed by exactly one blank. An in-search line has three blanks and ends
    // in a parenthesis, so it cannot match this pattern.
    const std::regex iteration("([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ ((?:[^ ]+ )*)");
    const std::regex inSearch("([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ [^ ]+   \\(([0-9]+)/([0-9]+)\\)");
    // The first line expected is that of depth 2. Only iteration lines advance the depth, so an
    // in-search line must carry the depth of the iteration still to be reported.
    int expectedDepth = 2, lines = 0;
    for (std::string line; std::getline(out, line); lines++) {
        std::smatch m;
        if (std::regex_match(line, m, inSearch)) {
            EXPECT_EQ(std::stoi(m[1]), expectedDepth) << line;
            EXPECT_GE(expectedDepth, 3) << line;
            EXPECT_GE(std::stoi(m[2]), 2) << line;
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, m, iteration)) << line;
        EXPECT_EQ(std::stoi(m[1]), expectedDepth) << line;
        // Play the line out.
        std::istringstream pv(m[2]);
        int made = 0;
        for (std::string text; pv >> text; made++) {
            Move* found = nullptr;
            // The printed text is not in coordinates, so each legal move is turned into text and
            // compared.
            for (Move* legal : cb.legalMoves())
                if (Zorv::moveText(*legal) == text) found = legal;
            ASSERT_NE(found, nullptr) << line << ": " << text;
            cb.doMove(found);
        }
        EXPECT_GE(made, 1) << line;
        EXPECT_LE(made, expectedDepth) << line;
        // The next line starts from the searched position again, so exactly the moves made are
        // taken back.
        for (int i = 0; i < made; i++) cb.undoMove();
        expectedDepth++;
    }
    // Depths 2, 3, 4 and 5 each gave one iteration line, which leaves the counter at 6.
    EXPECT_EQ(expectedDepth, 6);
    EXPECT_GE(lines, 4);
}

}  // namespace
