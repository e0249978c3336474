// Zorv: the principal variation and the thinking lines. Declared in search/Zorv.h.

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "search/Zorv.h"

#include <algorithm>

#include "core/Piece.h"
#include "search/MateDistance.h"

namespace {

// The mate search behind a mate score's distance: its deepest try and its nodes.
constexpr int MATE_SEARCH_MOVES = 6;
constexpr int64_t MATE_SEARCH_NODES = 200000;

// Whether making m on cb can be taken back exactly: besides the piece on its
// origin and the captured letter on its target (isLegalMove), a castling move
// needs its right, its rook and an empty path, and an en-passant capture the
// pawn beside its origin. A stored move of another position (a key collision)
// must not be made otherwise.
bool fits(const Chessboard& cb, const Move* m) {
    if (!cb.isLegalMove(m)) return false;
    if (m->castle) {
        const bool white = m->piece == WHITE_KING, kingside = m->dcol != 4;
        const int row = white ? 2 : 9;
        const char16_t rook = white ? WHITE_ROOK : BLACK_ROOK;
        if (m->orow != row || m->ocol != 6 || m->drow != row) return false;
        const bool right = white ? (kingside ? cb.whiteCastleShort() : cb.whiteCastleLong())
                                 : (kingside ? cb.blackCastleShort() : cb.blackCastleLong());
        if (!right) return false;
        if (kingside) return isEmpty(cb.at(row, 7)) && isEmpty(cb.at(row, 8)) && cb.at(row, 9) == rook;
        return isEmpty(cb.at(row, 3)) && isEmpty(cb.at(row, 4)) && isEmpty(cb.at(row, 5)) && cb.at(row, 2) == rook;
    }
    if (m->enpassant) return isEmpty(cb.at(m->drow, m->dcol)) && cb.at(m->orow, m->dcol) == m->capture;
    return true;
}

}  // namespace

std::vector<Move*> Zorv::bestline() {
    if (bookmove) return {};
    std::vector<Move*> pv(comdepth > 0 ? comdepth : 0, nullptr);
    int k = 0;
    while (k < comdepth) {
        Move* m;
        if (shared) {
            // A copy under the lock, and this board's own object of its move.
            HashValue copy;
            const HashValue* e = copyOfEntry(copy);
            if (!e || !e->move) break;
            const std::vector<Move*> legal = cb->legalMoves();
            m = sameMove(e->move, legal.data(), static_cast<int>(legal.size()));
        } else {
            const HashValue* e = htable64->find(cb->getHashKey());
            m = e ? e->move : nullptr;
        }
        if (!m || !fits(*cb, m)) break;
        pv[k] = m;
        cb->doMove(m);
        k++;
    }
    for (int i = 0; i < k; i++) cb->undoMove();
    return pv;
}

int Zorv::displayScore(float v) const {
    int s;
    if (v > -100.0f && v < 100.0f)
        s = static_cast<int>(v * 100.0f);
    else
        s = v > 0.0f ? ThinkingRecord::MATE_SCORE : -ThinkingRecord::MATE_SCORE;
    if (conf && conf->valuesAbsolute && !cb->whiteToMove()) s = -s;
    return s;
}

std::string Zorv::moveText(const Move& m) {
    std::string t = m.toString();
    std::erase(t, ' ');
    return t;
}

int Zorv::hashPermille() const {
    if (htable64->slots() <= 0) return 0;
    return static_cast<int>(std::min<int64_t>(1000, static_cast<int64_t>(htable64->size()) * 1000 / htable64->slots()));
}

ThinkingRecord Zorv::record(ThinkingRecord::Kind kind, int depth, float value) {
    ThinkingRecord r;
    r.kind = kind;
    r.depth = depth;
    r.value = value;
    r.score = displayScore(value);
    r.ms = timer.elapsed();
    r.nodes = searchedNodes();
    r.hashPermille = hashPermille();
    r.seldepth = seldepth;
    if (value == INFINITE_SCORE || value == -INFINITE_SCORE) {
        const int moves = mateDistance(*cb, value > 0, MATE_SEARCH_MOVES, MATE_SEARCH_NODES);
        r.mate = value > 0 ? moves : -moves;
    }
    return r;
}

ThinkingRecord Zorv::iterationRecord(int depth, float value) {
    ThinkingRecord r = record(ThinkingRecord::Kind::Iteration, depth, value);
    for (const Move* m : bestline())
        if (m) r.line.push_back(*m);
    return r;
}

