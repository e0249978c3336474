// The generators' order against plain ones that step along the 12 x 12
// board square by square: en passant, castling, then the pieces by square
// (a1 first), each piece's moves in its fixed direction order, sliders from
// the nearest square outwards; and the quiescence search's captures alike. The search's node counts depend on that
// order, so a generator that finds the same moves in another order is wrong too.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Each pair is a row step and a column step, listed in the order the generator must emit them, so
// reordering the entries changes what the comparison demands. From row 2 a step of -2 reads row 0,
// which still lies inside the 12 x 12 array because the playing squares are rows and columns 2 to
// 9.
constexpr int KNIGHT[8][2] = {{2, -1}, {2, 1}, {1, -2}, {1, 2}, {-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}};
// Kept apart from RAYS although it holds the same eight steps, because the king's expected order
// is different: both forward diagonals come straight after the step forward.
constexpr int KING[8][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, -1}, {-1, 1}};
// The first four entries are the straight lines and the last four the diagonals. The slider code
// picks a piece's lines by index range, so the two halves must stay where they are.
constexpr int RAYS[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}};

// White pieces are lower case and Black's upper case, so p is a white pawn and P a black one.
// Empty squares and border cells must count as nobody's piece, since pawn captures rely on this
// test alone, even at columns 1 and 10.
bool enemyOf(bool white, char16_t c) { return white ? Chessboard::isBlackPiece(c) : Chessboard::isWhitePiece(c); }

