// A protocol-2 session ("protover 2") through the real engine process: the
// thinking lines in SAN in play, analysis and pondering, mate scores as
// 100000 + N, the book's line in the non-search form, refused moves and
// unknown commands in the protocol's words, the white and black idioms, and
// stat01's current move. Every SAN word is read back on a board of the test's
// own by a reader of its own, and every "move" line is checked legal there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineProcess.h"
#include "TestSupport.h"
#include "board/Position.h"

namespace {

using Lines = std::vector<std::string>;

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Four numbers and a variation, which may be empty (a result line such as
// "1-0 {White mates}" is none).
bool isThinkingLine(const std::string& l) {
    static const std::regex form("^-?\\d+ -?\\d+ \\d+ \\d+( \\S.*)?$");
    return std::regex_match(l, form);
}

char pieceLetter(const Move* m) {
    const char16_t p = m->piece;
    return static_cast<char>(p >= u'a' ? p - u'a' + 'A' : p);
}

// The legal move of cb that a SAN word names, read independently of the
// engine's writer: castling, or an optional piece letter (none for a pawn),
// origin hints, "x" exactly on a capture, the target, "=P" exactly on a
// promotion, and "+" exactly on a check, "#" exactly on a mate; one legal move
// must fit. Null when the word is not such a SAN of exactly one legal move.
Move* sanMove(Chessboard& cb, const std::string& word) {
    static const std::regex form("^(?:(O-O-O|O-O)|([NBRQK])?([a-h])?([1-8])?(x)?([a-h][1-8])(=[NBRQ])?)([+#]?)$");
    std::smatch s;
    if (!std::regex_match(word, s, form)) return nullptr;
    Move* found = nullptr;
    int fits = 0;
    for (Move* m : cb.legalMoves()) {
        if (s[1].matched) {
            if (!m->castle || (s[1] == "O-O") != (m->dcol == 8)) continue;
        } else {
            const bool pawn = pieceLetter(m) == 'P';
            const char piece = s[2].matched ? s[2].str()[0] : 'P';
            if (m->castle || pieceLetter(m) != piece) continue;
            const std::string target = fileText(m->dcol) + std::to_string(m->drow - 1);
            if (target != s[6].str()) continue;
            if (s[3].matched && fileText(m->ocol) != s[3].str()) continue;
            if (s[4].matched && std::to_string(m->orow - 1) != s[4].str()) continue;
            if (s[5].matched != (m->capture != u'.')) continue;
            if (pawn && s[5].matched != s[3].matched) continue;  // a pawn's capture names its file
            if (s[7].matched != m->promote) continue;
            if (m->promote && pieceLetter(m) == 'P' &&
                static_cast<char>(m->promotion >= u'a' ? m->promotion - u'a' + 'A' : m->promotion) != s[7].str()[1])
                continue;
        }
        found = m;
        fits++;
    }
    if (fits != 1) return nullptr;
    cb.doMove(found);
    const bool check = cb.isCheck(), mate = check && cb.legalMoves().empty();
    cb.undoMove();
    if (s[8].str() != (mate ? "#" : check ? "+" : "")) return nullptr;
    return found;
}

// The variation's words from cb's position: each a SAN move there in turn.
// The words that fail, none when all read.
std::string badSan(Chessboard& cb, const std::vector<std::string>& words) {
    std::string bad;
    int made = 0;
    for (const std::string& w : words) {
        Move* m = sanMove(cb, w);
        if (!m) {
            bad = w;
            break;
        }
        cb.doMove(m);
        made++;
    }
    for (int i = 0; i < made; i++) cb.undoMove();
    return bad;
}

struct Session {
    WorkDir dir;
    std::unique_ptr<EngineProcess> engine;
    GameTracker game;
    int pings = 0;

    explicit Session(bool book = false) {
        if (book) {
            dir.copyTables();
            std::filesystem::copy_file(runDir() + "/book106.bin", dir.path() + "/book106.bin");
            dir.writeSettings({"useBook=true", "bookFile=./book106.bin", "hashsize=20000"});
        } else {
            dir.standard();
        }
        engine = std::make_unique<EngineProcess>(dir.path());
        engine->send("xboard");
        engine->sync(2);
    }
    void send(const std::string& l) { engine->send(l); }
    Lines settle() {
        const std::string pong = "pong " + std::to_string(++pings);
        send("ping " + std::to_string(pings));
        return engine->readUntil([&](const std::string& l) { return l == pong; });
    }
    void at(const std::string& position) {
        std::string error;
        ASSERT_TRUE(setUpPosition(game.board(), position, error)) << position << ": " << error;
    }
    void userMove(const std::string& m) {
        ASSERT_TRUE(game.play(m)) << m;
        send(m);
    }
    // Up to the engine's move: every thinking line a SAN variation from the
    // position before the move, the move legal in the test's game and played there.
    Lines engineMove(int timeoutMs = 60000) {
        Lines lines = engine->readUntilPrefix("move ", timeoutMs);
        if (lines.empty() || !startsWith(lines.back(), "move ")) {
            ADD_FAILURE() << "no move in" << joined(lines);
            return lines;
        }
        expectSanLines(lines);
        const std::string m = lines.back().substr(5);
        EXPECT_TRUE(game.play(m)) << "illegal move " << m << " in " << game.board().toString();
        return lines;
    }
    // Every thinking line among `lines` (no book line) has four numbers and
    // a variation of SAN moves from the test's position.
    void expectSanLines(const Lines& lines) {
        for (const std::string& l : lines) {
            if (!isThinkingLine(l)) continue;
            const std::vector<std::string> w = split(l);
            if (w.size() > 4 && w[4][0] == '(') continue;  // the book's line
            const std::vector<std::string> pv(w.begin() + 4, w.end());
            EXPECT_EQ(badSan(game.board(), pv), "") << l << " in " << game.board().toString();
        }
    }
};

int scoreOf(const std::string& line) { return std::stoi(split(line)[1]); }

}  // namespace

TEST(Protocol2, ThinkingLinesAreSanInPlayAndAnalysis) {
    Session s;
    // A game from the start, then one with castling, captures and en passant about.
    s.send("new");
    s.send("sd 5");
    s.send("st 2");
    s.userMove("e2e4");
    s.engineMove();
    s.userMove("d2d4");
    s.engineMove();
    const std::string fen = "r3k2r/ppp2ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R3K2R w KQkq d6 0 8";
    s.send("force");
    s.send("setboard " + fen);
    s.at(fen);
    s.send("go");
    const Lines lines = s.engineMove();
    int thinking = 0;
    for (const std::string& l : lines) thinking += isThinkingLine(l);
    EXPECT_GE(thinking, 3) << joined(lines);
    // Analysis: a promotion with check is the best move here.
    const std::string promote = "6k1/4P3/8/8/8/8/8/K7 w - - 0 1";
    s.send("force");
    s.send("setboard " + promote);
    s.at(promote);
    s.send("analyze");
    const Lines analysed = s.engine->readUntil([](const std::string& l) { return startsWith(l, "4 "); });
    s.send("exit");
    s.settle();
    s.expectSanLines(analysed);
    ASSERT_FALSE(analysed.empty());
    EXPECT_EQ(split(analysed.back())[4], "e8=Q+") << joined(analysed);
}

TEST(Protocol2, AForcedMateScores100000PlusItsMovesAndTheMatedSideMinus) {
    struct Case {
        const char* fen;
        int score;  // of the line the move is played after
    } cases[] = {
        {"k7/8/2K5/8/8/8/8/6R1 w - - 0 1", 100002},    // mate in 2
        {"k7/8/1K6/8/8/8/8/6R1 w - - 0 1", 100001},    // mate in 1
        {"k7/7p/1K6/8/8/8/8/6R1 b - - 0 1", -100001},  // every move, then Rg8#
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Session s;
        s.send("force");
        s.send(std::string("setboard ") + c.fen);
        s.at(c.fen);
        s.send("st 2");
        s.send("go");
        const Lines lines = s.engineMove();
        std::string last;
        for (const std::string& l : lines)
            if (isThinkingLine(l)) last = l;
        ASSERT_FALSE(last.empty()) << joined(lines);
        EXPECT_EQ(scoreOf(last), c.score) << joined(lines);
        // The same in analysis.
        s.send("force");
        s.send(std::string("setboard ") + c.fen);
        s.at(c.fen);
        s.send("analyze");
        const std::string want = std::to_string(c.score);
        const Lines analysed = s.engine->readUntil(
            [&](const std::string& l) { return isThinkingLine(l) && split(l)[1] == want; });
        s.send("exit");
        s.settle();
        s.expectSanLines(analysed);
    }
}

TEST(Protocol2, TheBookAnswersInTheNonSearchFormWithItsMoveInSan) {
    if (!std::filesystem::exists(runDir() + "/book106.bin")) GTEST_SKIP() << "no book in the run directory";
    Session s(true);
    s.send("new");
    s.send("level 40 5 0");
    s.userMove("e2e4");
    const Lines lines = s.engine->readUntilPrefix("move ");
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(startsWith(lines.back(), "move ")) << joined(lines);
    static const std::regex bookLine("^0 0 0 0 \\((\\S+) (\\d+)\\)$");
    std::smatch m;
    ASSERT_GE(lines.size(), 2u);
    const std::string& book = lines[lines.size() - 2];
    ASSERT_TRUE(std::regex_match(book, m, bookLine)) << joined(lines);
    Move* named = sanMove(s.game.board(), m[1].str());
    ASSERT_NE(named, nullptr) << book;
    EXPECT_EQ(named->toCoordinates(), lines.back().substr(5)) << joined(lines);
    EXPECT_TRUE(s.game.play(lines.back().substr(5)));
}

TEST(Protocol2, PonderingLinesStartWithTheExpectedReply) {
    Session s;
    s.send("hard");
    s.send("new");
    s.send("level 40 0:30 0");
    s.send("time 1000");
    s.send("otim 1000");
    s.userMove("e2e4");
    s.engineMove();
    // The reply pondered on, named on standard error in coordinates.
    std::string reply;
    for (int tries = 0; tries < 2000 && (reply = s.engine->errorNote("Zorv: ponder on ")).empty(); tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(reply.empty()) << s.engine->errorOutput();
    Lines pondering = s.engine->readUntil([](const std::string& l) { return startsWith(l, "3 "); });
    // The hit: the move is echoed, and the lines from then on start at the
    // game's position; those before the echo are the pondering's still.
    ASSERT_TRUE(s.game.play(reply));
    s.send(reply);
    const Lines after = s.engine->readUntil([&](const std::string& l) { return l == reply; });
    pondering.insert(pondering.end(), after.begin(), after.end() - 1);
    s.game.board().undoMove();
    s.expectSanLines(pondering);
    int checked = 0;
    for (const std::string& l : pondering) {
        if (!isThinkingLine(l)) continue;
        ASSERT_GE(split(l).size(), 5u) << l;
        Move* first = sanMove(s.game.board(), split(l)[4]);
        ASSERT_NE(first, nullptr) << l;
        EXPECT_EQ(first->toCoordinates(), reply) << l;
        checked++;
    }
    EXPECT_GT(checked, 0);
    ASSERT_TRUE(s.game.play(reply));
    s.engineMove();
}

TEST(Protocol2, RefusedMovesAndUnknownCommandsInTheProtocolsWords) {
    Session s;
    const std::string fen = "8/4P1k1/8/p7/8/8/7P/K7 w - - 0 1";
    s.send("force");
    s.send("setboard " + fen);
    struct Case {
        const char* line;
        Lines out;
    } cases[] = {
        {"e2e4", {"e2e4", "Illegal move: e2e4"}},
        {"h2h5", {"h2h5", "Illegal move: h2h5"}},
        {"e7e8k", {"e7e8k", "Illegal move (no piece to promote to: k): e7e8k"}},
        {"e7e8", {"e7e8", "Illegal move (promotion piece missing): e7e8"}},
        {"h2h3q", {"h2h3q", "Illegal move (not a promotion): h2h3q"}},
        {"O-O", {"O-O", "Illegal move (castling not allowed): O-O"}},
        {"e7e8==N", {"e7e8==N", "Illegal move (not a move): e7e8==N"}},
        {"bk", {"Error (unknown command): bk"}},
        {"hint", {"Error (unknown command): hint"}},
        {"e2x4", {"Error (unknown command): e2x4"}},
        {"usermove e7e8q", {"Error (unknown command): usermove"}},
        {"draw now", {"Error (unknown command): draw"}},  // "draw" is a whole line
    };
    for (const Case& c : cases) {
        s.send(c.line);
        const Lines got = s.settle();
        Lines want = c.out;
        want.push_back("pong " + std::to_string(s.pings));
        EXPECT_EQ(got, want) << c.line;
    }
    // Nothing of that changed the game: the engine plays on from the FEN.
    s.at(fen);
    ASSERT_TRUE(s.game.play("e7e8r"));
    s.send("e7e8=R");
    s.send("st 1");
    s.send("go");
    s.engineMove();
}

// xboard's idioms for white and black: sent only where the side named is on
// move, then "go"; the engine plays that side from then on.
TEST(Protocol2, WhiteAndBlackIdiomsLetTheEnginePlayTheSideOnMove) {
    struct Case {
        Lines setup;
        const char* position;
        const char* colour;
    } cases[] = {
        {{"new", "white"}, "startpos", "white"},
        {{"new", "force", "e2e4", "black"}, "startpos moves e2e4", "black"},
        {{"new", "force", "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3", "black"},
         "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3",
         "black"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Session s;
        for (const std::string& l : c.setup) s.send(l);
        s.at(c.position);
        s.send("st 1");
        s.send("go");
        const bool white = std::string(c.colour) == "white";
        for (int round = 0; round < 3; round++) {
            ASSERT_EQ(s.game.board().whiteToMove(), white);
            s.engineMove();
            ASSERT_NE(s.game.board().whiteToMove(), white);
            const std::vector<Move*> legal = s.game.board().legalMoves();
            ASSERT_FALSE(legal.empty());
            s.userMove(legal[round % legal.size()]->toCoordinates());
        }
        s.engineMove();
        // No second move of its own in a row: the turn is the user's.
        EXPECT_EQ(s.settle().size(), 1u);
    }
}

TEST(Protocol2, Stat01NamesTheCurrentMoveInSan) {
    Session s;
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    s.send("force");
    s.send("setboard " + fen);
    s.at(fen);
    s.send("analyze");
    s.engine->readUntil([](const std::string& l) { return startsWith(l, "6 "); }, 120000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a progress report since
    s.send(".");
    const Lines lines = s.engine->readUntilPrefix("stat01: ");
    s.send("exit");
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> w = split(lines.back());
    ASSERT_EQ(w.size(), 7u) << lines.back();
    static const std::regex coordinates("^[a-h][1-8][a-h][1-8][qrbn]?$");
    EXPECT_FALSE(std::regex_match(w[6], coordinates)) << lines.back();
    EXPECT_NE(sanMove(s.game.board(), w[6]), nullptr) << lines.back();
}
