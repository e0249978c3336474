// WBZorv: game end, resignation and the draw policy. Declared in xboard/WBZorv.h.
//
// The claims follow the rules of chess only; the search's own draw scoring
// (its twofold repetition and wider dead-material rule) is the search's
// business and is not what the engine announces.

#include <cstdlib>

#include "xboard/WBZorv.h"

#include "core/Piece.h"

namespace {

// What makes two positions the same for a repetition: the squares, the side
// to move, the castling rights and whether an en-passant capture is on (a
// double step beside an enemy pawn).
std::u16string positionKey(const Chessboard& cb) {
    std::u16string key;
    for (int row = FIRST; row <= LAST; row++)
        for (int col = FIRST; col <= LAST; col++) key += cb.at(row, col);
    key += cb.whiteToMove() ? u'w' : u'b';
    key += cb.whiteCastleShort() ? u'K' : u'-';
    key += cb.whiteCastleLong() ? u'Q' : u'-';
    key += cb.blackCastleShort() ? u'k' : u'-';
    key += cb.blackCastleLong() ? u'q' : u'-';
    if (!cb.moveList().empty()) {
        const Move* m = cb.moveList().back();
        const bool pawn = kindOf(m->piece) == PieceKind::PAWN;
        if (pawn && std::abs(m->drow - m->orow) == 2) {
            const char16_t enemy = m->piece == WHITE_PAWN ? BLACK_PAWN : WHITE_PAWN;
            if (cb.at(m->drow, m->dcol - 1) == enemy || cb.at(m->drow, m->dcol + 1) == enemy)
                key += static_cast<char16_t>(u'a' + m->dcol - FIRST);
        }
    }
    return key;
}

}  // namespace

int WBZorv::occurrences() {
    // Back through the game's own moves (not before the position it was set
    // up from), counting, then forward again to where the game stands.
    const std::u16string now = positionKey(cb);
    std::vector<Move*> undone;
    int count = 1;
    for (;;) {
        Move* last = cb.lastMove();
        // Before a pawn move or a capture no position can be the same again.
        if (!last || kindOf(last->piece) == PieceKind::PAWN || !isEmpty(last->capture)) break;
        if (!engine.takeBack()) break;
        undone.push_back(last);
        if (positionKey(cb) == now) count++;
    }
    while (!undone.empty()) {
        engine.play(undone.back());
        undone.pop_back();
    }
    return count;
}

bool WBZorv::deadPosition() const {
    Chessboard::MinorPieces m;
    if (!cb.onlyMinorPieces(m)) return false;
    const int white = m.whiteKnights + m.whiteBishops, black = m.blackKnights + m.blackBishops;
    if (white + black <= 1) return true;  // K v K, K+minor v K
    // K+B v K+B, the bishops on squares of one colour.
    return m.whiteBishops == 1 && m.blackBishops == 1 && m.whiteKnights == 0 && m.blackKnights == 0 &&
           m.whiteBishopColour == m.blackBishopColour;
}

bool WBZorv::gameOver() {
    const char* text = gameEndText();
    if (!text) return false;
    writeLine(text);
    return true;
}

const char* WBZorv::gameEndText() {
    // Mate and stalemate by the engine's rules; the draws by the front end's own.
    switch (engine.result()) {
        case Engine::Result::WhiteMates: return "1-0 {White mates}";
        case Engine::Result::BlackMates: return "0-1 {Black mates}";
        case Engine::Result::Stalemate: return "1/2-1/2 {Stalemate}";
        default: break;
    }
    if (occurrences() >= 3) return "1/2-1/2 {Draw by repetition}";
    // In force mode the engine plays neither side and never resigns. Otherwise
    // the loser is the engine's own colour: the side it last searched for, or,
    // before its first search of the game, the side to move now.
    if (resign() && program_turn != NEITHER_SIDE) {
        const bool engineWhite = engineColour != COLOUR_UNKNOWN ? engineColour == COLOUR_WHITE : cb.whiteToMove();
        return engineWhite ? "0-1 {White resigns}" : "1-0 {Black resigns}";
    }
    if (deadPosition()) return "1/2-1/2 {Draw. Insufficient material}";
    if (cb.isDrawByFiftyMoves()) return "1/2-1/2 {Draw. 50-moves rule}";
    return nullptr;
}

void WBZorv::updateEvals(float e) {
    evals[0] = evals[1];
    evals[1] = evals[2];
    evals[2] = e;
}

void WBZorv::clearEvals() { evals[0] = evals[1] = evals[2] = 0.0f; }

bool WBZorv::resign() {
    if (!conf.resign) return false;
    const float limit = -conf.resignVal;
    return evals[0] < limit && evals[1] < limit && evals[2] < limit;
}

bool WBZorv::acceptDraw() { return false; }
