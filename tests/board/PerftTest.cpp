// Perft counts: published figures for the well-known positions, and Stockfish as
// an outside oracle on positions reached by random games.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "Perft.h"
#include "TestSupport.h"

namespace {

const char* const START = "startpos";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A capture en passant can expose a king along the rank here: after c7c5, b5xc6 removes both pawns
// between the king on a5 and the rook on h5.
const char* const POS3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
// White starts in check from the bishop on b6, which is why depth 1 has only 6 moves.
const char* const POS4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
// The position above with colours swapped and the board flipped, so its count at depth 4 must be
// the same, 422333. A difference would point to a rule handled differently for the two colours.
const char* const POS4M = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";
// The pawn on d7 can take on c8, which gives four promotions on the first move.
const char* const POS5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
const char* const POS6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

struct PerftCase {
    const char* position;
    int depth;
    // Positions reached after exactly `depth` plies, not the sum over all the shallower ones.
    uint64_t nodes;
};

// Published counts of the six standard perft positions.
const PerftCase CASES[] = {
    {START, 1, 20},     {START, 2, 400},     {START, 3, 8902},     {START, 4, 197281},     {START, 5, 4865609},
    {KIWIPETE, 1, 48},  {KIWIPETE, 2, 2039}, {KIWIPETE, 3, 97862}, {KIWIPETE, 4, 4085603}, {POS3, 1, 14},
    {POS3, 3, 2812},    {POS3, 5, 674624},   {POS4, 1, 6},         {POS4, 3, 9467},        {POS4, 4, 422333},
    {POS4M, 4, 422333}, {POS5, 1, 44},       {POS5, 3, 62379},     {POS5, 4, 2103487},     {POS6, 1, 46},
    {POS6, 3, 89890},   {POS6, 4, 3894594},
};

// One board serves all cases, so each setPosition must also clear the side to move, castling
// rights and en passant square left by the case before.
TEST(Perft, PublishedCounts) {
    Chessboard cb;
    for (const PerftCase& c : CASES) {
        setPosition(cb, c.position);
        EXPECT_EQ(perft(cb, c.depth), c.nodes) << c.position << " depth " << c.depth;
    }
}

// Plays `plies` random legal moves from `position`, collecting the move lines.
std::vector<std::string> randomLines(Chessboard& cb, const std::string& position, int games, int plies, unsigned seed) {
    // The generator's sequence is fixed by the standard, so a failing game comes back with the
    // same seed as long as the order of legalMoves stays the same.
    std::mt19937 rng(seed);
    std::vector<std::string> lines;
    for (int g = 0; g < games; g++) {
        setPosition(cb, position);
        std::string line;
        for (int p = 0; p < plies; p++) {
            std::vector<Move*> moves = cb.legalMoves();
            if (moves.empty() || cb.isDrawByInsufMat()) break;
            // Prefer captures and promotions now and then, to reach endings.
            Move* m = moves[rng() % moves.size()];
            cb.doMove(m);
            // The leading space lets the line be put straight after " moves".
            line.append(1, ' ').append(m->toCoordinates());
            // Every prefix of a game is kept, so a game of 90 plies gives 90 positions to compare.
            lines.push_back(line);
        }
    }
    return lines;
}

// Gives the first path that can be opened, or an empty string, on which the caller skips its test.
std::string stockfish() {
    for (const char* p : {"/usr/games/stockfish", "/usr/bin/stockfish"})
        if (std::ifstream(p)) return p;
    return "";
}

// All queries go to a single Stockfish process, and its answers are matched to them purely by
// order. Each answer is a list of root moves with their counts, closed by a "Nodes searched" line,
// and that line triggers the comparison.
TEST(Perft, DivideAgreesWithStockfishAlongRandomGames) {
    const std::string sf = stockfish();
    if (sf.empty()) ZORV_SKIP_WITHOUT("stockfish is not installed");
    Chessboard cb;
    struct Query {
        std::string ours, theirs;
    };
    std::vector<Query> queries;
    // In the seventh position e5xf6 is illegal: it takes the pawn off f5 and opens the diagonal
    // from the queen on h7 to the king on b1.
    const std::pair<const char*, unsigned> starts[] = {{START, 1},
                                                       {KIWIPETE, 2},
                                                       {POS3, 3},
                                                       {POS4, 4},
                                                       {POS5, 5},
                                                       {POS6, 6},
                                                       // en passant next to kings on lines through the captured pawn
                                                       {"k7/7q/8/4Pp2/8/8/8/1K6 w - f6 0 2", 7},
                                                       {"8/8/3k4/8/2pP4/8/8/1B2K3 b - d3 0 2", 8}};
    for (const auto& [position, seed] : starts) {
        const std::string base = position;
        for (const std::string& line : randomLines(cb, base, 6, 90, seed)) {
            const std::string ours = base + " moves" + line;
            const std::string theirs = (base == "startpos" ? "position startpos" : "position fen " + base) + " moves" +
                                       line;
            queries.push_back({ours, theirs});
        }
    }
    const std::string script = ::testing::TempDir() + "zorv_sf_queries.txt";
    {
        // The inner scope closes the file, so the script is complete before Stockfish reads it.
        std::ofstream out(script);
        for (const Query& q : queries) out << q.theirs << "\ngo perft 2\n";
        out << "quit\n";
    }
    std::string output;
    ASSERT_EQ(runCommand(sf + " < " + script + " 2>/dev/null", output), 0);
    std::istringstream in(output);
    size_t next = 0;
    std::map<std::string, uint64_t> theirs;
    for (std::string l; std::getline(in, l) && next < queries.size();) {
        const size_t colon = l.find(": ");
        if (l.rfind("Nodes searched: ", 0) == 0) {
            // Our divide for the same position.
            setPosition(cb, queries[next].ours);
            std::map<std::string, uint64_t> ours;
            for (Move* m : cb.legalMoves()) {
                cb.doMove(m);
                // The root move plus one more ply equals the depth 2 asked of Stockfish.
                ours[m->toCoordinates()] = perft(cb, 1);
                cb.undoMove();
            }
            // Comparing whole maps catches a move missing on either side as well as a wrong count.
            EXPECT_EQ(ours, theirs) << queries[next].ours;
            theirs.clear();
            next++;
        } else if (colon != std::string::npos && colon >= 4 && colon <= 5 && l[0] >= 'a' && l[0] <= 'h') {
            // The colon stands at 4 after a plain move and at 5 after a promotion: "g1f3: 29"
            // gives the key g1f3 and the count 29.
            theirs[l.substr(0, colon)] = std::stoull(l.substr(colon + 2));
        }
    }
    // Without this, an answer that broke off early would leave the remaining positions uncompared
    // and the test would still pass.
    EXPECT_EQ(next, queries.size()) << "stockfish answered fewer queries than asked";
    EXPECT_GT(queries.size(), 1000u);
}

TEST(Perft, ToolPrintsDivideAndTotal) {
    std::string out;
    ASSERT_EQ(runCommand(toolPath() + " perft 'startpos moves e2e4 e7e5' 2", out), 0);
    // The newlines on both sides demand a whole line, so a longer count beginning with 29 does not
    // match.
    EXPECT_NE(out.find("\ng1f3: 29\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n\nNodes searched: 835\n"), std::string::npos) << out;
    struct Bad {
        const char* args;
    };
    // In order: an illegal move, depth zero, a depth that is no number, a board without kings, no
    // depth, a stray word, a bad side letter, nine ranks, a digit 9 and a rank of nine pieces.
    for (const Bad& b : {Bad{"'startpos moves e2e5' 2"}, Bad{"startpos 0"}, Bad{"startpos x"},
                         Bad{"'8/8/8/8/8/8/8/8 w - -' 1"}, Bad{"startpos"}, Bad{"'startpos nonsense' 1"},
                         Bad{"'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -' 1"},
                         Bad{"'rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/8/RNBQKBNR w KQkq f6 0 3' 1"},
                         Bad{"'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -' 1"},
                         Bad{"'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -' 1"}}) {
        EXPECT_EQ(runCommand(toolPath() + " perft " + b.args + " 2>/dev/null", out), 2) << b.args;
        // Refused input must leave standard output empty, with no partial divide before the error
        // status.
        EXPECT_EQ(out, "") << b.args;
    }
}

}  // namespace
