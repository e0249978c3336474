// The engine process as a UCI analysis GUI uses it: infinite thinking past
// depth thirty, several lines (MultiPV), a choice of root moves (searchmoves),
// mates with their distance, progress lines, and one line searching node for
// node as the bench does.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BenchPositions.h"
#include "EngineProcess.h"
#include "UciSession.h"

namespace {

const std::string MIDGAME = "fen r1bq1rk1/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 8";
const std::string MATE_IN_ONE = "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

bool isInfo(const std::string& l) { return startsWith(l, "info depth "); }
bool isProgress(const std::string& l) { return isInfo(l) && l.find(" currmove ") != std::string::npos; }
// An iteration's line (not a progress line, not a root move's lower bound).
bool isLine(const std::string& l) {
    return isInfo(l) && l.find(" score ") != std::string::npos && l.find(" lowerbound") == std::string::npos;
}

// A score as one number that orders lines: a mate is worth more the sooner it comes.
int order(const std::string& line) {
    const std::string kind = field(line, "score");
    const Lines w = words(line);
    const auto at = std::find(w.begin(), w.end(), "score");
    EXPECT_TRUE(at != w.end() && at + 2 < w.end()) << line;
    if (at == w.end() || at + 2 >= w.end()) return 0;
    const int v = std::stoi(*(at + 2));
    if (kind == "mate") return v > 0 ? 1000000 - v : -1000000 - v;
    return v;
}

// The moves after "pv".
Lines pvOf(const std::string& line) {
    const Lines w = words(line);
    const auto at = std::find(w.begin(), w.end(), "pv");
    return at == w.end() ? Lines{} : Lines(at + 1, w.end());
}

// Every move of the line is legal in turn from the position.
void expectPlayable(const std::string& position, const Lines& pv, const std::string& line) {
    Chessboard cb;
    std::string text = position, error;
    if (startsWith(text, "fen ")) text = text.substr(4);
    ASSERT_TRUE(setUpPosition(cb, text, error)) << error;
    for (const std::string& m : pv) {
        Move* move = findMove(cb, m);
        ASSERT_NE(move, nullptr) << "illegal " << m << " in " << line;
        cb.doMove(move);
    }
}

int legalMoveCount(const std::string& position) {
    Chessboard cb;
    std::string text = position, error;
    if (startsWith(text, "fen ")) text = text.substr(4);
    EXPECT_TRUE(setUpPosition(cb, text, error)) << error;
    return static_cast<int>(cb.legalMoves().size());
}

// The numbered lines of each depth, in the order written.
std::map<int, Lines> linesByDepth(const Lines& l) {
    std::map<int, Lines> by;
    for (const std::string& x : l)
        if (isLine(x) && !field(x, "multipv").empty()) by[std::stoi(field(x, "depth"))].push_back(x);
    return by;
}

}  // namespace

TEST(UciInfinite, PawnEndingsGoPastDepthThirtyAndTheMoveWaitsForStop) {
    const std::string endings[] = {
        "fen 8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1",  // blocked pawns: depth comes quickly
        "fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",    // a pawn against the bare king
    };
    for (const std::string& position : endings) {
        Uci u;
        u.handshake();
        u.e->send("position " + position);
        u.e->send("go infinite");
        Lines l = u.e->readUntil(
            [](const std::string& x) { return isBestmove(x) || (isLine(x) && std::stoi(field(x, "depth")) >= 30); },
            120000);
        ASSERT_FALSE(l.empty());
        ASSERT_FALSE(isBestmove(l.back())) << position << joined(l);
        ASSERT_TRUE(isLine(l.back())) << position << joined(l);
        // Still thinking: isready is answered and no move comes before stop.
        for (const std::string& x : u.ready()) EXPECT_FALSE(isBestmove(x)) << position << ": " << x;
        expectPlayable(position, pvOf(l.back()), l.back());
        u.e->send("stop");
        const Lines rest = u.e->readUntil(isBestmove, 30000);
        Uci::expectLegal(position, rest, "go infinite");
    }
}

