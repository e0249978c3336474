// The board's rules on hand-made positions: generation order, attack counts,
// legality, making and unmaking, game-end verdicts and draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ChessboardInternals.h"
#include "TestSupport.h"
#include "board/Zobrist.h"
#include "core/Piece.h"

namespace {

std::vector<std::string> texts(const std::vector<Move*>& moves) {
    std::vector<std::string> out;
    for (const Move* m : moves) out.push_back(m->toCoordinates());
    return out;
}

bool has(const std::vector<Move*>& moves, const std::string& text) {
    for (const Move* m : moves)
        if (m->toCoordinates() == text) return true;
    return false;
}

TEST(Board, StartPositionAfterConstructionAndReset) {
    Chessboard cb;
    const int64_t startKey = cb.getHashKey();
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(cb.moveNumber(), 1);
        EXPECT_TRUE(cb.whiteToMove());
        EXPECT_EQ(cb.whiteKingRow() * 100 + cb.whiteKingCol(), 206);
        EXPECT_EQ(cb.blackKingRow() * 100 + cb.blackKingCol(), 906);
        EXPECT_TRUE(cb.whiteCastleShort() && cb.whiteCastleLong() && cb.blackCastleShort() && cb.blackCastleLong());
        EXPECT_TRUE(cb.moveList().empty());
        ASSERT_EQ(cb.castleStatuses().size(), 1u);
        EXPECT_EQ(cb.castleStatuses()[0], &ChessboardInternals::snapshot(cb, 15));
        EXPECT_EQ(cb.whiteMaterial(), 39.0f);
        EXPECT_EQ(cb.blackMaterial(), 39.0f);
        EXPECT_EQ(cb.getHashKey(), startKey);
        EXPECT_EQ(cb.toString(),
                  "\n8  R N B Q K B N R\n7  P P P P P P P P\n6  . . . . . . . .\n5  . . . . . . . ."
                  "\n4  . . . . . . . .\n3  . . . . . . . .\n2  p p p p p p p p\n1  r n b q k b n r\n");
        // A game that loses castling rights, then reset.
        setPosition(cb, "startpos moves e2e4 e7e5 e1e2 e8e7 g1f3");
        cb.reset();
    }
    // Taking back the first move of the new game restores all four rights.
    setPosition(cb, "startpos moves e2e4");
    cb.undoMove();
    EXPECT_TRUE(cb.whiteCastleShort() && cb.whiteCastleLong() && cb.blackCastleShort() && cb.blackCastleLong());
    for (int i = 0; i < 16; i++) {
        const CastleStatus& s = ChessboardInternals::snapshot(cb, i);
        EXPECT_EQ(s.wsc + 2 * s.wlc + 4 * s.bsc + 8 * s.blc, i);
    }
}

TEST(Board, PieceFunctions) {
    EXPECT_FALSE(Chessboard::isWhitePiece(u'a'));
    EXPECT_FALSE(Chessboard::isWhitePiece(u'.'));
    EXPECT_TRUE(Chessboard::isWhitePiece(u'b'));
    EXPECT_FALSE(Chessboard::isBlackPiece(u'+'));
    EXPECT_FALSE(Chessboard::isBlackPiece(u'.'));
    EXPECT_TRUE(Chessboard::isBlackPiece(u'K'));
    EXPECT_EQ(Chessboard::pieceVal(u'k'), 0.0f);
    EXPECT_EQ(Chessboard::pieceVal(u'K'), 0.0f);
    EXPECT_EQ(Chessboard::pieceVal(u'n'), Chessboard::pieceVal(u'N'));
    EXPECT_EQ(Chessboard::pieceVal(u'q'), 9.0f);
    // The board's colour tests and core/Piece.h's are used side by side: they
    // must agree on every value a square could hold.
    for (char32_t c = 0; c <= 0xFFFF; c++) {
        const char16_t p = static_cast<char16_t>(c);
        ASSERT_EQ(Chessboard::isWhitePiece(p), isWhite(p)) << int(c);
        ASSERT_EQ(Chessboard::isBlackPiece(p), isBlack(p)) << int(c);
    }
}

