// Analyze mode as an xboard user drives it: several lines (option MultiPV),
// root moves excluded and included again, a new position clearing the choice,
// and stat01 counting the moves that are searched.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineProcess.h"
#include "board/Position.h"

namespace {

using Lines = std::vector<std::string>;

const std::string MIDGAME = "r1bq1rk1/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 8";
const std::string MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

// A thinking line: depth, score, time, nodes and the line's moves.
struct Thought {
    int depth = 0, score = 0;
    std::string first;  // the first move in coordinates
};

bool parse(const std::string& l, Thought& t) {
    static const std::regex line("^([0-9]+) (-?[0-9]+) [0-9]+ [0-9]+ +(.*)$");
    std::smatch m;
    if (!std::regex_match(l, m, line)) return false;
    t.depth = std::stoi(m[1]);
    t.score = std::stoi(m[2]);
    // "Ra1-a7", "f2-f4", "Nc3xd5", "e7-e8Q": the first two squares, and a promotion piece.
    static const std::regex move("^[KQRBN]?([a-h][1-8])[-x]([a-h][1-8])([QRBNqrbn]?)");
    const std::string pv = m[3];
    if (!std::regex_search(pv, m, move)) return false;
    t.first = m[1].str() + m[2].str();
    if (m[3].length() > 0) t.first += static_cast<char>(std::tolower(m[3].str()[0]));
    return true;
}

struct Analyst {
    WorkDir dir;
    std::unique_ptr<EngineProcess> e;
    int pings = 0;

    Analyst() {
        dir.standard();
        e = std::make_unique<EngineProcess>(dir.path());
        e->send("xboard");
        e->sync();
        e->send("post");
    }
    void send(const std::string& l) { e->send(l); }
    // Thinking lines up to the first one that satisfies `done` (all lines read in `raw`).
    std::vector<Thought> until(const std::function<bool(const Thought&)>& done, Lines* raw = nullptr) {
        std::vector<Thought> got;
        const Lines l = e->readUntil([&](const std::string& x) {
            Thought t;
            if (!parse(x, t)) return false;
            got.push_back(t);
            return done(t);
        });
        if (raw) raw->insert(raw->end(), l.begin(), l.end());
        return got;
    }
    Lines settle() {
        const std::string pong = "pong " + std::to_string(++pings);
        send("ping " + std::to_string(pings));
        return e->readUntil([&](const std::string& l) { return l == pong; });
    }
};

bool legalIn(const std::string& fen, const std::string& move) {
    Chessboard cb;
    std::string error;
    return setUpPosition(cb, fen, error) && findMove(cb, move) != nullptr;
}

}  // namespace

TEST(XboardAnalysis, MultiPvThreeGivesThreeLinesPerDepthWithDistinctMovesBestFirst) {
    Analyst a;
    a.send("option MultiPV=3");
    a.send("setboard " + MIDGAME);
    a.send("analyze");
    Lines raw;
    // (Depth 7: three lines to depth 8 take minutes under the sanitizers.)
    const std::vector<Thought> got = a.until([](const Thought& t) { return t.depth >= 7; }, &raw);
    a.send("exit");
    a.settle();
    std::map<int, std::vector<Thought>> by;
    for (const Thought& t : got)
        if (t.depth < 7) by[t.depth].push_back(t);
    ASSERT_EQ(by.size(), 5u) << joined(raw);  // depths 2 to 6, each complete
    for (const auto& [depth, lines] : by) {
        ASSERT_EQ(lines.size(), 3u) << "depth " << depth << joined(raw);
        for (size_t k = 0; k < lines.size(); k++) {
            EXPECT_TRUE(legalIn(MIDGAME, lines[k].first)) << lines[k].first;
            for (size_t j = 0; j < k; j++)
                EXPECT_NE(lines[j].first, lines[k].first) << "depth " << depth << joined(raw);
            if (k > 0) {
                EXPECT_GE(lines[k - 1].score, lines[k].score) << "depth " << depth << joined(raw);
            }
        }
    }
}

TEST(XboardAnalysis, ExcludedMovesLeadNoLineUntilIncludedOrANewPosition) {
    for (const char* lines : {"1", "3"}) {
        Analyst a;
        a.send(std::string("option MultiPV=") + lines);
        a.send("setboard " + MATE_IN_ONE);
        // The mate and the rook's other way up the file are out.
        a.send("exclude a1a8");
        a.send("exclude a1a7");
        a.send("analyze");
        Lines raw;
        std::vector<Thought> got = a.until([](const Thought& t) { return t.depth >= 7; }, &raw);
        for (const Thought& t : got) {
            EXPECT_NE(t.first, "a1a8") << "MultiPV " << lines << joined(raw);
            EXPECT_NE(t.first, "a1a7") << "MultiPV " << lines << joined(raw);
        }
        // stat01: time nodes ply moves-left moves-total: 20 legal moves, two
        // excluded (the counts come with the search's progress, once a second).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        a.send(".");
        const Lines stat = a.e->readUntilPrefix("stat01: ");
        ASSERT_FALSE(stat.empty());
        std::istringstream in(stat.back().substr(8));
        long long t = -1, nodes = -1, ply = -1, left = -1, total = -1;
        in >> t >> nodes >> ply >> left >> total;
        EXPECT_EQ(total, 18) << stat.back();
        // Included again, the mate leads at once.
        a.send("include a1a8");
        got = a.until([](const Thought& x) { return x.first == "a1a8"; }, &raw);
        EXPECT_EQ(got.back().score, 99999) << joined(raw);
        // Excluded again, then the same position set up anew: the choice is gone.
        a.send("exclude a1a8");
        a.send("setboard " + MATE_IN_ONE);
        got = a.until([](const Thought& x) { return x.first == "a1a8"; }, &raw);
        EXPECT_EQ(got.back().score, 99999) << joined(raw);
        // Every move excluded: nothing to think about, and the engine still answers.
        a.send("exclude all");
        a.settle();
        a.send("include all");
        got = a.until([](const Thought& x) { return x.first == "a1a8"; }, &raw);
        EXPECT_FALSE(got.empty());
        a.send("exit");
        a.settle();
    }
}
