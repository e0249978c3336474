// Building books from PGN: the reader, SAN moves, the counting of games, the
// zorv-tool book command, and the engine answering from a built book.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BookBuilder.h"
#include "BookTestSupport.h"
#include "TestSupport.h"

namespace {

// Follows PGN text through to an engine that plays from the finished book. The reader turns text
// into games, their SAN words are resolved against the board's legal moves, and the games are
// counted per position into a book that is read back or given to the engine. Small helpers reduce
// the stages to plain strings, so the tests can compare whole games or move lists at once. The
// tool and the engine run as shell commands after a change of directory, and their output comes
// back as text. Tests that need the ECO file skip themselves when it cannot be read.
const char* const ECO_FILE = "/usr/share/pgn-extract/eco.pgn";

// Tries the two install paths in order and returns the first that is executable. An empty string
// means neither is, which the caller turns into a skip.
std::string pgnExtract() {
    for (const char* p : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

// One PgnGame is reused for all calls of next(), so next() has to replace what the previous game
// left in it. The list stores copies, and leftover moves or tags would show up in the comparisons
// of the tests.
std::vector<PgnGame> readGames(const std::string& text) {
    std::istringstream in(text);
    PgnReader reader(in);
    std::vector<PgnGame> games;
    PgnGame g;
    while (reader.next(g)) games.push_back(g);
    return games;
}

// The separator goes in front of a word once the string has content, so there is none at either
// end. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// The game's moves in coordinates, or the error that stopped it.
std::string coordinates(Chessboard& cb, const PgnGame& game) {
    // playGame hands over the moves one at a time through the callback, which notes them as
    // coordinates. If it reports failure, the moves gathered so far are dropped and the error text
    // is returned instead, so a comparison with expected moves fails and shows the reason.
    std::vector<std::string> moves;
    std::string error;
    if (!playGame(
            cb, game, 100000, [&](Chessboard&, Move* m) { moves.push_back(m->toCoordinates()); }, error))
        return "ERROR " + error;
    return joined(moves);
}

// ---- the reader -------------------------------------------------------------

const char* const AWKWARD_PGN = R"PGN(% an escape line: [Event "not a tag"] 1. h4
{A comment before the first game}
[Event "Tags with \"quotes\" and ] brackets"]
[Site "?"]
[Result "1-0"]

{A comment
over lines, 1. a4 inside} 1. e4 e5 2.Nf3 $1 Nc6 3. Bb5 ; to the end of the line 3... h6
a6 4. Ba4!? (4. Bxc6 dxc6 (4... bxc6 5. O-O *) 5. O-O) 4... Nf6 5. 0-0 Be7 6. Re1+? b5
7. Bb3 d6 8. c3 O-O 9. h3 1-0
[Event "No result"]
1. d4 d5 2. c4 dxc4 3. e4 b5 4. a4 c6 5. axb5 cxb5 6. b3 cxb3 7. Qxb3
[Event "En passant, promotion"]

1. e4 a6 2. e5 d5 3. exd6e.p. Nf6 4. dxc7 Nc6 5. cxd8=Q+ Kxd8 6. d4 0-1

[Event "From a position"]
[SetUp "1"]
[FEN "4k3/8/8/8/8/8/8/4K2R b K - 0 1"]

1... Kd7 2. O-O Ke6 {end} 1/2-1/2
1. e4 (1. d4 *) e5 *
)PGN";

// Checks the same text twice: first the words the reader extracts, then those words played on a
// board. A word that was read wrongly but still looks plausible is thus caught by one of the two.
TEST(PgnReader, TagsCommentsVariationsNumbersAndMarks) {
    const std::vector<PgnGame> games = readGames(AWKWARD_PGN);
    // Four games open with an Event tag. The fifth has no tags and begins after the 1/2-1/2 that
    // closes the fourth.
    ASSERT_EQ(games.size(), 5u);
    EXPECT_EQ(games[0].tag("Event"), "Tags with \"quotes\" and ] brackets");
    EXPECT_EQ(games[0].tag("Result"), "1-0");
    // A tag the game does not have reads as an empty string.
    EXPECT_EQ(games[0].tag("Round"), "");
    // The marks ! and ? are gone (Ba4!? gives Ba4), but the check sign stays (Re1+? gives Re1+)
    // and castling keeps its spelling, zeros or letters. The h6 after the semicolon and the nested
    // variation leave no words.
    EXPECT_EQ(joined(games[0].moves), "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 0-0 Be7 Re1+ b5 Bb3 d6 c3 O-O h3");
    EXPECT_EQ(games[0].result, "1-0");
    // Lines count from 1 and point at the game's first tag: the escape line is 1, the comment 2,
    // the Event tag 3.
    EXPECT_EQ(games[0].line, 3);
    EXPECT_EQ(joined(games[1].moves), "d4 d5 c4 dxc4 e4 b5 a4 c6 axb5 cxb5 b3 cxb3 Qxb3");
    // This game is ended by the tag of the next one, not by a result word, so its result stays
    // empty.
    EXPECT_EQ(games[1].result, "");
    EXPECT_EQ(games[1].line, 11);
    // The suffix e.p. is cut off exd6, while the promotion and check in cxd8=Q+ are kept for the
    // move resolver.
    EXPECT_EQ(joined(games[2].moves), "e4 a6 e5 d5 exd6 Nf6 dxc7 Nc6 cxd8=Q+ Kxd8 d4");
    EXPECT_EQ(games[2].result, "0-1");
    EXPECT_EQ(games[3].tag("FEN"), "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    EXPECT_EQ(joined(games[3].moves), "Kd7 O-O Ke6");
    EXPECT_EQ(games[3].result, "1/2-1/2");
    // The star inside the variation belongs to the variation and does not end the game, so e5
    // still follows e4.
    EXPECT_EQ(joined(games[4].moves), "e4 e5");
    EXPECT_EQ(games[4].result, "*");

    // One board serves all five games, so playGame has to set up the start for each: the fourth
    // begins from its FEN with Black to move, and the fifth is back at the normal start position.
    Chessboard cb;
    // Castling is written as the king's two-square move, en passant as the pawn's own move (e5d6),
    // and a promotion gets its letter at the end (c7d8q).
    const char* const expected[] = {
        "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3",
        "d2d4 d7d5 c2c4 d5c4 e2e4 b7b5 a2a4 c7c6 a4b5 c6b5 b2b3 c4b3 d1b3",
        "e2e4 a7a6 e4e5 d7d5 e5d6 g8f6 d6c7 b8c6 c7d8q e8d8 d2d4",
        "e8d7 e1g1 d7e6",
        "e2e4 e7e5",
    };
    for (size_t i = 0; i < games.size(); i++) EXPECT_EQ(coordinates(cb, games[i]), expected[i]) << i;
}

TEST(PgnReader, EmptyAndMovelessInput) {
    EXPECT_TRUE(readGames("").empty());
    EXPECT_TRUE(readGames("\n\n  {only a comment}\n% escape\n").empty());
    // A game without moves still counts. The first has tags and a result, the second ends with the
    // input right after its tag.
    const std::vector<PgnGame> games = readGames("[Event \"a\"]\n[Result \"*\"]\n\n*\n[Event \"b\"]\n");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_TRUE(games[0].moves.empty());
    EXPECT_EQ(games[1].tag("Event"), "b");
    // An unclosed comment or variation ends the input, not the program.
    EXPECT_EQ(readGames("1. e4 {open comment 2. d4").size(), 1u);
    // The open variation swallows the rest of the text, but e4 before it is kept.
    EXPECT_EQ(joined(readGames("1. e4 (1. d4 d5 2. c4").at(0).moves), "e4");
}

// ---- SAN ----------------------------------------------------------------------

TEST(SanMoves, ResolvedAgainstTheLegalMoves) {
    struct Case {
        const char* position;
        const char* text;
        const char* expected;  // coordinates; empty when no single legal move fits
    };
    // White is to move and no piece has left its square. Ne2 therefore fails on the own pawn
    // there, and e5 because no white pawn reaches it.
    const char* start = "startpos";
    // The knights on b1 and f3 both reach the empty d2, so Nd2 alone is ambiguous. Either a file
    // (Nbd2) or a rank (N1d2) settles it, while Nh4 fits one knight and needs neither.
    const char* knights = "rnbqkbnr/pppppppp/8/8/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1";
    // Both rooks stand on the a-file, so only the rank can tell them apart on the way to a2. The
    // a1 rook and the Q right also allow castling long, but not short.
    const char* rooks = "4k3/8/8/8/8/R7/8/R3K3 w Q - 0 1";
    // The b7 pawn can step to b8 or capture on a8. Both are promotions, so a text that names no
    // piece fits several moves and is refused.
    const char* promotion = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
    // With Black to move, the same castling text has to give the king's move on the eighth rank.
    const char* blackCastles = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
    // After d7d5 the e5 pawn may take en passant on d6 or advance to e6, and the two texts must
    // not be confused.
    const char* passant = "startpos moves e2e4 a7a6 e4e5 d7d5";
    // A check sign is not held against the position: Nf3+ from the start still gives g1f3.
    // Ambiguity and an absent promotion letter are refused rather than guessed.
    const Case cases[] = {
        {start, "e4", "e2e4"},
        {start, "Nf3", "g1f3"},
        {start, "Nf3+", "g1f3"},
        {start, "e4!?", "e2e4"},
        {start, "Pe4", "e2e4"},
        {start, "g1f3", "g1f3"},
        {start, "Ng1-f3", "g1f3"},
        {start, "Ne2", ""},
        {start, "e5", ""},
        {start, "O-O", ""},
        {start, "Ka1", ""},
        {start, "xyz", ""},
        {start, "", ""},
        {start, "e9", ""},
        {start, "--", ""},
        {start, "exd3", ""},
        {start, "e2e5", ""},
        {knights, "Nd2", ""},
        {knights, "Nbd2", "b1d2"},
        {knights, "Nfd2", "f3d2"},
        {knights, "N1d2", "b1d2"},
        {knights, "Nb1d2", "b1d2"},
        {knights, "Nh4", "f3h4"},
        {rooks, "Ra2", ""},
        {rooks, "R1a2", "a1a2"},
        {rooks, "R3a2", "a3a2"},
        {rooks, "O-O-O", "e1c1"},
        {rooks, "0-0-0", "e1c1"},
        {rooks, "O-O", ""},
        {rooks, "Rh3", "a3h3"},
        {promotion, "b8=Q", "b7b8q"},
        {promotion, "b8Q", "b7b8q"},
        {promotion, "b8=N", "b7b8n"},
        {promotion, "bxa8=R+", "b7a8r"},
        {promotion, "b7b8q", "b7b8q"},
        {promotion, "b8", ""},
        {promotion, "b8=K", ""},
        {promotion, "bxa8", ""},
        {blackCastles, "O-O", "e8g8"},
        {blackCastles, "o-o", "e8g8"},
        {blackCastles, "O-O-O", "e8c8"},
        {passant, "exd6", "e5d6"},
        {passant, "exd6+", "e5d6"},
        {passant, "e6", "e5e6"},
    };
    // The board is shared by all cases, so the position has to be set again before each text is
    // resolved.
    Chessboard cb;
    for (const Case& c : cases) {
        setPosition(cb, c.position);
        std::string error;
        const Move* m = sanToMove(cb, c.text, error);
        if (*c.expected) {
            // An assertion that ends the test is needed here, since the next line dereferences the
            // move.
            ASSERT_NE(m, nullptr) << c.position << " " << c.text << ": " << error;
            EXPECT_EQ(m->toCoordinates(), c.expected) << c.position << " " << c.text;
        } else {
            EXPECT_EQ(m, nullptr) << c.position << " " << c.text;
            // A refusal must also give a reason, not just a null move.
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

// Every line of the ECO file, read with the board's own moves, against
// pgn-extract's coordinate output of the same file.
TEST(SanMoves, EcoLinesAgreeWithPgnExtract) {
    const std::string tool = pgnExtract();
    if (tool.empty() || access(ECO_FILE, R_OK) != 0) ZORV_SKIP_WITHOUT("pgn-extract is not installed");
    std::string uci;
    ASSERT_EQ(runCommand(tool + " -s -Wuci " + ECO_FILE + " 2>/dev/null", uci), 0);
    const std::vector<PgnGame> ours = readGames(readFile(ECO_FILE));
    // The coordinate output is again PGN in form, so the same reader splits it. Its words are
    // already coordinates and are compared without being played.
    const std::vector<PgnGame> theirs = readGames(uci);
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(ours.size(), theirs.size());
    // Guards against a hollow success: two empty lists would agree as well.
    ASSERT_GT(ours.size(), 2000u);
    Chessboard cb;
    size_t longest = 0;
    for (size_t i = 0; i < ours.size(); i++) {
        // A line that cannot be played comes back as an ERROR text and so differs from the other
        // side, with the reason in the failure message.
        EXPECT_EQ(coordinates(cb, ours[i]), joined(theirs[i].moves))
            << "game " << i << " " << ours[i].tag("ECO") << " " << ours[i].tag("Opening");
        longest = std::max(longest, ours[i].moves.size());
    }
    EXPECT_GT(longest, 23u);  // some lines go past the positions a book serves
}

// ---- counting -------------------------------------------------------------------

const char* const COUNTING_PGN = R"PGN([Event "1"]
1. e4 e5 2. Nf3 *
[Event "2"]
1. e4 c5 *
[Event "3"]
1. d4 *
[Event "4: back to the start, Nf3 counted once"]
1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 *
[Event "5: an impossible move cuts it short"]
1. e4 Ke7 2. d4 *
[Event "6: a check"]
1. e4 f6 2. d4 g5 3. Qh5# 1-0
)PGN";

// Sets the board to the position, looks its hash key up in the book and writes the moves in list
// order, for example "e2e4/3 d2d4/0". The board stays at that position afterwards, which callers
// use to ask for its move number.
std::string listText(const Book& book, Chessboard& cb, const std::string& position) {
    setPosition(cb, position);
    // The table hands out untyped pointers, so the caller has to know that a book's values are
    // move lists. Null means the position is not in the book.
    const auto* list = static_cast<const Book::MoveList*>(book.table().get(cb.getHashKey()));
    if (!list) return "none";
    std::vector<std::string> words;
    for (const Move& m : *list) {
        std::string w = m.toCoordinates();
        w += '/';
        w += std::to_string(int(m.score));
        if (m.check) w += '+';
        words.push_back(w);
    }
    return joined(words);
}

TEST(BookBuilding, ToolCountsGamesPerMove) {
    ScratchDir dir;
    writeFile(dir.file("games.pgn"), COUNTING_PGN);
    std::string out;
    // The tool runs inside the run directory, while its files are named by their scratch paths.
    // Its error output goes to a file so that it can be checked apart from the summary on standard
    // output.
    const std::string cmd = "cd " + runDir() + " && " + toolPath() + " book " + dir.file("b.bin") + " " +
                            dir.file("games.pgn") + " 2>" + dir.file("err.txt");
    ASSERT_EQ(runCommand(cmd, out), 0) << readFile(dir.file("err.txt"));
    EXPECT_NE(out.find("book: 6 games (1 cut short), 9 positions, 13 moves"), std::string::npos) << out;
    const std::string err = readFile(dir.file("err.txt"));
    EXPECT_NE(err.find("games.pgn:9: move 2: no legal move fits Ke7"), std::string::npos) << err;
    // After a successful run the partial file must not be left beside the book.
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.bin.part")));

    std::string error;
    const std::unique_ptr<Book> book = Book::read(dir.file("b.bin"), error);
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(book->positions(), 9);
    EXPECT_EQ(book->moves(), 13);
    Chessboard cb;
    struct Case {
        const char* position;
        const char* list;  // coordinates / score (games - 1), + for a check
    };
    // From the start, e2e4 is played in games 1, 2, 5 and 6, which gives the score 4 - 1 = 3. Game
    // 5 still counts for its e4 although it is cut short after it. The nine lists hold 3 + 3 + 7 =
    // 13 moves, the totals checked above, and final positions such as the one after d2d4 have no
    // list.
    const Case cases[] = {
        {"startpos", "e2e4/3 d2d4/0 g1f3/0"},
        {"startpos moves e2e4", "e7e5/0 c7c5/0 f7f6/0"},
        {"startpos moves e2e4 e7e5", "g1f3/0"},
        {"startpos moves g1f3", "g8f6/0"},
        {"startpos moves g1f3 g8f6", "f3g1/0"},
        {"startpos moves g1f3 g8f6 f3g1", "f6g8/0"},
        {"startpos moves e2e4 f7f6", "d2d4/0"},
        {"startpos moves e2e4 f7f6 d2d4", "g7g5/0"},
        {"startpos moves e2e4 f7f6 d2d4 g7g5", "d1h5/0+"},
        {"startpos moves e2e4 e7e5 g1f3", "none"},
        {"startpos moves d2d4", "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(listText(*book, cb, c.position), c.list) << c.position;
}

TEST(BookBuilding, OnlyPositionsUpTo23) {
    // 26 single moves; the positions numbered 1 to 23 are all different.
    PgnGame game = readGames(
                       "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O "
                       "9. h3 Na5 10. Bc2 c5 11. d4 Qc7 12. Nbd2 cxd4 13. cxd4 Nc6 *")
                       .at(0);
    // Three moves more than the book may take, so the limit is really reached.
    ASSERT_EQ(game.moves.size(), 26u);
    Chessboard cb;
    BookBuilder builder(cb);
    std::string error;
    ASSERT_TRUE(builder.addGame(game, error)) << error;
    // Each of the 23 positions differs and has one move played from it, hence the same number for
    // positions and moves.
    EXPECT_EQ(builder.positions(), 23);
    EXPECT_EQ(builder.moves(), 23);
    const std::unique_ptr<Book> book = builder.book();
    // These 22 moves lead from position 1 to position 23, the last one a book serves.
    const std::string spanish22 =
        "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 "
        "c2c3 e8g8 h2h3 c6a5 b3c2 c7c5 d2d4 d8c7";
    EXPECT_EQ(listText(*book, cb, spanish22), "b1d2/0");  // position 23
    // Reads the number of the position that listText has just set on the board, so it must follow
    // that call directly.
    EXPECT_EQ(cb.moveNumber(), 23);
    EXPECT_EQ(listText(*book, cb, spanish22 + " b1d2"), "none");  // position 24
    EXPECT_EQ(cb.moveNumber(), 24);
}

// Exit code 2 stands for wrong arguments: a book name without games, or nothing at all. Code 1
// stands for a file that cannot be read or written.
TEST(BookBuilding, ToolArgumentsAndUnreadableInput) {
    ScratchDir dir;
    std::string out;
    const std::string tool = "cd " + runDir() + " && " + toolPath() + " book ";
    EXPECT_EQ(runCommand(tool + dir.file("b.bin") + " 2>/dev/null", out), 2);
    EXPECT_EQ(runCommand(tool + " 2>/dev/null", out), 2);
    EXPECT_EQ(runCommand(tool + dir.file("b.bin") + " " + dir.file("none.pgn") + " 2>/dev/null", out), 1);
    // The failed run must not leave a book behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.bin")));
    writeFile(dir.file("g.pgn"), "1. e4 *\n");
    // The input is sound this time, so the failure comes from the output directory that does not
    // exist.
    EXPECT_EQ(runCommand(tool + dir.path() + "/no/such/dir/b.bin " + dir.file("g.pgn") + " 2>/dev/null", out), 1);
}

// ---- the engine with a built book -----------------------------------------------

// A working directory with the move tables, a settings file and a book built
// by the tool from `pgn` as ./book106.bin.
void prepareEngineDir(const ScratchDir& dir, const std::string& pgnPath) {
    // The engine looks for its files in the working directory, so the tables are copied there. The
    // directory has to be fresh, because copy_file throws when the target already exists.
    for (const MoveTable::TableFile& f : MoveTable::FILES) {
        // The table names begin with "./", and the two characters are dropped to join the name to
        // another directory.
        const std::string name = std::string(f.name).substr(2);
        std::filesystem::copy_file(runDir() + "/" + name, dir.file(name));
    }
    writeFile(dir.file("settings.ini"), "postThinking=true\n");
    std::string out;
    ASSERT_EQ(
        runCommand("cd " + dir.path() + " && " + toolPath() + " book ./book106.bin " + pgnPath + " 2>/dev/null", out),
        0);
}

// The engine's output for `input`. With `moves` > 0 the input stays open
// until that many moves are out (at most a minute), then "quit" follows: the
// end of the input would end a running search without its move.
std::vector<std::string> runEngine(const ScratchDir& dir, const std::string& input, int moves = 0) {
    // The input goes through a file so that both shell forms can use it: one redirects it, the
    // other sends it into a pipe that is held open by 600 waits of 0.1 seconds.
    writeFile(dir.file("input.txt"), input);
    std::string out;
    if (moves > 0)
        runCommand("cd " + dir.path() +
                       " && (cat input.txt; for i in $(seq 600); do [ \"$(grep -c '^move ' out.txt)\" -ge " +
                       std::to_string(moves) + " ] && break; sleep 0.1; done; echo quit) | " + runDir() +
                       "/zorv > out.txt 2>/dev/null; cat out.txt",
                   out);
    else
        runCommand("cd " + dir.path() + " && " + runDir() + "/zorv < input.txt 2>/dev/null", out);
    std::vector<std::string> lines;
    std::istringstream s(out);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
}

TEST(BookEngine, AnswersFromTheBookAtOnce) {
    ScratchDir dir;
    // Two equal games give a score of 2 - 1 = 1 and a single move per position, so the answers
    // below do not depend on a random draw.
    writeFile(dir.file("lines.pgn"), "1. e4 e5 2. Nf3 *\n1. e4 e5 2. Nf3 *\n");
    prepareEngineDir(dir, dir.file("lines.pgn"));
    // Here e2e4 is the opponent's move, and the engine replies to it as Black.
    std::vector<std::string> lines = runEngine(dir, "xboard\nprotover 2\nnew\npost\ne2e4\nquit\n");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "reading bookfile: ./book106.bin...done.");
    // A protocol-2 session: the non-search form, the move in SAN and the weight.
    EXPECT_EQ(lines[lines.size() - 2], "0 0 0 0 (e5 1)");
    EXPECT_EQ(lines.back(), "move e7e5");

    // Protocol 1: the line as ever.
    lines = runEngine(dir, "xboard\nnew\npost\ngo\nquit\n");
    ASSERT_GE(lines.size(), 2u);
    // The same weight 1 as above, but in the older form: four ones, the squares and the score as a
    // decimal number.
    EXPECT_EQ(lines[lines.size() - 2], "1 1 1 1  e2 - e4 (1.0)");
    EXPECT_EQ(lines.back(), "move e2e4");

    // Without the book file: the error line, and the engine searches.
    std::filesystem::remove(dir.file("book106.bin"));
    lines = runEngine(dir, "xboard\nnew\npost\ngo\nquit\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "reading bookfile: ./book106.bin...ERROR: Could not read./book106.bin");
    // Four numbers and then text is the shape of a thinking line, and the second number, the
    // score, may be negative. The values depend on the search, so only the shape is checked.
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex(R"(\d+ -?\d+ \d+ \d+ .*)")))
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back().rfind("move ", 0), 0u);
}

// A game of the engine against itself with the ECO book: the book answers in
// the first positions only, and from position 24 on every move is searched.
TEST(BookEngine, GameLeavesTheBookAndSearches) {
    if (access(ECO_FILE, R_OK) != 0) ZORV_SKIP_WITHOUT(std::string(ECO_FILE) + " is not installed");
    ScratchDir dir;
    prepareEngineDir(dir, ECO_FILE);
    // Under the xboard protocol these clocks are in hundredths of a second, so both sides have 4
    // seconds. That keeps the searched moves short.
    std::string input = "xboard\nnew\npost\ntime 400\notim 400\n";
    const int plies = 27;  // positions 24 to 27 are past the book
    // Each go makes the engine play for the side to move, so a row of them is a game against
    // itself.
    for (int i = 0; i < plies; i++) input += "go\n";
    const std::vector<std::string> lines = runEngine(dir, input, plies);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "reading bookfile: ./book106.bin...done.");

    // Replays the engine's moves, so that the position number, the legal moves and the side to
    // move are known for each output line.
    Chessboard cb;
    const std::regex iteration(R"(\d+ -?\d+ \d+ \d+ .*)");
    int moves = 0, bookAnswers = 0;
    // Both flags describe the lines seen since the last move and are cleared after it.
    bool book = false, searched = false;
    for (const std::string& l : lines) {
        // Has to be tested before the iteration pattern, which would also match a book line
        // because that starts with four numbers too.
        if (l.rfind("1 1 1 1 ", 0) == 0) {
            book = true;
        } else if (std::regex_match(l, iteration)) {
            searched = true;
        } else if (l.rfind("move ", 0) == 0) {
            // Taken before the move is played: it is the number of the position the engine
            // answered, not of the one it reached.
            const int position = cb.moveNumber();
            // A lone legal move is played at once, with neither line.
            const bool forced = cb.legalMoves().size() == 1;
            // With a choice of moves, exactly one of the two kinds of line must have come before
            // the move. Both or neither is an error.
            EXPECT_TRUE(forced ? !book && !searched : book != searched) << "position " << position;
            if (book) {
                bookAnswers++;
                EXPECT_LE(position, 23);
            }
            std::string text = l.substr(5);
            // Castling arrives as letters, but findMove looks for coordinates, so it is translated
            // to the king's move for the side to move.
            if (text == "O-O") text = cb.whiteToMove() ? "e1g1" : "e8g8";
            if (text == "O-O-O") text = cb.whiteToMove() ? "e1c1" : "e8c8";
            Move* m = findMove(cb, text);
            // Stops the replay at the first unknown move, since later lines would be judged on a
            // wrong board.
            ASSERT_NE(m, nullptr) << l << " at position " << position;
            cb.doMove(m);
            moves++;
            book = searched = false;
        }
    }
    // Joined only for the failure message, so that a short game shows the whole session.
    std::string session;
    for (const std::string& l : lines) session += "\n" + l;
    EXPECT_EQ(moves, plies) << "the engine's output:" << session;
    // Without this lower bound, an engine that ignored its book would pass as well.
    EXPECT_GE(bookAnswers, 1);
    EXPECT_LE(bookAnswers, 23);
}

// The build's own run directory holds the book made from the ECO lines.
TEST(BookEngine, RunDirectoryHoldsTheEcoBook) {
    if (access(ECO_FILE, R_OK) != 0) ZORV_SKIP_WITHOUT(std::string(ECO_FILE) + " is not installed: no book is built");
    std::string error;
    const std::unique_ptr<Book> installed = Book::read(runDir() + "/book106.bin", error);
    ASSERT_TRUE(installed) << runDir() << "/book106.bin: " << error;
    ScratchDir dir;
    std::string out;
    // Builds the book again from the same lines with the same tool. The result must match the
    // installed one byte for byte, so building may not depend on anything that changes between
    // runs.
    ASSERT_EQ(runCommand("cd " + runDir() + " && " + toolPath() + " book " + dir.file("eco.bin") + " " + ECO_FILE +
                             " 2>/dev/null",
                         out),
              0);
    EXPECT_EQ(readFile(dir.file("eco.bin")), installed->toBytes());
    // The start position offers 1.e4 most of all.
    Chessboard cb;
    // A new board stands at the start position, so its key finds the first list.
    const auto* list = static_cast<const Book::MoveList*>(installed->table().get(cb.getHashKey()));
    ASSERT_NE(list, nullptr);
    // The score grows with the number of games, so the highest score marks the most played move.
    const Move* most = &*std::max_element(list->begin(), list->end(),
                                          [](const Move& a, const Move& b) { return a.score < b.score; });
    EXPECT_EQ(most->toCoordinates(), "e2e4");
}

}  // namespace
