// The per-file pawn summary.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "EvalFixture.h"

namespace {

class PawnSummary : public EvalFixture {};

using PS = PawnStructure;
using Files = std::array<int, 8>;

struct PawnCase {
    const char* name;
    const char* position;
    Files wcol, bcol, wrow, brow;
    const char* wpassed;  // files with a White passed pawn, e.g. "ad"
    const char* bpassed;
    int wsum, bsum;
};

std::string passedFiles(const bool flags[8]) {
    std::string s;
    for (int f = 0; f < 8; f++)
        if (flags[f]) s += static_cast<char>('a' + f);
    return s;
}

TEST_F(PawnSummary, Summaries) {
    const PawnCase cases[] = {
        // Every file one pawn each, White's on row 3, Black's on row 8.
        {"start",
         "startpos",
         {1, 1, 1, 1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1, 1, 1, 1},
         {3, 3, 3, 3, 3, 3, 3, 3},
         {8, 8, 8, 8, 8, 8, 8, 8},
         "",
         "",
         8,
         8},
        // No pawns: rows 0 and 9.
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, {}, {}, {9, 9, 9, 9, 9, 9, 9, 9}, "", "", 0, 0},
        // e2 and e4 (rows 3 and 5): two on the file, the front one on row 5, passed.
        {"e2 e4",
         "4k3/8/8/8/4P3/8/4P3/4K3 w - - 0 1",
         {0, 0, 0, 0, 2, 0, 0, 0},
         {},
         {0, 0, 0, 0, 5, 0, 0, 0},
         {9, 9, 9, 9, 9, 9, 9, 9},
         "e",
         "",
         2,
         0},
        // a5 (row 6) against b4 (row 5) and b7: 6 >= 5, so a is passed although b7
        // still guards a6. b is Black's passed file as well: the a-file's front
        // White pawn, row 6, is level with or behind b4 (6 >= 5), c has none.
        {"a5 vs b4 b7",
         "4k3/1p6/8/P7/1p6/8/8/4K3 w - - 0 1",
         {1, 0, 0, 0, 0, 0, 0, 0},
         {0, 2, 0, 0, 0, 0, 0, 0},
         {6, 0, 0, 0, 0, 0, 0, 0},
         {9, 5, 9, 9, 9, 9, 9, 9},
         "a",
         "b",
         1,
         2},
        // d4 (row 5) against e5 (row 6): 5 >= 6 fails, d not passed; e5 for Black:
        // wpawnsrow[d] = 5 >= 6 fails too.
        {"d4 vs e5",
         "4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1",
         {0, 0, 0, 1, 0, 0, 0, 0},
         {0, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 5, 0, 0, 0, 0},
         {9, 9, 9, 9, 6, 9, 9, 9},
         "",
         "",
         1,
         1},
        // d4 against e4 (both row 5): 5 >= 5 holds for both, each is passed.
        {"d4 vs e4",
         "4k3/8/8/8/3Pp3/8/8/4K3 w - - 0 1",
         {0, 0, 0, 1, 0, 0, 0, 0},
         {0, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 5, 0, 0, 0, 0},
         {9, 9, 9, 9, 5, 9, 9, 9},
         "d",
         "e",
         1,
         1},
        // The same with the files swapped: e4 against d4.
        {"e4 vs d4",
         "4k3/8/8/8/3pP3/8/8/4K3 w - - 0 1",
         {0, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 1, 0, 0, 0, 0},
         {0, 0, 0, 0, 5, 0, 0, 0},
         {9, 9, 9, 5, 9, 9, 9, 9},
         "e",
         "d",
         1,
         1},
        // Black h3 (row 4) against White g2 (row 3): 3 >= 4 fails, h is not passed;
        // nor is g2 for White: it has not reached h3's row (3 >= 4 fails again).
        {"h3 vs g2",
         "4k3/8/8/8/8/7p/6P1/4K3 w - - 0 1",
         {0, 0, 0, 0, 0, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 3, 0},
         {9, 9, 9, 9, 9, 9, 9, 4},
         "",
         "",
         1,
         1},
        // With the White pawn on g5 (row 6) instead: 6 >= 4, h is passed for Black,
        // and g5 for White (h's front row 4 <= 6).
        {"h3 vs g5",
         "4k3/8/8/6P1/8/7p/8/4K3 w - - 0 1",
         {0, 0, 0, 0, 0, 0, 1, 0},
         {0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 6, 0},
         {9, 9, 9, 9, 9, 9, 9, 4},
         "g",
         "h",
         1,
         1},
        // Tripled c-pawns c2 c3 c5 and a Black pawn on c7: the file is blocked for both.
        {"tripled",
         "4k3/2p5/8/2P5/8/2P5/2P5/4K3 w - - 0 1",
         {0, 0, 3, 0, 0, 0, 0, 0},
         {0, 0, 1, 0, 0, 0, 0, 0},
         {0, 0, 6, 0, 0, 0, 0, 0},
         {9, 9, 8, 9, 9, 9, 9, 9},
         "",
         "",
         3,
         1},
    };
    for (const PawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.position);
        PawnStructure ps;
        ps.update(cb);
        for (int f = 0; f < 8; f++) {
            EXPECT_EQ(ps.wpawnscol[f], c.wcol[f]) << "wpawnscol " << f;
            EXPECT_EQ(ps.bpawnscol[f], c.bcol[f]) << "bpawnscol " << f;
            EXPECT_EQ(ps.wpawnsrow[f], c.wrow[f]) << "wpawnsrow " << f;
            EXPECT_EQ(ps.bpawnsrow[f], c.brow[f]) << "bpawnsrow " << f;
        }
        EXPECT_EQ(passedFiles(ps.wpassedpawns), c.wpassed);
        EXPECT_EQ(passedFiles(ps.bpassedpawns), c.bpassed);
        EXPECT_EQ(ps.wpawnsum, c.wsum);
        EXPECT_EQ(ps.bpawnsum, c.bsum);
    }
}