// Every candidate in the generator's order, legal or not (castling through
// attacked squares and king steps onto attacked squares left out, as the
// generator does).
std::vector<Move*> candidates(Chessboard& cb) {
    std::vector<Move*> out;
    const MoveTable& t = cb.moveTable();
    const bool w = cb.whiteToMove();
    const auto& b = cb.squares();
    // The position number is one more than the length of the move list, so this guard also keeps
    // back() off an empty list.
    if (cb.moveNumber() > 2) {
        const Move* last = cb.moveList().back();
        // A pawn step from row 8 to row 6 is Black's double step. After d7d5 the last move ends on
        // column 5, so white pawns on row 6 are looked for at columns 4 and 6, the lower column
        // first.
        if (w && last->orow == 8 && last->drow == 6 && last->piece == u'P') {
            for (int c : {last->dcol - 1, last->dcol + 1})
                if (b[6][c] == u'p') out.push_back(t.getEnPassant(true, c, last->dcol));
        } else if (!w && last->orow == 3 && last->drow == 5 && last->piece == u'p') {
            for (int c : {last->dcol - 1, last->dcol + 1})
                if (b[5][c] == u'P') out.push_back(t.getEnPassant(false, c, last->dcol));
        }
    }
    // Attack counts of the side not to move, per square; zero means it does not reach that square.
    // They describe the position before any candidate is made.
    const auto opp = w ? cb.blackThreats() : cb.whiteThreats();
    // Row 2 is White's first rank and row 9 Black's. Columns run from 2 for the a-file to 9 for
    // the h-file, so the king starts on column 6.
    const int home = w ? 2 : 9;
    const char16_t king = w ? u'k' : u'K';
    // The f and g squares must be empty, and the king's start, crossing and target squares
    // (columns 6, 7, 8) unattacked. The rook itself is not looked at: the castling right has to
    // vouch for it.
    if ((w ? cb.whiteCastleShort() : cb.blackCastleShort()) && b[home][7] == u'.' && b[home][8] == u'.' &&
        opp[home][6] == 0 && opp[home][7] == 0 && opp[home][8] == 0 && b[home][6] == king)
        out.push_back(t.getCastle(w, true));
    // Three squares must be empty but only columns 6, 5 and 4 unattacked. The king never crosses
    // column 3, so an attack on the b-file square does not forbid long castling.
    if ((w ? cb.whiteCastleLong() : cb.blackCastleLong()) && b[home][3] == u'.' && b[home][4] == u'.' &&
        b[home][5] == u'.' && opp[home][6] == 0 && opp[home][5] == 0 && opp[home][4] == 0 && b[home][6] == king)
        out.push_back(t.getCastle(w, false));
    // Written in White's lower case; for Black the code subtracts 32 to get the upper-case letter.
    // The order queen, rook, knight, bishop is part of the expected output.
    const char16_t promotions[4] = {u'q', u'r', u'n', u'b'};
    for (int row = 2; row <= 9; row++)
        for (int col = 2; col <= 9; col++) {
            const char16_t p = b[row][col];
            if (p == u'.' || enemyOf(w, p)) continue;
            // A border cell is neither empty nor an enemy, so this test also stops jumps and rays
            // at the edge of the board without any bounds check.
            auto free = [&](int r, int c) { return b[r][c] == u'.' || enemyOf(w, b[r][c]); };
            if (p == u'p' || p == u'P') {
                const int ahead = p == u'p' ? row + 1 : row - 1;
                // A white pawn on row 8 or a black one on row 3 has the last rank ahead of it, and
                // each of its moves must then become a promotion.
                const bool last = ahead == (p == u'p' ? 9 : 2);
                // Adds the pawn's move to column c of the row ahead, a push or a capture alike:
                // one move normally, four when it promotes. The captured piece is read from the
                // target square, so a push passes the empty mark.
                auto add = [&](int c) {
                    if (!last) {
                        out.push_back(t.getPawnMove(row, col, ahead, c, p, b[ahead][c], u'.'));
                        return;
                    }
                    for (char16_t pr : promotions)
                        out.push_back(
                            t.getPawnMove(row, col, ahead, c, p, b[ahead][c], p == u'p' ? pr : char16_t(pr - 32)));
                };
                // The double step sits inside the test for the single one because both squares
                // must be empty. A white pawn on row 3 first yields row 4, then row 5; a black one
                // on row 8 yields row 7, then row 6.
                if (b[ahead][col] == u'.') {
                    add(col);
                    const int start = p == u'p' ? 3 : 8, two = p == u'p' ? 5 : 6;
                    if (row == start && b[two][col] == u'.')
                        out.push_back(t.getPawnMove(row, col, two, col, p, u'.', u'.'));
                }
                for (int c : {col - 1, col + 1})
                    if (enemyOf(w, b[ahead][c])) add(c);
            } else if (p == u'n' || p == u'N') {
                for (const auto& j : KNIGHT)
                    if (free(row + j[0], col + j[1]))
                        out.push_back(t.getMove(row, col, row + j[0], col + j[1], p, b[row + j[0]][col + j[1]]));
            } else if (p == u'k' || p == u'K') {
                // Attack counts stop at the first piece on a line, the king included. With an
                // enemy rook on e8 and the white king on e2, e1 counts as unattacked, so stepping
                // back to e1 passes here and is dropped later by legalAmong.
                for (const auto& j : KING)
                    if (free(row + j[0], col + j[1]) && opp[row + j[0]][col + j[1]] == 0)
                        out.push_back(t.getMove(row, col, row + j[0], col + j[1], p, b[row + j[0]][col + j[1]]));
            } else {
                const char16_t kind = w ? char16_t(p - 32) : p;
                // Gives the bishop entries 4 to 7 of RAYS, the rook 0 to 3 and the queen all
                // eight, straight lines first.
                const int first = kind == u'B' ? 4 : 0, end = kind == u'R' ? 4 : 8;
                for (int i = first; i < end; i++)
                    for (int r = row + RAYS[i][0], c = col + RAYS[i][1]; free(r, c); r += RAYS[i][0], c += RAYS[i][1]) {
                        out.push_back(t.getMove(row, col, r, c, p, b[r][c]));
                        // The capture is added before the ray ends, so the first enemy piece is
                        // included and nothing behind it. An own piece or the border ends the loop
                        // through free() without a move.
                        if (b[r][c] != u'.') break;
                    }
            }
        }
    return out;
}

// The legal ones among `moves`, in their order: the mover's king is not
// attacked after the move. `what` names the moves when one is missing from the
// move tables.
std::vector<Move*> legalAmong(Chessboard& cb, const std::vector<Move*>& moves, const char* what) {
    std::vector<Move*> legal;
    for (Move* m : moves) {
        EXPECT_NE(m, nullptr) << "a " << what << " is missing from the move tables";
        // The failed expectation above does not stop the test, so a null entry has to be skipped
        // before doMove would use it.
        if (!m) continue;
        cb.doMove(m);
        // doMove has passed the turn on, so White to move here means Black has just moved and it
        // is Black's king that must not stand on a square White attacks.
        const bool attacked = cb.whiteToMove() ? cb.whiteThreats()[cb.blackKingRow()][cb.blackKingCol()] > 0
                                               : cb.blackThreats()[cb.whiteKingRow()][cb.whiteKingCol()] > 0;
        // Taken back before the verdict is used, so each move is tried from the same position and
        // the board is unchanged on return.
        cb.undoMove();
        if (!attacked) legal.push_back(m);
    }
    return legal;
}

