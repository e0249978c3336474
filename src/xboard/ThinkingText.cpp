// WBZorv: the thinking lines of a protocol-2 session, moves in SAN. Declared in xboard/WBZorv.h.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "board/Notation.h"
#include "board/Position.h"
#include "core/Piece.h"
#include "xboard/MateScore.h"
#include "xboard/WBZorv.h"

namespace {

// The FEN of a board's position: squares, side to move, castling rights and
// the en-passant square of a pawn that has just advanced two squares (the
// move counters play no part in SAN).
std::string positionFen(const Chessboard& cb) {
    char16_t squares[64];
    WBZorv::squaresOf(cb, squares);
    std::string fen = WBZorv::placementOf(squares);
    fen += cb.whiteToMove() ? " w " : " b ";
    std::string castling;
    if (cb.whiteCastleShort()) castling += 'K';
    if (cb.whiteCastleLong()) castling += 'Q';
    if (cb.blackCastleShort()) castling += 'k';
    if (cb.blackCastleLong()) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    const Move* last = cb.lastMove();
    const bool pawn = last && kindOf(last->piece) == PieceKind::PAWN;
    fen += ' ';
    if (pawn && (last->drow - last->orow == 2 || last->orow - last->drow == 2)) {
        fen += fileText(last->dcol);
        fen += static_cast<char>('0' + (last->orow + last->drow) / 2 - 1);
    } else {
        fen += '-';
    }
    fen += " 0 1";
    return fen;
}

}  // namespace

void WBZorv::followGame() {
    if (!sanBoard) {
        // Its move tables write the lines the engine's board wrote at the
        // start already: not again on the protocol's output.
        std::ostringstream quiet;
        std::streambuf* const out = std::cout.rdbuf(quiet.rdbuf());
        sanBoard = std::make_unique<Chessboard>();
        std::cout.rdbuf(out);
    }
    std::string why;
    sanBoardInStep = setUpPosition(*sanBoard, positionFen(cb), why);
    std::lock_guard<std::mutex> lock(statsMutex);
    ponderPrefix.clear();
}

int WBZorv::xboardScore(const ThinkingRecord& r) {
    if (r.score != ThinkingRecord::MATE_SCORE && r.score != -ThinkingRecord::MATE_SCORE) return r.score;
    // Told from the root's side to move, then given the line's sign.
    const bool winning = r.value > 0.0f;
    int score;
    if (r.mate != 0)
        score = xboardMateScore(winning, r.mate > 0 ? r.mate : -r.mate);
    else
        // Past the mate search's reach: the line is often cut short, and the
        // iteration's depth is the closer guess.
        score = xboardMateScoreOfLine(winning, std::max(static_cast<int>(r.line.size()), r.depth));
    return (r.score > 0) == (score > 0) ? score : -score;
}

std::string WBZorv::rootMoveText(const Move& m) {
    const std::string san = sanBoardInStep ? sanText(*sanBoard, m) : std::string();
    return san.empty() ? m.toCoordinates() : san;
}

std::string WBZorv::thinkingText(const ThinkingRecord& r) {
    std::string prefix;
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        prefix = ponderPrefix;
    }
    if (r.kind == ThinkingRecord::Kind::BookMove) {
        // Not a search: no depth, score, time or nodes, the variation in brackets.
        const long weight = std::lround(r.line[0].score);
        return "0 0 0 0 (" + (prefix.empty() ? "" : prefix + " ") + rootMoveText(r.line[0]) + " " +
               std::to_string(weight) + ")";
    }
    std::string line = std::to_string(r.depth) + " " + std::to_string(xboardScore(r)) + " " +
                       std::to_string(r.ms / MS_PER_CENTISECOND) + " " + std::to_string(r.nodes);
    if (!prefix.empty()) line += " " + prefix;
    std::vector<const Move*> variation;
    for (const Move& m : r.line) variation.push_back(&m);
    std::vector<std::string> words = sanBoardInStep ? sanVariation(*sanBoard, variation) : std::vector<std::string>();
    // A board out of step (it could not be set up) still gets the moves, in coordinates.
    if (words.empty())
        for (const Move& m : r.line) words.push_back(m.toCoordinates());
    for (const std::string& w : words) {
        line += ' ';
        line += w;
    }
    return line;
}