TEST(Generation, StartPositionOrder) {
    Chessboard cb;
    EXPECT_EQ(texts(cb.legalMoves()), (std::vector<std::string>{"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3",
                                                                "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                                                "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
    EXPECT_EQ(cb.whiteThreats()[4][4], 3);  // c3: pawns b2, d2 and the knight b1
    EXPECT_EQ(cb.whiteThreats()[4][5], 2);  // d3
    EXPECT_EQ(cb.whiteThreats()[2][3], 1);  // b1: the rook a1 sees its own knight
    int w = 0, b = 0;
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) w += cb.whiteThreats()[r][c], b += cb.blackThreats()[r][c];
    EXPECT_EQ(w, b);
}

struct ListCase {
    const char* position;
    std::vector<const char*> present, absent;
};

TEST(Generation, LegalityCastlingAndEnPassant) {
    const ListCase cases[] = {
        // pinned bishop e2 (rook e8 against king e1); the knight moves freely
        {"4r2k/8/8/8/8/2N5/4B3/4K3 w - - 0 1", {"c3d5", "c3b1"}, {"e2d3", "e2f1", "e2d1", "e2f3"}},
        // en passant that opens the rank between king a5 and rook h5
        {"7k/8/8/KPp4r/8/8/8/8 w - c6 0 2", {"b5b6"}, {"b5c6"}},
        // en passant whose captured pawn f5 shields the king b1 from the queen h7
        {"k7/7q/8/4Pp2/8/8/8/1K6 w - f6 0 2", {"e5e6"}, {"e5f6"}},
        {"k7/8/8/4Pp2/8/8/8/1K6 w - f6 0 2", {"e5f6"}, {}},
        // rook a1 checks along the first rank: Kf1 is dropped by the ray walk, Ke2 kept
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", {"e1e2", "e1d2"}, {"e1f1", "e1d1"}},
        // castling: f1 occupied / g1 attacked / e1 attacked; long with b1 attacked is fine
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", {"e1c1"}, {"e1g1"}},
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", {"e1c1"}, {"e1g1"}},
        {"r3k2r/8/8/8/8/7b/8/R3K2R w KQ - 0 1", {"e1c1"}, {"e1g1"}},
        {"4k3/8/8/8/8/8/1r6/R3K3 w Q - 0 1", {"e1c1"}, {}},
        {"4k3/8/8/8/8/8/8/R3K2R b KQ - 0 1", {}, {"e1g1"}},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8", "e8c8"}, {}},
        {"r3k2r/8/8/8/8/8/8/4K2R b kq - 0 1", {"e8c8", "e8g8"}, {}},  // the rook h1 reaches h8 only
    };
    Chessboard cb;
    for (const ListCase& c : cases) {
        setPosition(cb, c.position);
        const std::vector<Move*> moves = cb.legalMoves();
        for (const char* m : c.present) EXPECT_TRUE(has(moves, m)) << c.position << " lacks " << m;
        for (const char* m : c.absent) EXPECT_FALSE(has(moves, m)) << c.position << " has " << m;
    }
}

TEST(Generation, EnPassantComesFirstAndOnlyFromPositionThree) {
    Chessboard cb;
    setPosition(cb, "startpos moves e2e4 a7a6 e4e5 d7d5");
    EXPECT_EQ(cb.legalMoves().front()->toCoordinates(), "e5d6");
    EXPECT_TRUE(cb.legalMoves().front()->enpassant);
    // King moves never go to an attacked square in any position of a walk.
    setPosition(cb, "startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6");
    for (const Move* m : cb.legalMoves())
        if (m->piece == u'k') {
            EXPECT_EQ(cb.blackThreats()[m->drow][m->dcol], 0);
        }
}

TEST(Generation, PromotionsAndGoodCaptures) {
    Chessboard cb;
    setPosition(cb, "7k/P7/8/8/8/8/8/K7 w - - 0 1");
    std::vector<std::string> promos;
    for (const Move* m : cb.legalMoves())
        if (m->promote) promos.push_back(m->toCoordinates());
    EXPECT_EQ(promos, (std::vector<std::string>{"a7a8q", "a7a8r", "a7a8n", "a7a8b"}));
    Move* row[300];
    ASSERT_EQ(cb.goodCaptures(row), 1);
    EXPECT_EQ(row[0]->toCoordinates(), "a7a8q");
    EXPECT_EQ(row[1], nullptr);

    struct CaptureCase {
        const char* position;
        const char* move;
        bool listed;
    };
    const CaptureCase cases[] = {
        {"4k3/8/8/3p4/8/1B6/8/4K3 w - - 0 1", "b3d5", true},     // undefended pawn
        {"4k3/8/2p5/3p4/8/1B6/8/4K3 w - - 0 1", "b3d5", false},  // defended once, attacked once
        {"4k3/8/2p5/3r4/8/1B6/8/4K3 w - - 0 1", "b3d5", true},   // a rook: always worth it
        {"4k3/8/2p5/3p4/8/1B6/8/3RK3 w - - 0 1", "b3d5", true},  // attacked twice, defended once
        {"4k3/8/2p5/3p4/8/2N5/8/4K3 w - - 0 1", "c3d5", false},
        {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", "e4d5", true},  // king takes an undefended pawn
        {"4k3/8/2p5/3p4/4K3/8/8/8 w - - 0 1", "e4d5", false},
    };
    for (const CaptureCase& c : cases) {
        setPosition(cb, c.position);
        const int n = cb.goodCaptures(row);
        bool found = false;
        for (int i = 0; i < n; i++) found |= row[i]->toCoordinates() == c.move;
        EXPECT_EQ(found, c.listed) << c.position;
    }
}

TEST(Generation, IsLegalMove) {
    Chessboard cb;
    Move* e4 = cb.moveTable().getPawnMove(3, 6, 5, 6, u'p', u'.', u'.');
    EXPECT_TRUE(cb.isLegalMove(e4));
    setPosition(cb, "startpos moves e2e4");
    EXPECT_FALSE(cb.isLegalMove(e4));  // origin no longer holds the pawn, and Black is to move
    EXPECT_FALSE(cb.isLegalMove(nullptr));
    // en passant onto an empty square: only piece, origin and side are checked
    setPosition(cb, "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(cb.isLegalMove(cb.moveTable().getEnPassant(true, 6, 5)));
    const Move outside(0, 0, 11, 11, u'p', u'.', u' ', false, false, false);
    EXPECT_FALSE(cb.isLegalMove(&outside));
}

TEST(Checks, MateStalemateAndTheCheckFlag) {
    Chessboard cb;
    setPosition(cb, "startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(cb.checkMate(), 1);
    EXPECT_TRUE(cb.isCheck());
    setPosition(cb, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(cb.checkMate(), 2);
    EXPECT_FALSE(cb.isCheck());
    setPosition(cb, "startpos");
    EXPECT_EQ(cb.checkMate(), 0);

    // In check from the rook a8, the queen's capture Qd5xa8 is tested by making it,
    // which sets its check flag (it checks e8 along the eighth rank).
    Move* qxa8 = cb.moveTable().getMove(6, 5, 9, 2, u'q', u'R');
    qxa8->check = false;
    setPosition(cb, "r3k3/8/8/3Q4/8/8/8/K7 w - - 0 1");
    const std::vector<Move*> evasions = cb.legalMoves();
    EXPECT_TRUE(has(evasions, "d5a8"));
    EXPECT_TRUE(qxa8->check);
    for (const Move* m : evasions)
        if (m->toCoordinates() == "d5a5") {
            EXPECT_FALSE(m->check);  // blocks without checking
        }
    // The same move generated out of check keeps the value it had.
    qxa8->check = false;
    setPosition(cb, "r3k3/8/8/3Q4/8/8/8/1K6 w - - 0 1");
    EXPECT_TRUE(has(cb.legalMoves(), "d5a8"));
    EXPECT_FALSE(qxa8->check);
}

TEST(Checks, PotentialCheckmate) {
    struct Case {
        const char* position;
        int row, col;
        bool expected;
    };
    const Case cases[] = {
        {"startpos moves f2f3 e7e5 g2g4 d8h4", 5, 9, true},   // fool's mate: no escape square
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", 2, 2, false},      // e2 is free
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 3, 5, false},     // undefended: the king takes it
        {"4k3/8/8/8/8/2b5/3q4/4K3 w - - 0 1", 3, 5, false},   // defended, but f1 is free
        {"4k3/8/8/8/8/2b5/3q4/4KB2 w - - 0 1", 3, 5, true},   // defended, no escape
        {"4k3/8/8/8/8/2b5/3q4/3QK3 w - - 0 1", 3, 5, false},  // the queen d1 can take it too
        // The square behind the king on the checking line looks free to the counts.
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 9, 2, false},
    };
    Chessboard cb;
    for (const Case& c : cases) {
        setPosition(cb, c.position);
        EXPECT_EQ(cb.potentialCheckmate(c.row, c.col), c.expected) << c.position;
    }
}

TEST(MakeMove, KeysRightsMaterialAndTakeBack) {
    Chessboard cb;
    const int64_t start = cb.getHashKey();
    Move* e4 = cb.moveTable().getPawnMove(3, 6, 5, 6, u'p', u'.', u'.');
    cb.doMove(e4);
    EXPECT_EQ(cb.moveNumber(), 2);
    EXPECT_FALSE(cb.whiteToMove());
    EXPECT_EQ(cb.moveList(), std::vector<Move*>{e4});
    EXPECT_EQ(cb.castleStatuses().size(), 2u);
    EXPECT_EQ(cb.castleStatuses()[1], &ChessboardInternals::snapshot(cb, 15));
    EXPECT_EQ(ChessboardInternals::keys(cb)[1],
              start ^ Zobrist::zobrist[0][squareIndex(3, 6)] ^ Zobrist::zobrist[0][squareIndex(5, 6)] ^ Zobrist::WTURN);
    cb.undoMove();
    EXPECT_EQ(cb.getHashKey(), start);

    // Short castling moves king and rook; taking it back restores both and the rights.
    setPosition(cb, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Move* oo = cb.moveTable().getCastle(true, true);
    cb.doMove(oo);
    EXPECT_EQ(cb.at(2, 8), u'k');
    EXPECT_EQ(cb.at(2, 7), u'r');
    EXPECT_EQ(cb.at(2, 9), u'.');
    EXPECT_FALSE(cb.whiteCastleShort() || cb.whiteCastleLong());
    EXPECT_TRUE(cb.blackCastleShort() && cb.blackCastleLong());
    cb.undoMove();
    EXPECT_EQ(cb.at(2, 6), u'k');
    EXPECT_EQ(cb.at(2, 9), u'r');
    EXPECT_TRUE(cb.whiteCastleShort() && cb.whiteCastleLong());

    // A Black rook taking on h1 clears White's short right; a White rook leaving a1 only the long.
    setPosition(cb, "r3k3/8/8/8/8/8/8/R3K2R b KQq - 0 1 moves a8a1");
    EXPECT_FALSE(cb.whiteCastleLong());
    EXPECT_TRUE(cb.whiteCastleShort());
    setPosition(cb, "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves a1a2");
    EXPECT_FALSE(cb.whiteCastleLong());
    EXPECT_TRUE(cb.whiteCastleShort());
    setPosition(cb, "4k2r/8/8/8/8/8/8/R3K2R b KQ - 0 1 moves h8h1");
    EXPECT_FALSE(cb.whiteCastleShort());
    EXPECT_TRUE(cb.whiteCastleLong());
    // ...and after the right was already lost the capture changes nothing.
    setPosition(cb, "4k2r/8/8/8/8/8/8/R3K2R w Q - 0 1 moves e1d1 h8h1");
    EXPECT_FALSE(cb.whiteCastleShort() || cb.whiteCastleLong());

    // En passant: both pawns' squares emptied, Black loses a pawn; take-back restores d5.
    setPosition(cb, "startpos moves e2e4 a7a6 e4e5 d7d5 e5d6");
    EXPECT_EQ(cb.at(6, 6), u'.');  // e5
    EXPECT_EQ(cb.at(6, 5), u'.');  // d5
    EXPECT_EQ(cb.at(7, 5), u'p');  // d6
    EXPECT_EQ(cb.blackMaterial(), 38.0f);
    cb.undoMove();
    EXPECT_EQ(cb.at(6, 5), u'P');
    EXPECT_EQ(cb.at(6, 6), u'p');
    EXPECT_EQ(cb.at(7, 5), u'.');
    EXPECT_EQ(cb.blackMaterial(), 39.0f);

    // Promotion taking a rook: +8 for White, -5 for Black; take-back restores both squares.
    setPosition(cb, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7b8q");
    EXPECT_EQ(cb.at(9, 3), u'q');
    EXPECT_EQ(cb.whiteMaterial(), 9.0f);
    EXPECT_EQ(cb.blackMaterial(), 0.0f);
    cb.undoMove();
    EXPECT_EQ(cb.at(8, 2), u'p');
    EXPECT_EQ(cb.at(9, 3), u'R');
    EXPECT_EQ(cb.whiteMaterial(), 1.0f);
    EXPECT_EQ(cb.blackMaterial(), 5.0f);
    setPosition(cb, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q");
    cb.undoMove();
    EXPECT_EQ(cb.at(9, 2), u'.');
}

TEST(MakeMove, TryMoveChangesOnlyTheSquares) {
    Chessboard cb;
    setPosition(cb, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    char16_t before[12][12];
    std::memcpy(before, cb.squares(), sizeof before);
    for (Move* m : cb.legalMoves()) {
        ChessboardInternals::tryMove(cb, m);
        EXPECT_NE(std::memcmp(before, cb.squares(), sizeof before), 0);
        ChessboardInternals::unTryMove(cb, m);
        EXPECT_EQ(std::memcmp(before, cb.squares(), sizeof before), 0) << m->toCoordinates();
        EXPECT_TRUE(cb.whiteToMove());
    }
}

TEST(MakeMove, AThousandMoveGameGrowsTheHistory) {
    Chessboard cb;
    const int64_t start = cb.getHashKey();
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 1000; i++) {
        Chessboard& b = cb;
        Move* m = nullptr;
        for (Move* c : b.legalMoves())
            if (c->toCoordinates() == cycle[i % 4]) m = c;
        ASSERT_NE(m, nullptr) << i;
        b.doMove(m);
    }
    EXPECT_EQ(cb.moveNumber(), 1001);
    EXPECT_GE(cb.capacity(), 1002);
    EXPECT_EQ(cb.getHashKey(), start);
    EXPECT_TRUE(cb.isDrawByRepetition());
    EXPECT_TRUE(cb.isDrawByFiftyMoves());
    EXPECT_EQ(cb.legalMoves().size(), 20u);
    for (int i = 0; i < 1000; i++) cb.undoMove();
    EXPECT_EQ(cb.moveNumber(), 1);
    EXPECT_EQ(cb.getHashKey(), start);
    EXPECT_EQ(cb.legalMoves().size(), 20u);
}

TEST(Draws, Repetition) {
    Chessboard cb;
    setPosition(cb, "startpos moves g1f3 g8f6 f3g1 f6g8");
    EXPECT_FALSE(cb.isTwoFoldRepetition());  // at most 7 moves made
    EXPECT_FALSE(cb.isDrawByRepetition());
    setPosition(cb, "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    EXPECT_TRUE(cb.isTwoFoldRepetition());
    EXPECT_TRUE(cb.isDrawByRepetition());
    setPosition(cb, "startpos moves e2e4 e7e5 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6");
    EXPECT_TRUE(cb.isTwoFoldRepetition());
    EXPECT_FALSE(cb.isDrawByRepetition());
}

TEST(Draws, FiftyMoves) {
    Chessboard cb;
    std::string line = "startpos moves e2e4 e7e5";
    const char* cycle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int i = 0; i < 99; i++) line += cycle[i % 4];
    setPosition(cb, line);  // 101 moves, the last 99 quiet
    EXPECT_FALSE(cb.isDrawByFiftyMoves());
    setPosition(cb, line + cycle[3]);  // 102 moves, the last 100 quiet
    EXPECT_TRUE(cb.isDrawByFiftyMoves());
    setPosition(cb, line + " d7d6 g1f3");  // a pawn move inside the last 100
    EXPECT_FALSE(cb.isDrawByFiftyMoves());
    // A FEN's halfmove clock becomes history the rule reads.
    setPosition(cb, "8/8/8/4k3/8/8/3N4/4K3 w - - 99 80");
    EXPECT_FALSE(cb.isDrawByFiftyMoves());
    setPosition(cb, "8/8/8/4k3/8/8/3N4/4K3 w - - 99 80 moves d2f3");
    EXPECT_TRUE(cb.isDrawByFiftyMoves());
    setPosition(cb, "8/8/8/4k3/8/8/3N4/4K3 w - - 100 80");
    EXPECT_TRUE(cb.isDrawByFiftyMoves());
}

TEST(Draws, InsufficientMaterial) {
    struct Case {
        const char* position;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},                                                    // K v K
        {"4k3/8/2n5/8/8/5N2/8/4K3 w - - 0 1", true},                                                // KN v KN
        {"4k3/8/2n5/8/8/5B2/8/4K3 w - - 0 1", true},                                                // KB v KN
        {"4k3/8/2b5/8/8/5N2/8/4K3 w - - 0 1", true},                                                // KN v KB
        {"4k3/8/8/8/8/5BN1/8/4K3 w - - 0 1", false},                                                // KBN v K
        {"4k3/8/8/8/8/5bn1/8/4K3 w - - 0 1", false},  {"4k3/8/8/8/8/5BB1/8/4K3 w - - 0 1", false},  // two bishops
        {"4k3/8/8/8/8/5NN1/8/4K3 w - - 0 1", true},                                                 // KNN v K
        {"4k3/8/8/8/8/4NNN1/8/4K3 w - - 0 1", true},   // three knights, no bishop
        {"4k3/8/2b5/8/8/5NN1/8/4K3 w - - 0 1", true},  // KNN v KB
        {"4k3/8/1B6/8/8/5nn1/8/4K3 w - - 0 1", true}, {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", false},  // any pawn
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false},
    };
    Chessboard cb;
    for (const Case& c : cases) {
        setPosition(cb, c.position);
        EXPECT_EQ(cb.isDrawByInsufMat(), c.draw) << c.position;
    }
}

TEST(Keys, ZobristValuesAndSideToMove) {
    EXPECT_EQ(Zobrist::zobrist[0][0], static_cast<int64_t>(0x155E4297DD130B03ULL));
    EXPECT_EQ(Zobrist::zobrist[0][1], static_cast<int64_t>(0xA84590B3328E2F9DULL));
    EXPECT_EQ(Zobrist::zobrist[0][63], static_cast<int64_t>(0xEFDA7A3D59D6F017ULL));
    EXPECT_EQ(Zobrist::zobrist[11][63], static_cast<int64_t>(0x88ECEA8B55BA5AD9ULL));
    const char16_t letters[] = u"prnbkqPRNBKQ";
    for (int i = 0; i < 12; i++) EXPECT_EQ(Zobrist::pieceToInt(letters[i]), i);
    EXPECT_EQ(Zobrist::pieceToInt(u'.'), 0);
    // All 768 values distinct.
    std::vector<int64_t> all;
    for (const auto& row : Zobrist::zobrist) all.insert(all.end(), row.begin(), row.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());

    Chessboard cb;
    EXPECT_EQ(Zobrist::hashKey(cb.squares(), true) ^ Zobrist::hashKey(cb.squares(), false), Zobrist::WTURN);
    char16_t board[12][12];
    for (auto& r : board)
        for (auto& c : r) c = u'.';
    board[2][2] = u'p';
    EXPECT_EQ(Zobrist::hashKey(board, false), static_cast<int64_t>(0x155E4297DD130B03ULL));
}

}  // namespace
