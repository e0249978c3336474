// Chessboard: construction, reset, text form, material, set-up.

#include "board/Chessboard.h"

#include <algorithm>
#include <cstring>

#include "board/Zobrist.h"
#include "core/Piece.h"

void Chessboard::PlaneHistory::grow() {
    blocks.push_back(std::make_unique<Plane[]>(BLOCK));  // value-initialised: zero
}

// The move tables (their error lines appear here).
Chessboard::Chessboard() : Chessboard(std::make_unique<MoveTable>()) {}

Chessboard::Chessboard(std::unique_ptr<MoveTable> tables) : movetable(std::move(tables)) {
    movetable->clearScratch();
    // The sixteen castling snapshots.
    cStats.reserve(16);
    for (int i = 0; i < 16; i++) cStats.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1, (i >> 3) & 1);
    // Kings on e1 and e8; the board keeps the keys of its positions.
    wkingrow = 2;
    wkingcol = 6;
    bkingrow = 9;
    bkingcol = 6;
    hash = true;
    // Room for a game of usual length, and the attack counts of position 1.
    reserve(MAX_GAME_LENGTH);
    wthreats = oldwthreats[0];
    bthreats = oldbthreats[0];
    // The start position, White to move with every castling right.
    layOutStartPosition();
    movenr = 1;
    wturn = true;
    wcastleshort = wcastlelong = bcastleshort = bcastlelong = true;
    movecount = 0;
    // Its attack counts, key, castling snapshot and material.
    findThreats(0);
    hashKey[0] = Zobrist::hashKey(board, true);
    castleStatus.push_back(&cStats[15]);
    firstRepeatable[movenr] = 0;
    computeMaterial();
}

void Chessboard::reserve(int positions) {
    while (oldwthreats.size() < positions) {
        oldwthreats.grow();
        oldbthreats.grow();
    }
    const int n = oldwthreats.size();
    hashKey.resize(n, 0);
    restorableOf.resize(n);
    firstRepeatable.resize(n, 0);
    movelist.reserve(n);
    castleStatus.reserve(n);
    // The planes did not move, but re-selecting keeps the current ones exact.
    if (movenr >= 1 && movenr < n) {
        wthreats = oldwthreats[movenr];
        bthreats = oldbthreats[movenr];
    }
}

void Chessboard::layOutStartPosition() {
    for (auto& row : board)
        for (auto& c : row) c = BORDER;
    static const char16_t BACK[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                                     WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
    for (int col = FIRST; col <= LAST; col++) {
        board[2][col] = BACK[col - 2];
        board[3][col] = WHITE_PAWN;
        for (int row = 4; row <= 7; row++) board[row][col] = EMPTY;
        board[8][col] = BLACK_PAWN;
        board[9][col] = BACK[col - 2] - 32;
    }
    computeOccupancy();
}

void Chessboard::computeOccupancy() {
    wpieces = bpieces = wpawns = bpawns = straight = diagonal = 0;
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++) put(row, col, board[row][col]);
}

void Chessboard::computeMaterial() {
    wmaterial = 0.0f;
    bmaterial = 0.0f;
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++) {
            const char16_t c = board[row][col];
            if (isWhitePiece(c))
                wmaterial += pieceVal(c);
            else if (isBlackPiece(c))
                bmaterial += pieceVal(c);
        }
}

void Chessboard::reset() {
    layOutStartPosition();
    movenr = 1;
    movesNotKept = 0;
    wkingrow = 2;
    wkingcol = 6;
    bkingrow = 9;
    bkingcol = 6;
    wturn = true;
    wcastleshort = wcastlelong = bcastleshort = bcastlelong = true;
    findThreats(0);
    movelist.clear();
    castleStatus.clear();
    castleStatus.push_back(&cStats[15]);
    firstRepeatable[movenr] = 0;
    computeMaterial();
    // A set-up position may have left zero keys of its made-up history here.
    hashKey[0] = Zobrist::hashKey(board, true);
}

std::string Chessboard::toString() const {
    std::string s;
    for (int row = LAST; row >= FIRST; row--) {
        s += '\n';
        s += std::to_string(row - 1);
        s += ' ';
        for (int col = FIRST; col <= LAST; col++) {
            s += ' ';
            s += static_cast<char>(board[row][col]);
        }
    }
    s += '\n';
    return s;
}

void Chessboard::setUp(const char16_t squares[64], bool whiteToMove, bool wShort, bool wLong, bool bShort, bool bLong,
                       int fullmove, Move* lastMove, int quietMoves) {
    if (fullmove < 1) fullmove = 1;
    movesNotKept = fullmove > SET_UP_FULL_MOVES ? fullmove - SET_UP_FULL_MOVES : 0;
    // The board looks for en passant only from position number 3 on, which a real
    // game always reaches before a capture en passant is possible. A set-up
    // position is therefore numbered 3 at least, so that a double advance played
    // from it can be taken en passant at once.
    const int number = std::max(3, 2 * (fullmove - movesNotKept - 1) + (whiteToMove ? 1 : 2));
    reserve(number + MAX_GAME_LENGTH);
    for (auto& row : board)
        for (auto& c : row) c = BORDER;
    for (int i = 0; i < 64; i++) {
        const int row = LAST - i / 8, col = FIRST + i % 8;
        board[row][col] = squares[i];
        if (squares[i] == WHITE_KING) wkingrow = row, wkingcol = col;
        if (squares[i] == BLACK_KING) bkingrow = row, bkingcol = col;
    }
    computeOccupancy();
    wturn = whiteToMove;
    movenr = number;
    wcastleshort = wShort;
    wcastlelong = wLong;
    bcastleshort = bShort;
    bcastlelong = bLong;
    // The made-up history: pawn moves, then quiet piece moves, then lastMove.
    // Earlier keys are zero so that no earlier position repeats.
    Move* pawnMove = movetable->pawnStep(true, 3, 2);
    Move* quietMove = movetable->quietMoveAt(WHITE_KNIGHT, squareIndex(2, 3), squareIndex(4, 4));
    movelist.clear();
    castleStatus.clear();
    const int made = number - 1;
    for (int i = 0; i < made; i++) {
        const bool last = i == made - 1;
        if (last && lastMove)
            movelist.push_back(lastMove);
        else
            movelist.push_back(i >= made - quietMoves ? quietMove : pawnMove);
    }
    const int rights = (bLong ? 8 : 0) + (bShort ? 4 : 0) + (wLong ? 2 : 0) + (wShort ? 1 : 0);
    for (int i = 0; i < number; i++) castleStatus.push_back(&cStats[rights]);
    for (int i = 0; i < number - 1; i++) hashKey[i] = 0;
    findThreats(0);
    firstRepeatable[number] = 0;
    hashKey[number - 1] = Zobrist::hashKey(board, wturn);
    computeMaterial();
}
