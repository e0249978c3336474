// SAN against a peer: random games written by the board's SAN and by
// pgn-extract from the same moves in coordinates, read back with the PGN reader
// the opening book is built with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BookBuilder.h"
#include "TestSupport.h"
#include "board/Notation.h"

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

std::string pgnExtract() {
    for (const char* p : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

// Random games from positions rich in what SAN must tell (castling both ways,
// several pieces of a kind able to reach a square, promotions with capture and
// check, en passant): our SAN of every move against pgn-extract's SAN of the
// same games written in coordinates.
TEST(SanText, RandomGamesAgreeWithPgnExtract) {
    const std::string tool = pgnExtract();
    if (tool.empty()) ZORV_SKIP_WITHOUT("pgn-extract is not installed");
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        KIWIPETE,
        "n1n4k/1P1P4/8/2N1N3/8/2N1N3/1p1p4/N1N4K w - - 0 1",
        "r3k2r/1P4P1/8/2Q2Q2/2q2q2/8/1p4p1/R3K2R w KQkq - 0 1",
        "4k3/1R3R2/8/1R3R2/1pP5/8/p5p1/4K3 b - c3 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    };
    std::mt19937 random(20260101);
    std::ostringstream pgn;
    std::vector<std::vector<std::string>> ours;
    for (int game = 0; game < 160; game++) {
        const std::string fen = starts[game % std::size(starts)];
        Chessboard cb;
        setPosition(cb, fen);
        pgn << "[Event \"" << game << "\"]\n[SetUp \"1\"]\n[FEN \"" << fen << "\"]\n\n";
        std::vector<std::string> sans;
        for (int ply = 0; ply < 80; ply++) {
            const std::vector<Move*> legal = cb.legalMoves();
            if (legal.empty() || cb.isDrawByFiftyMoves()) break;
            Move* m = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(random)];
            sans.push_back(sanText(cb, *m));
            pgn << m->toCoordinates() << " ";
            cb.doMove(m);
        }
        pgn << "*\n\n";
        ours.push_back(sans);
    }
    const std::string in = ::testing::TempDir() + "/zorv_san_" + std::to_string(getpid()) + ".pgn";
    {
        std::ofstream f(in);
        f << pgn.str();
    }
    std::string out;
    ASSERT_EQ(runCommand(tool + " -s -Wsan " + in + " 2>/dev/null", out), 0);
    std::remove(in.c_str());
    std::istringstream text(out);
    PgnReader reader(text);
    PgnGame g;
    size_t i = 0, moves = 0, checks = 0, captures = 0, promotions = 0, named = 0;
    size_t shortCastles = 0, longCastles = 0;
    for (; reader.next(g) && i < ours.size(); i++) {
        ASSERT_EQ(g.moves.size(), ours[i].size()) << "game " << i;
        for (size_t k = 0; k < g.moves.size(); k++) {
            const std::string& s = ours[i][k];
            EXPECT_EQ(s, g.moves[k]) << "game " << i << " ply " << k;
            moves++;
            checks += s.back() == '+' || s.back() == '#';
            captures += s.find('x') != std::string::npos;
            promotions += s.find('=') != std::string::npos;
            shortCastles += s.rfind("O-O", 0) == 0 && s.rfind("O-O-O", 0) != 0;
            longCastles += s.rfind("O-O-O", 0) == 0;
            // a piece move with its origin file or rank named: Nbd2, R1e2, Qh4xe1
            std::string core = s;
            std::erase(core, 'x');
            std::erase(core, '+');
            std::erase(core, '#');
            named += std::string("KQRBN").find(s[0]) != std::string::npos && core.size() > 3;
        }
    }
    EXPECT_EQ(i, ours.size());
    // The games did see what the comparison is about.
    EXPECT_GT(moves, 5000u);
    EXPECT_GT(checks, 100u);
    EXPECT_GT(captures, 500u);
    EXPECT_GT(promotions, 50u);
    EXPECT_GT(shortCastles, 3u);
    EXPECT_GT(longCastles, 3u);
    EXPECT_GT(named, 50u);
}

}  // namespace