// A second update forgets the first position completely.
TEST_F(PawnSummary, UpdateStartsAfresh) {
    PawnStructure ps;
    ps.update(set("4k3/1p6/8/P7/1p6/8/8/4K3 w - - 0 1"));
    ps.update(set("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(ps.wpawnscol[f] + ps.bpawnscol[f], 0);
        EXPECT_EQ(ps.wpawnsrow[f], 0);
        EXPECT_EQ(ps.bpawnsrow[f], 9);
        EXPECT_FALSE(ps.wpassedpawns[f] || ps.bpassedpawns[f]);
    }
    EXPECT_EQ(ps.wpawnsum + ps.bpawnsum, 0);
}

// Random pawn sets against the summary's definitions worked out square by
// square from the board: the counts, front rows, passed flags and termFiles
// of every file equal those the pawns themselves give.
TEST_F(PawnSummary, RandomPawnsMatchTheSquares) {
    std::mt19937 random(41);
    PawnStructure ps;
    for (int round = 0; round < 3000; round++) {
        // Kings on a1 and h8, up to eight pawns a side on ranks 2 to 7, none
        // giving check (a White pawn on g7, a Black one on b2).
        char squares[8][8];  // [rank - 1][file]
        for (auto& rank : squares)
            for (char& sq : rank) sq = '.';
        squares[0][0] = 'K';
        squares[7][7] = 'k';
        for (char pawn : {'P', 'p'}) {
            const int count = static_cast<int>(random() % 9);
            for (int n = 0; n < count; n++) {
                const int rank = 1 + static_cast<int>(random() % 6), file = static_cast<int>(random() % 8);
                const bool check = pawn == 'P' ? rank == 6 && file == 6 : rank == 1 && file == 1;
                if (squares[rank][file] == '.' && !check) squares[rank][file] = pawn;
            }
        }
        std::string fen;
        for (int rank = 7; rank >= 0; rank--) {
            for (int file = 0; file < 8; file++) fen += squares[rank][file] == '.' ? '1' : squares[rank][file];
            if (rank > 0) fen += '/';
        }
        fen += " w - - 0 1";
        ps.update(set(fen));
        ASSERT_FALSE(HasFatalFailure()) << fen;

        // Per file: the count, White's highest and Black's lowest row (board rows, rank + 1).
        int wcol[8] = {}, bcol[8] = {}, wrow[8] = {}, brow[8], wsum = 0, bsum = 0;
        for (int file = 0; file < 8; file++) {
            brow[file] = 9;
            for (int rank = 0; rank < 8; rank++) {
                if (squares[rank][file] == 'P') {
                    wcol[file]++;
                    wsum++;
                    wrow[file] = std::max(wrow[file], rank + 2);
                }
                if (squares[rank][file] == 'p') {
                    bcol[file]++;
                    bsum++;
                    brow[file] = std::min(brow[file], rank + 2);
                }
            }
        }
        uint16_t termFiles = 0;
        for (int f = 0; f < 8; f++) {
            EXPECT_EQ(ps.wpawnscol[f], wcol[f]) << fen << " file " << f;
            EXPECT_EQ(ps.bpawnscol[f], bcol[f]) << fen << " file " << f;
            EXPECT_EQ(ps.wpawnsrow[f], wrow[f]) << fen << " file " << f;
            EXPECT_EQ(ps.bpawnsrow[f], brow[f]) << fen << " file " << f;
            // Passed: no enemy pawn on the file, and every neighbouring file
            // without enemy pawns or with the side's front pawn level with or
            // past the enemy's rearmost (White) or front pawn (Black) there.
            bool wpassed = wcol[f] > 0 && bcol[f] == 0, bpassed = bcol[f] > 0 && wcol[f] == 0;
            for (int g : {f - 1, f + 1}) {
                if (g < 0 || g > 7) continue;
                if (bcol[g] > 0 && wrow[f] < brow[g]) wpassed = false;
                if (wcol[g] > 0 && wrow[g] < brow[f]) bpassed = false;
            }
            EXPECT_EQ(ps.wpassedpawns[f], wpassed) << fen << " file " << f;
            EXPECT_EQ(ps.bpassedpawns[f], bpassed) << fen << " file " << f;
            // A file term: doubled, passed, or a neighbouring file empty (files b to g).
            const auto term = [f](const int* col, bool passed) {
                if (col[f] == 0) return false;
                return col[f] > 1 || passed || (f >= 1 && f <= 6 && (col[f - 1] == 0 || col[f + 1] == 0));
            };
            if (term(wcol, wpassed)) termFiles = static_cast<uint16_t>(termFiles | 1u << (2 * f));
            if (term(bcol, bpassed)) termFiles = static_cast<uint16_t>(termFiles | 2u << (2 * f));
        }
        EXPECT_EQ(ps.wpawnsum, wsum) << fen;
        EXPECT_EQ(ps.bpawnsum, bsum) << fen;
        EXPECT_EQ(ps.termFiles, termFiles) << fen;
        if (HasFailure()) return;
    }
}

// The files left out of termFiles add nothing: along random games through
// many pawn structures, the evaluation with the summary's files is bit for bit
// that of a second evaluation object that visits every file (its termFiles set
// whole after the update that made it; the next update from the same sets
// keeps it).
TEST_F(PawnSummary, FilesOutsideTermFilesAddNothing) {
    std::mt19937 random(29);
    Evaluation everyFile;
    everyFile.cb = &cb;
    int markedFilesSkipped = 0;
    for (const char* start : {"startpos", "r3k2r/pp3ppp/2p5/3pP3/1P1P4/P7/5PPP/R3K2R w KQkq - 0 1",
                              "4k3/pp1p2p1/2p2p1p/8/1P6/P1P3PP/3P1P2/4K3 w - - 0 1"}) {
        for (int game = 0; game < 12; game++) {
            set(start);
            for (int ply = 0; ply < 80; ply++) {
                const float marked = ev.evaluation();
                markedFilesSkipped += 16 - std::popcount(static_cast<unsigned>(ev.ps.termFiles));
                everyFile.evaluation();
                everyFile.ps.termFiles = 0xFFFF;
                ASSERT_EQ(std::bit_cast<uint32_t>(marked), std::bit_cast<uint32_t>(everyFile.evaluation()))
                    << "ply " << ply << " of game " << game << " from " << start;
                Move* row[300];
                const int n = cb.legalMoves(row);
                if (n == 0) break;
                cb.doMove(row[random() % n]);
            }
        }
    }
    EXPECT_GT(markedFilesSkipped, 0);
}

}  // namespace