TEST(UciMultiPv, LinesWithDistinctFirstMovesBestFirstAtEveryDepth) {
    struct Case {
        std::string position, go;
        int lines, expected;
        Lines allowed;  // the root moves every line must start with (all when empty)
    };
    const Case cases[] = {
        {MIDGAME, "go depth 8", 3, 3, {}},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "go depth 7", 5, 5, {}},
        // Fewer legal moves than lines: one line each.
        {"fen 7k/8/8/8/8/8/8/K5q1 w - - 0 1", "go depth 6", 3, 2, {"a1a2", "a1b2"}},
        // Fewer chosen moves than lines.
        {MIDGAME, "go depth 7 searchmoves a2a3 h2h3", 3, 2, {"a2a3", "h2h3"}},
        {MATE_IN_ONE, "go depth 6 searchmoves h2h3 g2g4 a1b1 a1e1", 3, 3, {"h2h3", "g2g4", "a1b1", "a1e1"}},
    };
    for (const Case& c : cases) {
        Uci u;
        u.handshake();
        u.e->send("setoption name MultiPV value " + std::to_string(c.lines));
        const Lines l = u.search(c.position, c.go);
        const std::map<int, Lines> by = linesByDepth(l);
        ASSERT_FALSE(by.empty()) << c.go << joined(l);
        EXPECT_EQ(by.rbegin()->first, std::stoi(field(c.go, "depth"))) << c.go << joined(l);
        for (const auto& [depth, lines] : by) {
            ASSERT_EQ(static_cast<int>(lines.size()), c.expected) << c.go << " depth " << depth << joined(lines);
            Lines firsts;
            for (size_t k = 0; k < lines.size(); k++) {
                EXPECT_EQ(field(lines[k], "multipv"), std::to_string(k + 1)) << lines[k];
                const Lines pv = pvOf(lines[k]);
                ASSERT_FALSE(pv.empty()) << lines[k];
                expectPlayable(c.position, pv, lines[k]);
                EXPECT_TRUE(std::find(firsts.begin(), firsts.end(), pv[0]) == firsts.end())
                    << c.go << ": two lines start with " << pv[0] << joined(lines);
                firsts.push_back(pv[0]);
                if (!c.allowed.empty()) {
                    EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), pv[0]) != c.allowed.end())
                        << c.go << ": " << lines[k];
                }
                if (k > 0) {
                    EXPECT_GE(order(lines[k - 1]), order(lines[k])) << c.go << joined(lines);
                }
            }
        }
        // The move played is the best line's.
        EXPECT_EQ(words(l.back())[1], pvOf(by.rbegin()->second[0])[0]) << c.go << joined(l);
    }
}

TEST(UciSearchmoves, EveryLineAndTheMoveComeFromTheChosenMovesUntilTheNextGo) {
    struct Case {
        std::string position, go;
        Lines allowed;
        std::string bestWithout;  // the best move when every move may be played
    };
    const Case cases[] = {
        {MATE_IN_ONE, "go depth 6 searchmoves h2h3 g2g3", {"h2h3", "g2g3"}, "a1a8"},
        {"fen 6k1/5ppp/8/8/8/8/r4PPP/1R4K1 w - - 0 1",
         "go depth 6 searchmoves g1f1 f2f3 h2h4",
         {"g1f1", "f2f3", "h2h4"},
         "b1b8"},
        // A word that is not a legal move ends the list; the search still keeps to it.
        {MATE_IN_ONE, "go searchmoves g2g4 a1a2 depth 5", {"g2g4", "a1a2"}, "a1a8"},
    };
    for (const Case& c : cases) {
        Uci u;
        u.handshake();
        const Lines l = u.search(c.position, c.go);
        int lines = 0;
        for (const std::string& x : l) {
            if (!isInfo(x)) continue;
            const Lines pv = pvOf(x);
            const std::string first = !pv.empty() ? pv[0] : field(x, "currmove");
            if (first.empty()) continue;
            lines++;
            EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), first) != c.allowed.end()) << c.go << ": " << x;
        }
        EXPECT_GT(lines, 0) << joined(l);
        const std::string best = words(l.back())[1];
        EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), best) != c.allowed.end()) << c.go << ": " << l.back();
        // The next go chooses from every move again.
        const Lines again = u.search(c.position, "go depth 6");
        EXPECT_EQ(words(again.back())[1], c.bestWithout) << joined(again);
    }
}