std::vector<Move*> reference(Chessboard& cb) { return legalAmong(cb, candidates(cb), "candidate"); }

// The quiescence search's captures in the generator's order: en passant, then
// by square: pawn captures (on the last rank as queen promotions, with the
// straight queen promotion first), knight and slider captures of a piece worth
// at least the mover or on a square the mover's side holds more often than the
// enemy, king captures of unattacked pieces; the legal ones.
bool worthLess(char16_t taker, char16_t taken) {
    // Both letters are brought to Black's upper case, so one switch serves both colours. The
    // result is true when the taken piece is worth less than the taker.
    const char16_t x = Chessboard::isWhitePiece(taker) ? char16_t(taker - 32) : taker;
    const char16_t y = Chessboard::isWhitePiece(taken) ? char16_t(taken - 32) : taken;
    // Bishop and knight count as equal, so either may take the other. For a rook everything but a
    // rook or queen is worth less, for a queen everything but a queen. Pawns and kings fall to the
    // default.
    switch (x) {
        case u'B':
        case u'N': return y == u'P';
        case u'R': return !(y == u'R' || y == u'Q');
        case u'Q': return y != u'Q';
        default: return false;
    }
}

std::vector<Move*> referenceCaptures(Chessboard& cb) {
    std::vector<Move*> out;
    const MoveTable& t = cb.moveTable();
    const bool w = cb.whiteToMove();
    const auto& b = cb.squares();
    const auto own = w ? cb.whiteThreats() : cb.blackThreats();
    const auto opp = w ? cb.blackThreats() : cb.whiteThreats();
    if (cb.moveNumber() > 2) {
        const Move* last = cb.moveList().back();
        if (w && last->orow == 8 && last->drow == 6 && last->piece == u'P') {
            for (int c : {last->dcol - 1, last->dcol + 1})
                if (b[6][c] == u'p') out.push_back(t.getEnPassant(true, c, last->dcol));
        } else if (!w && last->orow == 3 && last->drow == 5 && last->piece == u'p') {
            for (int c : {last->dcol - 1, last->dcol + 1})
                if (b[5][c] == u'P') out.push_back(t.getEnPassant(false, c, last->dcol));
        }
    }
    for (int row = 2; row <= 9; row++)
        for (int col = 2; col <= 9; col++) {
            const char16_t p = b[row][col];
            if (p == u'.' || enemyOf(w, p)) continue;
            // The capturing piece is itself part of its side's count. A rook taking a pawn
            // defended once has 1 against 1 and is dropped; with a second attacker it has 2
            // against 1 and stays, and an undefended pawn gives 1 against 0.
            auto worth = [&](int r, int c) { return !worthLess(p, b[r][c]) || opp[r][c] < own[r][c]; };
            if (p == u'p' || p == u'P') {
                const int ahead = p == u'p' ? row + 1 : row - 1;
                const char16_t queen = p == u'p' ? u'q' : u'Q';
                if (ahead == (p == u'p' ? 9 : 2)) {
                    // The one move in this list that need not capture: a straight push to the last
                    // rank, always as a queen.
                    if (b[ahead][col] == u'.') out.push_back(t.getPawnMove(row, col, ahead, col, p, u'.', queen));
                    for (int c : {col - 1, col + 1})
                        if (enemyOf(w, b[ahead][c]))
                            out.push_back(t.getPawnMove(row, col, ahead, c, p, b[ahead][c], queen));
                } else {
                    // Pawn captures skip the worth test, since no piece is worth less than a pawn.
                    for (int c : {col - 1, col + 1})
                        if (enemyOf(w, b[ahead][c]))
                            out.push_back(t.getPawnMove(row, col, ahead, c, p, b[ahead][c], u'.'));
                }
            } else if (p == u'n' || p == u'N') {
                for (const auto& j : KNIGHT) {
                    const int r = row + j[0], c = col + j[1];
                    // enemyOf comes first, so worth is never asked about an empty square or a
                    // border cell.
                    if (enemyOf(w, b[r][c]) && worth(r, c)) out.push_back(t.getMove(row, col, r, c, p, b[r][c]));
                }
            } else if (p == u'k' || p == u'K') {
                for (const auto& j : KING) {
                    const int r = row + j[0], c = col + j[1];
                    if (enemyOf(w, b[r][c]) && opp[r][c] == 0) out.push_back(t.getMove(row, col, r, c, p, b[r][c]));
                }
            } else {
                const char16_t kind = w ? char16_t(p - 32) : p;
                const int first = kind == u'B' ? 4 : 0, end = kind == u'R' ? 4 : 8;
                for (int i = first; i < end; i++) {
                    // Walks to the first square that is not empty. The border cells are not marked
                    // empty, which is what ends the walk on an open line.
                    int r = row + RAYS[i][0], c = col + RAYS[i][1];
                    while (b[r][c] == u'.') r += RAYS[i][0], c += RAYS[i][1];
                    if (enemyOf(w, b[r][c]) && worth(r, c)) out.push_back(t.getMove(row, col, r, c, p, b[r][c]));
                }
            }
        }
    return legalAmong(cb, out, "capture");
}

