// The differential test: a position reached by any path (a FEN; the start
// position and moves; edit mode; back by remove or undo; after an earlier
// game; after a position command of another position) searches to a fixed
// depth with one thread, no book and a cleared table exactly as a fresh
// engine process set up by the plain path does: the same node count.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "StressSupport.h"

namespace {

using namespace stress;

const std::vector<std::string> POSITIONS = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R b KQkq - 0 5",
    "8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1",
    "4k3/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/8/4K3 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
};

std::unique_ptr<EngineProcess> start(WorkDir& dir) {
    dir.standard();
    return std::make_unique<EngineProcess>(dir.path());
}

// UCI: the nodes of the last info line of "go depth 6".
int64_t uciNodes(EngineProcess& e, const std::string& position) {
    e.send("ucinewgame");
    e.send("position " + position);
    e.send("go depth 6");
    const Lines l = e.readUntilPrefix("bestmove ", hangMs());
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        const Lines w = splitWords(*it);
        for (size_t i = 0; i + 1 < w.size(); i++)
            if (startsWith(*it, "info depth 6 ") && w[i] == "nodes" && it->find("lowerbound") == std::string::npos)
                return std::stoll(w[i + 1]);
    }
    ADD_FAILURE() << "no depth 6 line for " << position << joined(l);
    return -1;
}

std::unique_ptr<EngineProcess> uci(WorkDir& dir) {
    auto e = start(dir);
    e->send("uci");
    e->readUntil([](const std::string& l) { return l == "uciok"; }, hangMs());
    return e;
}

// xboard: the nodes of the depth-6 iteration line of a think with sd 6.
int64_t xboardNodes(EngineProcess& e) {
    e.send("sd 6");
    e.send("st 1000");
    e.send("post");
    e.send("go");
    const Lines l = e.readUntilPrefix("move ", hangMs());
    for (const std::string& s : l)
        if (startsWith(s, "6 ") && s.find("   (") == std::string::npos) return std::stoll(splitWords(s)[3]);
    ADD_FAILURE() << "no depth 6 line" << joined(l);
    return -1;
}

std::unique_ptr<EngineProcess> xboard(WorkDir& dir) {
    auto e = start(dir);
    e->send("xboard");
    e->sync();
    e->send("new");
    e->send("force");
    return e;
}

}  // namespace

TEST(SamePositionSameSearch, UciEveryPathAsAFreshEngine) {
    std::vector<std::string> texts;
    for (const std::string& f : POSITIONS) texts.push_back("fen " + f);
    texts.push_back("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
    for (const std::string& p : texts) {
        WorkDir fresh;
        const int64_t reference = uciNodes(*uci(fresh), p);
        // Paths in one process, each after what the one before left.
        WorkDir dir;
        auto e = uci(dir);
        const std::vector<std::pair<std::string, std::function<void()>>> before = {
            {"nothing", [] {}},
            {"a position fen of another position", [&] { e->send("position fen " + POSITIONS[2]); }},
            {"an earlier search",
             [&] {
                 e->send("position fen " + POSITIONS[0]);
                 e->send("go depth 5");
                 e->readUntilPrefix("bestmove ", hangMs());
             }},
            {"a refused position", [&] { e->send("position " + p + " moves a1a1"); }},
            {"two threads and back",
             [&] {
                 e->send("setoption name Threads value 2");
                 e->send("position startpos");
                 e->send("go depth 4");
                 e->readUntilPrefix("bestmove ", hangMs());
                 e->send("setoption name Threads value 1");
             }},
        };
        for (const auto& [what, setUp] : before) {
            setUp();
            EXPECT_EQ(uciNodes(*e, p), reference) << p << " after " << what;
        }
    }
}

TEST(SamePositionSameSearch, XboardEveryPathAsAFreshEngine) {
    for (const std::string& fen : POSITIONS) {
        WorkDir fresh;
        auto f = xboard(fresh);
        f->send("setboard " + fen);
        const int64_t reference = xboardNodes(*f);
        Game target;
        ASSERT_TRUE(target.set(fen));
        const bool white = target.board().whiteToMove();
        const std::vector<std::pair<std::string, std::function<void(EngineProcess&)>>> paths = {
            {"edit",
             [&](EngineProcess& e) {
                 // Edit mode keeps the side to move: Black's after one move.
                 if (!white) e.send("e2e4");
                 for (const std::string& l : target.editCommands()) e.send(l);
             }},
            {"remove",
             [&](EngineProcess& e) {
                 e.send("setboard " + fen);
                 Game g;
                 g.set(fen);
                 for (int i = 0; i < 2; i++) e.send(g.legalMoves().front()), g.play(g.legalMoves().front());
                 e.send("remove");
             }},
            {"undo",
             [&](EngineProcess& e) {
                 e.send("setboard " + fen);
                 Game g;
                 g.set(fen);
                 e.send(g.legalMoves().back());
                 e.send("undo");
             }},
            {"an earlier game",
             [&](EngineProcess& e) {
                 e.send("new");
                 e.send("sd 4");
                 e.send("e2e4");
                 e.readUntilPrefix("move ", hangMs());
                 e.send("force");
                 e.send("setboard " + fen);
             }},
            {"a setboard of another position",
             [&](EngineProcess& e) {
                 e.send("setboard " + POSITIONS[3]);
                 e.send("setboard " + fen);
             }},
        };
        // Edit mode makes the full-move number that of the game it edits: the
        // fresh engine to compare with gets that.
        WorkDir freshEdit;
        auto fe = xboard(freshEdit);
        fe->send("setboard " + target.editFen(white, 1));
        const int64_t editReference = xboardNodes(*fe);
        for (const auto& [what, path] : paths) {
            WorkDir dir;
            auto e = xboard(dir);
            path(*e);
            EXPECT_EQ(xboardNodes(*e), what == "edit" ? editReference : reference) << fen << " by " << what;
        }
    }
}