TEST(UciScores, KnownMatesAreFoundWithTheirDistance) {
    struct Case {
        std::string name, position, key, score;
    };
    const Case cases[] = {
        {"Legal's mate", "startpos moves e2e4 e7e5 g1f3 d7d6 f1c4 c8g4 b1c3 g7g6 f3e5 g4d1", "c4f7", "mate 2"},
        {"the Opera Game",
         "startpos moves e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 "
         "b7b5 c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7",
         "b3b8", "mate 2"},
        {"the Immortal Game",
         "startpos moves e2e4 e7e5 f2f4 e5f4 f1c4 d8h4 e1f1 b7b5 c4b5 g8f6 g1f3 h4h6 d2d3 f6h5 f3h4 h6g5 h4f5 "
         "c7c6 g2g4 h5f6 h1g1 c6b5 h2h4 g5g6 h4h5 g6g5 d1f3 f6g8 c1f4 g5f6 b1c3 f8c5 c3d5 f6b2 f4d6 c5g1 e4e5 "
         "b2a1 f1e2 b8a6",
         "f5g7", "mate 3"},
    };
    for (const char* lines : {"1", "3"}) {
        Uci u;
        u.handshake();
        u.e->send(std::string("setoption name MultiPV value ") + lines);
        for (const Case& c : cases) {
            const Lines l = u.search(c.position, "go depth 10");
            std::string best;
            for (const std::string& x : l)
                if (isLine(x) && (field(x, "multipv").empty() || field(x, "multipv") == "1")) best = x;
            ASSERT_FALSE(best.empty()) << c.name << joined(l);
            const Lines w = words(best);
            const auto at = std::find(w.begin(), w.end(), "score");
            ASSERT_TRUE(at + 2 < w.end()) << best;
            EXPECT_EQ(*(at + 1) + " " + *(at + 2), c.score) << c.name << ", MultiPV " << lines << ": " << best;
            EXPECT_EQ(words(l.back())[1], c.key) << c.name << ", MultiPV " << lines << joined(l);
            EXPECT_EQ(pvOf(best)[0], c.key) << best;
        }
    }
}

TEST(UciMultiPv, OneLineSearchesNodeForNodeAsTheBench) {
    std::string out;
    ASSERT_EQ(runCommand(toolPath() + " bench", out), 0);
    std::vector<long long> bench;
    size_t at = 0;
    while ((at = out.find("Position ", at)) != std::string::npos) {
        const size_t colon = out.find(": ", at);
        bench.push_back(std::stoll(out.substr(colon + 2)));
        at = colon;
    }
    const std::vector<std::string>& positions = benchPositions();
    ASSERT_EQ(bench.size(), positions.size()) << out;
    // The defaults the bench searches with (its table size among them), and no book.
    for (size_t i = 0; i < positions.size(); i++) {
        std::string position = positions[i];
        if (position != "startpos") position.insert(0, "fen ");
        // MultiPV set back to one after three; every legal move chosen with searchmoves.
        std::string all;
        {
            Chessboard cb;
            std::string error;
            ASSERT_TRUE(setUpPosition(cb, positions[i], error)) << error;
            for (Move* m : cb.legalMoves()) {
                all.push_back(' ');
                all.append(m->toCoordinates());
            }
        }
        const std::vector<std::pair<Lines, std::string>> ways = {
            {{"setoption name MultiPV value 3", "setoption name MultiPV value 1"}, "go depth 6"},
            {{}, "go depth 6 searchmoves" + all},
        };
        for (const auto& [options, go] : ways) {
            Uci u(Lines{"useBook=false"});
            u.handshake();
            for (const std::string& o : options) u.e->send(o);
            const Lines l = u.search(position, go);
            // A mate found ends the search before depth 6, as in the bench.
            const std::string last = lastScored(l);
            EXPECT_EQ(field(last, "nodes"), std::to_string(bench[i]))
                << "bench position " << i + 1 << " (" << positions[i] << ") with " << go << joined(options);
        }
    }
}

TEST(UciProgress, CurrmoveLinesAboutOnceASecondDuringLongIterations) {
    Uci u;
    u.handshake();
    u.e->send("position " + MIDGAME);
    u.e->send("go infinite");
    // About four and a half seconds of thinking: progress lines at one, two,
    // three and four seconds (a loose count: the clock is read between nodes).
    Lines l;
    std::string x;
    while (u.e->readLine(x, 10000)) {
        l.push_back(x);
        if (isInfo(x) && std::stoll(field(x, "time")) >= 4500) break;
    }
    u.e->send("stop");
    const Lines rest = u.e->readUntil(isBestmove, 30000);
    Uci::expectLegal(MIDGAME, rest, "go infinite");
    const int moves = legalMoveCount(MIDGAME);
    int progress = 0;
    long long lastNodes = 0;
    for (const std::string& line : l) {
        if (!isInfo(line)) continue;
        const long long nodes = std::stoll(field(line, "nodes"));
        EXPECT_GE(nodes, lastNodes) << line;  // one count of every thread's nodes, never going back
        lastNodes = nodes;
        if (!isProgress(line)) continue;
        progress++;
        EXPECT_GE(std::stoll(field(line, "time")), 1000) << "currmove in the first second: " << line;
        for (const char* key : {"seldepth", "nps", "hashfull"}) EXPECT_FALSE(field(line, key).empty()) << line;
        const int number = std::stoi(field(line, "currmovenumber"));
        EXPECT_GE(number, 1) << line;
        EXPECT_LE(number, moves) << line;
        expectPlayable(MIDGAME, {field(line, "currmove")}, line);
    }
    EXPECT_GE(progress, 3) << joined(l);
    EXPECT_LE(progress, 6) << joined(l);
}
