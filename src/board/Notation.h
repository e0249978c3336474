#pragma once
// Move notation on a board: reading a move as user interfaces and people write
// it in coordinates, and writing moves and variations in standard algebraic
// notation (SAN). Both need the position: a promotion is one only on the last
// rank, and SAN names the moving piece, disambiguates among the legal moves and
// marks check and mate.

#include <string>
#include <vector>

#include "board/Chessboard.h"

// The canonical form of a move's text, before the board is asked: "e2e4",
// "e7e8n" (the promotion letter lower case), "O-O" or "O-O-O". Taken: four
// coordinate characters (files a-h, ranks 1-8), then for a promotion its piece
// as q r b n in either case, alone or after '=' (e7e8n, e7e8N, e7e8=N, e7e8=n);
// castling as O-O, O-O-O or with zeros; any of these with one trailing '+' or
// '#'. False, with `reason`, for any other text.
bool canonicalMoveText(const std::string& text, std::string& canonical, std::string& reason);

// The legal move of cb that `text` names in one of the forms above (castling
// also as the king's move, e1g1), or null with `reason`: a text of no move
// form, a promotion without its piece, a piece letter on a move that does not
// promote, castling that is not allowed; empty when the text is a move of the
// right form that is not legal here (no piece of the side to move can go so).
// The board is left as it was.
Move* readMoveText(Chessboard& cb, const std::string& text, std::string& reason);

// The SAN text of `m`, a legal move of cb: Nf3, exd5, O-O, O-O-O, e8=Q+,
// Qxf7#, Nbd2, R1e2, Qh4xe1. The piece is named by its upper-case letter
// (none for a pawn), a capture by x (a pawn's with its origin file), a
// promotion by = and the new piece; a piece move names its origin file when
// another piece of the same kind can also go to the target, its rank when the
// file does not tell them apart, and both when neither does; + marks check and
// # mate. Empty when m is no legal move of cb (matched by identity, or by its
// squares and promotion for a move object of its own, such as a book move).
// The board is left as it was (the move is made and taken back).
std::string sanText(Chessboard& cb, const Move& m);

// The SAN texts of a variation played from cb's position, one word a move:
// each move is made on cb in turn and all are taken back at the end. The
// variation ends at its first null or at a move that is not legal where it
// stands (a line from a table may hold one).
std::vector<std::string> sanVariation(Chessboard& cb, const std::vector<Move*>& moves);
std::vector<std::string> sanVariation(Chessboard& cb, const std::vector<const Move*>& moves);
