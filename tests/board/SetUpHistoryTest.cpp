// A position set up from a FEN gets a made-up history of earlier positions.
// Beyond a few dozen full moves only its last part is stored, so a FEN at
// move 100000 or 2000000000 costs the room of a new game, while the position
// number and every rule that reads the history come out as for any other
// move number.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "ChessboardInternals.h"
#include "Perft.h"
#include "board/Position.h"
#include "TestSupport.h"
#include "board/Chessboard.h"

namespace {

// Full-move numbers: around the largest fully stored history, far beyond it,
// and at the ends of the int range (2 * number does not fit an int).
const int NUMBERS[] = {1, 2, 51, 52, 53, 80, 100000, 1073741824, 2000000000, INT_MAX};

std::string at(const std::string& fenWithoutNumber, int fullmove) {
    return fenWithoutNumber + " " + std::to_string(fullmove);
}

TEST(SetUpHistory, AnyMoveNumberCostsTheRoomOfANewGame) {
    const int fresh = Chessboard().capacity();
    for (const int n : NUMBERS)
        for (const bool white : {true, false}) {
            Chessboard cb;
            const std::string fen = at(std::string("4k3/8/8/8/8/8/3N4/4K3 ") + (white ? "w" : "b") + " - - 0", n);
            setPosition(cb, fen);
            EXPECT_EQ(cb.capacity(), fresh) << fen;
            EXPECT_LE(ChessboardInternals::keys(cb).size(), static_cast<size_t>(fresh)) << fen;
            EXPECT_LE(cb.moveList().capacity(), static_cast<size_t>(fresh)) << fen;
            EXPECT_LE(cb.moveNumber(), 104) << fen;
            const int64_t number = std::max<int64_t>(3, 2 * (int64_t{n} - 1) + (white ? 1 : 2));
            EXPECT_EQ(cb.positionNumber(), number) << fen;
            // The stored history is exactly the positions before this one.
            EXPECT_EQ(cb.moveList().size(), static_cast<size_t>(cb.moveNumber() - 1)) << fen;
            EXPECT_EQ(cb.castleStatuses().size(), static_cast<size_t>(cb.moveNumber())) << fen;
            // Played moves count on from there, and a new game starts afresh.
            setPosition(cb, fen + " moves " + (white ? "d2f3" : "e8d8"));
            EXPECT_EQ(cb.positionNumber(), number + 1) << fen;
            cb.reset();
            EXPECT_EQ(cb.positionNumber(), 1) << fen;
        }
}

TEST(SetUpHistory, RulesReadTheSameHistoryAtAnyMoveNumber) {
    struct Case {
        const char* position;  // without the full-move number
        const char* moves;     // played after the set-up ("" for none)
        bool fifty, repetition;
        bool enPassant;  // a capture en passant among the legal moves
    };
    const Case cases[] = {
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 99", "", false, false, false},
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 99", "d2f3", true, false, false},
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 100", "", true, false, false},
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 250", "", true, false, false},
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 0", "d2f3 e5e4 f3d2 e4e5 d2f3 e5e4 f3d2", false, false, false},
        {"8/8/8/4k3/8/8/3N4/4K3 w - - 0", "d2f3 e5e4 f3d2 e4e5 d2f3 e5e4 f3d2 e4e5", false, true, false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0", "", false, false, true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0", "", false, false, false},
    };
    // From full move 52 on, the fifty-move rule has all the history it reads;
    // these numbers all give the same answers.
    for (const int n : {52, 53, 80, 100000, 2000000000, INT_MAX})
        for (const Case& c : cases) {
            Chessboard cb;
            std::string text = at(c.position, n);
            if (*c.moves) text += std::string(" moves ") + c.moves;
            setPosition(cb, text);
            EXPECT_EQ(cb.isDrawByFiftyMoves(), c.fifty) << text;
            EXPECT_EQ(cb.isDrawByRepetition(), c.repetition) << text;
            const std::vector<Move*> legal = cb.legalMoves();
            EXPECT_EQ(std::any_of(legal.begin(), legal.end(), [](const Move* m) { return m->enpassant; }), c.enPassant)
                << text;
        }
}

TEST(SetUpHistory, PerftIsTheSameAtAnyMoveNumber) {
    const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    const std::string enPassant = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6";
    for (const int n : NUMBERS) {
        Chessboard cb;
        setPosition(cb, at(kiwipete + " 0", n));
        EXPECT_EQ(perft(cb, 3), 97862u) << n;
        setPosition(cb, at(enPassant + " 0", n));
        EXPECT_EQ(perft(cb, 1), 31u) << n;  // with exf6
    }
}

}  // namespace