ThinkingRecord Zorv::rootMoveRecord(const Move& m, float value, int number, int count) {
    ThinkingRecord r = record(ThinkingRecord::Kind::RootMove, comdepth, value);
    r.line.push_back(m);
    r.number = number;
    r.count = count;
    return r;
}

void Zorv::report(const ThinkingRecord& r) {
    if (listener)
        listener(r);
    else
        std::cout << lineText(r) << std::endl;
}

void Zorv::reportIteration(int depth, float value) { report(iterationRecord(depth, value)); }

void Zorv::reportLines(int depth) {
    for (size_t k = 0; k < rootLines.size(); k++) {
        ThinkingRecord r = record(ThinkingRecord::Kind::Iteration, depth, rootLines[k].value);
        r.line = rootLines[k].moves;
        r.lineNumber = static_cast<int>(k) + 1;
        report(r);
    }
}

bool Zorv::clockExpired() {
    const int64_t t = timer.elapsed();
    if (progressPeriod > 0 && t >= nextProgress) {
        nextProgress = t + progressPeriod;
        if (postThinking && listener) reportProgress(t);
    }
    return t > maximumTime;
}

void Zorv::reportProgress(int64_t ms) {
    // Mid-tree: the board is not at the root, so nothing here reads it.
    ThinkingRecord r;
    r.kind = ThinkingRecord::Kind::Progress;
    r.depth = comdepth;
    r.ms = ms;
    r.nodes = searchedNodes();
    r.hashPermille = hashPermille();
    r.seldepth = seldepth;
    if (rootMove) r.line.push_back(*rootMove);
    // With several lines a line's search leaves out the lines before it: the
    // count is that of all the root moves the search may play.
    r.count = lines > 1 ? rootChoiceCount : rootMoveCount;
    r.number = std::min(rootMoveNumber, r.count);
    listener(r);
}

void Zorv::reportRootMove(const Move& m, float value, int number, int count) {
    report(rootMoveRecord(m, value, number, count));
}

void Zorv::reportBookMove(const Move& m) {
    ThinkingRecord r = record(ThinkingRecord::Kind::BookMove, 0, 0.0f);
    r.line.push_back(m);
    report(r);
}

std::string Zorv::lineText(const ThinkingRecord& r) {
    switch (r.kind) {
        case ThinkingRecord::Kind::Progress: return "";  // no thinking line of its own
        case ThinkingRecord::Kind::BookMove:
            return "1 1 1 1 " + r.line[0].toString() + " (" + realText(r.line[0].score) + ")";
        case ThinkingRecord::Kind::RootMove:
            return std::to_string(r.depth) + " " + std::to_string(r.score) + " " + std::to_string(r.ms / 10) + " " +
                   std::to_string(r.nodes) + " " + moveText(r.line[0]) + "   (" + std::to_string(r.number) + "/" +
                   std::to_string(r.count) + ")";
        case ThinkingRecord::Kind::Iteration:
        default: {
            std::string line = std::to_string(r.depth) + " " + std::to_string(r.score) + " " +
                               std::to_string(r.ms / 10) + " " + std::to_string(r.nodes) + " ";
            for (const Move& m : r.line) line += moveText(m) + " ";
            return line;
        }
    }
}

std::string Zorv::iterationLine(int depth, float value) { return lineText(iterationRecord(depth, value)); }

std::string Zorv::inSearchLine(const Move& m, float value, int number, int count) {
    return lineText(rootMoveRecord(m, value, number, count));
}

std::string Zorv::bookLine(const Move& m) {
    ThinkingRecord r;
    r.kind = ThinkingRecord::Kind::BookMove;
    r.line.push_back(m);
    return lineText(r);
}

std::string Zorv::realText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0.0f) return sign + "0.0";
    // Shortest digits that read back to v, and the power of ten of the first.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const size_t epos = sci.find('e');
    std::string digits = sci.substr(0, epos);
    std::erase(digits, '.');
    const int exp10 = std::atoi(sci.c_str() + epos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    if (exp10 >= -3 && exp10 < 7) {
        if (exp10 < 0) return sign + "0." + std::string(-exp10 - 1, '0') + digits;
        std::string whole = digits.substr(0, std::min(n, exp10 + 1));
        whole += std::string(std::max(0, exp10 + 1 - n), '0');
        std::string frac = n > exp10 + 1 ? digits.substr(exp10 + 1) : "0";
        return sign + whole + "." + frac;
    }
    return sign + digits.substr(0, 1) + "." + (n > 1 ? digits.substr(1) : "0") + "E" + std::to_string(exp10);
}