// Gives a readable form of a move list, so a failed comparison prints coordinates instead of
// pointers.
std::string texts(const std::vector<Move*>& moves) {
    std::string s;
    for (const Move* m : moves) {
        s += m->toCoordinates();
        s += ' ';
    }
    return s;
}

// Plays random games from `position`, comparing both generators at every position.
void compareAlongRandomGames(const std::string& position, unsigned seed, int games, int plies) {
    Chessboard cb;
    // Seeded once per call and not per game, so the games differ from each other while a failing
    // run can be repeated exactly.
    std::mt19937 random(seed);
    for (int game = 0; game < games; game++) {
        setPosition(cb, position);
        std::string line = position;
        for (int ply = 0; ply < plies; ply++) {
            const std::vector<Move*> expected = reference(cb);
            Move* row[300];
            const int n = cb.legalMoves(row);
            const std::vector<Move*> got(row, row + n);
            // Texts are compared first for a readable message. The comparison of pointers after it
            // is stricter: it also demands the very objects from the move tables, which equal
            // coordinates do not prove.
            ASSERT_EQ(texts(got), texts(expected)) << "after " << line;
            ASSERT_EQ(got, expected) << "the same moves as other objects, after " << line;
            const std::vector<Move*> expectedCaptures = referenceCaptures(cb);
            const int captures = cb.goodCaptures(row);
            const std::vector<Move*> gotCaptures(row, row + captures);
            ASSERT_EQ(texts(gotCaptures), texts(expectedCaptures)) << "captures after " << line;
            ASSERT_EQ(gotCaptures, expectedCaptures) << "the same captures as other objects, after " << line;
            // goodCaptures has overwritten the row, so the legal moves are generated again before
            // one is picked from it. The equal count also shows that generating captures left the
            // position's moves alone.
            ASSERT_EQ(cb.legalMoves(row), n);
            // Mate or stalemate ends the game; going on would take a remainder by zero below.
            if (n == 0) break;
            Move* m = row[random() % n];
            line += ' ';
            line += m->toCoordinates();
            cb.doMove(m);
        }
    }
}

TEST(GenerationOrder, StepsAlongTheBoardFromTheStart) { compareAlongRandomGames("startpos", 11, 40, 120); }

TEST(GenerationOrder, StepsAlongTheBoardFromMiddlegamesAndEndings) {
    // Castling both ways, en passant, promotions with and without captures,
    // pins and checks along every kind of line.
    compareAlongRandomGames("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 23, 30, 80);
    // Tests en passant pins along a rank: after e2e4, f4xe3 would clear both pawns between the
    // rook on b4 and the king on h4. After c7c5, b5xc6 does the same between the rook on h5 and
    // the king on a5.
    compareAlongRandomGames("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 37, 30, 80);
    // White starts in check from the bishop on b6, and Black's pawn on b2 can promote on b1 or by
    // taking the rook on a1.
    compareAlongRandomGames("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 41, 30, 80);
    compareAlongRandomGames("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 53, 30, 80);
    // Each side has two pawns one step from promotion, and White starts in check from the bishop
    // on c3, so the first moves must answer it.
    compareAlongRandomGames("4k3/1P4P1/8/2Q2q2/8/2b2B2/1p4p1/4K3 w - - 0 1", 67, 30, 60);
}

}  // namespace
