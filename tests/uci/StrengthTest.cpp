// Limited strength through the real binary: the options in both protocols,
// bad values refused, and the weakest level still mating in one and taking a
// hanging queen; with the limit off the search is the full one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "TestSupport.h"
#include "board/Position.h"

namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<EngineProcess> start(WorkDir& dir, const std::vector<std::string>& settings) {
    dir.copyTables();
    std::vector<std::string> lines = {"useBook=false", "hashsize=20000"};
    lines.insert(lines.end(), settings.begin(), settings.end());
    dir.writeSettings(lines);
    return std::make_unique<EngineProcess>(dir.path());
}

bool has(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// The bestmove of `go` in `fen`, with the words before it.
std::string bestmove(EngineProcess& e, const std::string& fen, const std::string& go) {
    e.send("position fen " + fen);
    e.send(go);
    const Lines l = e.readUntilPrefix("bestmove ");
    if (l.empty() || !startsWith(l.back(), "bestmove ")) return "";
    const std::string rest = l.back().substr(9);
    return rest.substr(0, rest.find(' '));
}

// The final node count of `go depth N` in `fen`.
std::string nodesAtDepth(EngineProcess& e, const std::string& fen, int depth) {
    e.send("ucinewgame");
    e.send("position fen " + fen);
    e.send("go depth " + std::to_string(depth));
    const Lines l = e.readUntilPrefix("bestmove ");
    std::string nodes;
    for (const std::string& line : l) {
        const size_t at = line.find(" nodes ");
        if (startsWith(line, "info depth ") && at != std::string::npos)
            nodes = line.substr(at + 7, line.find(' ', at + 7) - at - 7);
    }
    return nodes;
}

}  // namespace

TEST(Strength, OfferedInBothProtocolsAndBadValuesRefused) {
    {
        WorkDir dir;
        auto e = start(dir, {});
        e->send("uci");
        const Lines l = e->readUntil([](const std::string& s) { return s == "uciok"; });
        EXPECT_TRUE(has(l, "option name UCI_LimitStrength type check default false")) << joined(l);
        EXPECT_TRUE(has(l, "option name UCI_Elo type spin default 1900 min 800 max 1900")) << joined(l);
        for (const char* bad : {"setoption name UCI_Elo value 799", "setoption name UCI_Elo value 1901",
                                "setoption name UCI_Elo value strong", "setoption name UCI_LimitStrength value maybe",
                                "setoption name Elo value 1200"}) {
            e->send(bad);
            e->send("isready");
            const Lines r = e->readUntil([](const std::string& s) { return s == "readyok"; });
            ASSERT_GE(r.size(), 2u) << bad;
            EXPECT_TRUE(startsWith(r[0], "info string setoption ")) << bad << joined(r);
            EXPECT_NE(r[0].find("nothing changed"), std::string::npos) << bad << joined(r);
        }
        // and the value in use is still the default
        e->send("uci");
        EXPECT_TRUE(has(e->readUntil([](const std::string& s) { return s == "uciok"; }),
                        "option name UCI_Elo type spin default 1900 min 800 max 1900"));
    }
    {
        WorkDir dir;
        auto e = start(dir, {"elo=1500"});
        e->send("xboard");
        e->send("protover 2");
        const Lines l = e->readUntil([](const std::string& s) { return s == FEATURES_DONE; });
        EXPECT_TRUE(has(l, "feature option=\"LimitStrength -check 0\"")) << joined(l);
        EXPECT_TRUE(has(l, "feature option=\"Elo -spin 1500 800 1900\"")) << joined(l);
        for (const char* bad : {"option Elo=5000", "option Elo=x", "option LimitStrength=2", "option UCI_Elo=1200"}) {
            e->send(bad);
            const Lines r = e->sync();
            ASSERT_EQ(r.size(), 1u) << bad << joined(r);
            EXPECT_TRUE(startsWith(r[0], "Error (bad option): " + std::string(bad))) << joined(r);
        }
        e->send("option Elo=1000");
        e->send("option LimitStrength=1");
        EXPECT_EQ(e->sync(), Lines{});
    }
}

// The weakest level with several seeds: a mate in one is played and a queen
// left hanging is taken, as a beginner who looks at the board does.
TEST(Strength, WeakestLevelMatesInOneAndTakesAHangingQueen) {
    const struct {
        const char* fen;
        const char* what;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "mate"},
        {"k7/8/1K6/8/8/8/7Q/8 w - - 0 1", "mate"},
        {"r1b1kbnr/pppp1ppp/2n5/4p3/4P2q/3P1N2/PPP2PPP/RNBQKB1R w KQkq - 1 4", "queen"},
        {"rnb1k1nr/pppp1ppp/8/2b1p3/4P1q1/2N5/PPPP1PPP/R1BQKBNR w KQkq - 0 4", "queen"},
    };
    for (int seed = 1; seed <= 4; seed++) {
        WorkDir dir;
        auto e = start(dir, {"limitStrength=true", "elo=800", "strengthSeed=" + std::to_string(seed)});
        e->send("uci");
        e->readUntil([](const std::string& s) { return s == "uciok"; });
        for (const auto& c : cases) {
            const std::string move = bestmove(*e, c.fen, "go wtime 60000 btime 60000");
            Chessboard cb;
            std::string error;
            ASSERT_TRUE(setUpPosition(cb, c.fen, error)) << error;
            Move* m = findMove(cb, move);
            ASSERT_NE(m, nullptr) << c.fen << ": bestmove " << move << " (seed " << seed << ")";
            const bool takesQueen = m->capture == u'Q';
            cb.doMove(m);
            if (std::string(c.what) == "mate")
                EXPECT_EQ(cb.checkMate(), 1) << c.fen << ": " << move << " does not mate (seed " << seed << ")";
            else
                EXPECT_TRUE(takesQueen) << c.fen << ": " << move << " leaves the queen (seed " << seed << ")";
        }
    }
}

// With the limit off, an Elo set changes nothing: the search is the full one
// node for node.
TEST(Strength, OffTheSearchIsTheFullOne) {
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    WorkDir plainDir, setDir;
    auto plain = start(plainDir, {});
    auto set = start(setDir, {});
    for (EngineProcess* e : {plain.get(), set.get()}) {
        e->send("uci");
        e->readUntil([](const std::string& s) { return s == "uciok"; });
    }
    set->send("setoption name UCI_Elo value 1000");
    const std::string full = nodesAtDepth(*plain, fen, 6);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(nodesAtDepth(*set, fen, 6), full);
    // and the limit on searches fewer
    set->send("setoption name UCI_LimitStrength value true");
    EXPECT_NE(nodesAtDepth(*set, fen, 6), full);
}
