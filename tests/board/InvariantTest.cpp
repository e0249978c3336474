// Incremental state against a recomputation from scratch, at every node of
// perft walks: attack counts, keys, material, occupancy and both move-list
// forms; and everything restored after each take-back.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "ChessboardInternals.h"
#include "TestSupport.h"
#include "board/Zobrist.h"

namespace {

using Counts = std::array<std::array<int, 12>, 12>;

// Attack counts computed the plain way, independently of the board's code.
void recount(const Chessboard& cb, Counts& w, Counts& b) {
    // Cleared here, so the caller's tables may hold anything. Border entries stay zero because
    // hits off the board are dropped.
    for (auto& r : w) r.fill(0);
    for (auto& r : b) r.fill(0);
    auto on = [](int r, int c) { return r >= 2 && r <= 9 && c >= 2 && c <= 9; };
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) {
            const char16_t p = cb.at(r, c);
            if (p == u'.') continue;
            // An attack is credited to the attacker's colour, whatever stands on the target.
            // Squares holding the attacker's own pieces count too, which is how a defended piece
            // shows up.
            Counts& t = Chessboard::isWhitePiece(p) ? w : b;
            // Reduces both colours to one upper-case letter. The pawn branch goes back to p, since
            // a pawn's direction depends on its colour.
            const char16_t k = p >= u'a' ? p - 32 : p;
            auto hit = [&](int rr, int cc) {
                if (on(rr, cc)) t[rr][cc]++;
            };
            if (k == u'P') {
                // Pawns count on their two forward diagonals even when nothing stands there to
                // take; the square straight ahead is never counted.
                const int dr = p == u'p' ? 1 : -1;
                hit(r + dr, c - 1);
                hit(r + dr, c + 1);
            } else if (k == u'N') {
                // Of the 16 combinations, the test for unequal sizes keeps the eight knight jumps:
                // (1, 2) passes, (2, 2) does not.
                for (int dr : {-2, -1, 1, 2})
                    for (int dc : {-2, -1, 1, 2})
                        if (std::abs(dr) != std::abs(dc)) hit(r + dr, c + dc);
            } else if (k == u'K') {
                for (int dr = -1; dr <= 1; dr++)
                    for (int dc = -1; dc <= 1; dc++)
                        if (dr || dc) hit(r + dr, c + dc);
            } else {
                for (int dr = -1; dr <= 1; dr++)
                    for (int dc = -1; dc <= 1; dc++) {
                        if (!dr && !dc) continue;
                        const bool straight = !dr || !dc;
                        // On a straight line the bishop is skipped, on a diagonal the rook; the
                        // queen passes both tests.
                        if (straight ? k == u'B' : k == u'R') continue;
                        for (int rr = r + dr, cc = c + dc; on(rr, cc); rr += dr, cc += dc) {
                            // The square is counted before the blocker is looked at, so the first
                            // piece on the line is attacked and those behind it are not. A king
                            // blocks the line like any other piece.
                            t[rr][cc]++;
                            if (cb.at(rr, cc) != u'.') break;
                        }
                    }
            }
        }
}

// A copy of the state that doMove changes and undoMove must bring back. Two snapshots are compared
// with difference(), so a field added here needs a line there and in the constructor.
struct Snapshot {
    char16_t board[12][12];
    bool wturn, rights[4];
    int movenr, kings[4];
    float wm, bm;
    int64_t key;
    // Zeroed at the start because the constructor fills rows and columns 2 to 9 only, while
    // difference() compares the whole arrays.
    Counts w{}, b{};
    // Lengths of the two histories, enough to show an entry left behind or taken off once too
    // often.
    size_t moves, castles;
    // Pointers into the move tables in generation order, so a changed order counts as a difference
    // too.
    std::vector<Move*> legal;

    explicit Snapshot(Chessboard& cb) {
        // Copies all 144 cells, border included, so a stray write outside the playing squares is
        // noticed as well.
        std::memcpy(board, cb.squares(), sizeof board);
        wturn = cb.whiteToMove();
        rights[0] = cb.whiteCastleShort(), rights[1] = cb.whiteCastleLong();
        rights[2] = cb.blackCastleShort(), rights[3] = cb.blackCastleLong();
        movenr = cb.moveNumber();
        kings[0] = cb.whiteKingRow(), kings[1] = cb.whiteKingCol(), kings[2] = cb.blackKingRow(),
        kings[3] = cb.blackKingCol();
        wm = cb.whiteMaterial(), bm = cb.blackMaterial();
        key = cb.getHashKey();
        for (int r = 2; r <= 9; r++)
            for (int c = 2; c <= 9; c++) w[r][c] = cb.whiteThreats()[r][c], b[r][c] = cb.blackThreats()[r][c];
        moves = cb.moveList().size();
        castles = cb.castleStatuses().size();
        legal = cb.legalMoves();
    }
    // The first field that differs, or "" when the snapshots are equal.
    std::string difference(const Snapshot& o) const {
        // The squares come first because most other fields follow from them: a wrong board is then
        // reported as such and not as a wrong key or count.
        if (std::memcmp(board, o.board, sizeof board) != 0) return "squares";
        if (wturn != o.wturn || movenr != o.movenr) return "side to move or position number";
        if (std::memcmp(rights, o.rights, sizeof rights) != 0) return "castling rights";
        if (std::memcmp(kings, o.kings, sizeof kings) != 0) return "king squares";
        // Exact comparison of floats: taking a move back must restore the material to the last
        // bit, not just closely.
        if (wm != o.wm || bm != o.bm) return "material";
        if (key != o.key) return "key";
        if (w != o.w || b != o.b) return "attack counts";
        if (moves != o.moves || castles != o.castles) return "history lengths";
        if (legal != o.legal) return "legal moves";
        return "";
    }
};

// Checks the position against a recomputation; returns false after the first failure.
bool consistent(Chessboard& cb, const std::string& where) {
    Counts w{}, b{};
    recount(cb, w, b);
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++)
            if (cb.whiteThreats()[r][c] != w[r][c] || cb.blackThreats()[r][c] != b[r][c]) {
                ADD_FAILURE() << where << ": attack counts differ on row " << r << " col " << c;
                return false;
            }
    // The full key is computed from the squares and the side to move alone, so the board's running
    // key has to depend on nothing else. Castling rights are compared by Snapshot instead.
    if (cb.getHashKey() != Zobrist::hashKey(cb.squares(), cb.whiteToMove())) {
        ADD_FAILURE() << where << ": incremental key differs from the full key";
        return false;
    }
    // Summed afresh in square order and later compared exactly with the board's running totals, so
    // the piece values must add up without rounding differences.
    float wm = 0, bm = 0;
    int kings = 0;
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) {
            const char16_t p = cb.at(r, c);
            if (Chessboard::isWhitePiece(p)) wm += Chessboard::pieceVal(p);
            if (Chessboard::isBlackPiece(p)) bm += Chessboard::pieceVal(p);
            // Adds one for a king found on the square the board remembers for it. Both kings in
            // place give 2; a stale king square leaves the sum short.
            if (p == u'k') kings += r == cb.whiteKingRow() && c == cb.whiteKingCol();
            if (p == u'K') kings += r == cb.blackKingRow() && c == cb.blackKingCol();
            const uint64_t bit = uint64_t{1} << squareIndex(r, c);
            // Checked for empty squares as well, where neither set may have the bit. A bit left
            // behind by a moved or captured piece is found this way.
            if (((cb.whitePieces() & bit) != 0) != Chessboard::isWhitePiece(p) ||
                ((cb.blackPieces() & bit) != 0) != Chessboard::isBlackPiece(p)) {
                ADD_FAILURE() << where << ": occupancy differs on row " << r << " col " << c;
                return false;
            }
            // The slider sets hold both colours together, and a queen belongs to both of them.
            const bool straight = p == u'r' || p == u'R' || p == u'q' || p == u'Q';
            const bool diagonal = p == u'b' || p == u'B' || p == u'q' || p == u'Q';
            if (((cb.straightSliders() & bit) != 0) != straight || ((cb.diagonalSliders() & bit) != 0) != diagonal) {
                ADD_FAILURE() << where << ": slider sets differ on row " << r << " col " << c;
                return false;
            }
            if (((cb.whitePawns() & bit) != 0) != (p == u'p') || ((cb.blackPawns() & bit) != 0) != (p == u'P')) {
                ADD_FAILURE() << where << ": pawn sets differ on row " << r << " col " << c;
                return false;
            }
        }
    if (wm != cb.whiteMaterial() || bm != cb.blackMaterial() || kings != 2) {
        ADD_FAILURE() << where << ": material or king squares differ";
        return false;
    }
    // Each move adds one entry to either history, but the castling list also has one for the
    // position the game began with. After three moves the number is 4, with 3 moves and 4 castling
    // entries.
    if (cb.moveList().size() != static_cast<size_t>(cb.moveNumber() - 1) ||
        cb.castleStatuses().size() != static_cast<size_t>(cb.moveNumber())) {
        ADD_FAILURE() << where << ": history lengths differ from the position number";
        return false;
    }
    // Both generator forms: the same moves in the same order.
    Move* row[300];
    const int n = cb.legalMoves(row);
    const std::vector<Move*> list = cb.legalMoves();
    // Besides equal content, the array form must end with a null pointer after its n moves, and
    // the separate move counter must give the same n.
    if (std::vector<Move*>(row, row + n) != list || row[n] != nullptr || ChessboardInternals::movecount(cb) != n) {
        ADD_FAILURE() << where << ": the two legalMoves forms differ";
        return false;
    }
    return true;
}

// In check, the legality test read from the occupancy sets agrees with the one
// that makes the move and takes it back, on the verdict and on the check flag
// it leaves (from either value the flag had before).
bool sameCheckTests(Chessboard& cb, const std::vector<Move*>& moves, const std::string& line) {
    for (Move* m : moves) {
        // King moves are left out of the comparison; they are not in movesIgnoringTheKing either.
        if (m->piece == u'k' || m->piece == u'K') continue;
        // The moves are shared objects from the move tables, so a flag changed here would be seen
        // by later users. It is put back on both ways out.
        const bool kept = m->check;
        // Trying both starting values shows up a test that leaves the flag untouched: from a
        // single start, the old value could happen to match.
        for (const bool flag : {false, true}) {
            m->check = flag;
            // The declarations run left to right, so madeFlag is read after the call has set the
            // flag.
            const bool made = cb.checkAfterMoveMade(m), madeFlag = m->check;
            // Reset so that the second test starts from the same value as the first and not from
            // what the first one left.
            m->check = flag;
            const bool read = cb.checkAfterMoveOld(m), readFlag = m->check;
            if (made != read || madeFlag != readFlag) {
                ADD_FAILURE() << line << " " << m->toCoordinates() << ": illegal " << made << "/" << read
                              << ", check flag " << madeFlag << "/" << readFlag;
                m->check = kept;
                return false;
            }
        }
        m->check = kept;
    }
    return true;
}

// The moves of the side to move by the rules of movement alone, legal or not:
// knights, bishops, rooks and queens over empty squares, single pawn steps and
// pawn captures, without promotions; kings left out.
std::vector<Move*> movesIgnoringTheKing(Chessboard& cb) {
    // Supplies the moves that leave the king in check. The legal list never contains one, so with
    // it alone the two tests would be compared on legal moves only.
    std::vector<Move*> moves;
    const MoveTable& t = cb.moveTable();
    auto own = [&](char16_t c) { return cb.whiteToMove() ? Chessboard::isWhitePiece(c) : Chessboard::isBlackPiece(c); };
    auto enemy = [&](char16_t c) {
        return cb.whiteToMove() ? Chessboard::isBlackPiece(c) : Chessboard::isWhitePiece(c);
    };
    for (int r = 2; r <= 9; r++)
        for (int c = 2; c <= 9; c++) {
            const char16_t p = cb.at(r, c);
            if (!own(p) || p == u'k' || p == u'K') continue;
            if (p == u'p' || p == u'P') {
                const int to = p == u'p' ? r + 1 : r - 1;
                if (to == 2 || to == 9) continue;
                if (cb.at(to, c) == u'.') moves.push_back(t.pawnStep(p == u'p', r, c));
                // The column may be 1 or 10 here; the border cell there is no enemy piece, so
                // nothing is added. Captures of a king are left out.
                for (int cc : {c - 1, c + 1})
                    if (enemy(cb.at(to, cc)) && cb.at(to, cc) != u'k' && cb.at(to, cc) != u'K')
                        moves.push_back(t.pawnCapture(r, c, to, cc, p, cb.at(to, cc)));
                continue;
            }
            // Tries every target square and lets the move table decide: a null result means the
            // piece has no such move, whatever stands in between.
            for (int rr = 2; rr <= 9; rr++)
                for (int cc = 2; cc <= 9; cc++) {
                    const char16_t q = cb.at(rr, cc);
                    if (own(q) || q == u'k' || q == u'K') continue;
                    Move* m = t.pieceMove(r, c, rr, cc, p, q);
                    if (!m) continue;
                    // The sign of the distance in each direction: from row 2, column 2 to row 5,
                    // column 5 both are 1, from row 5 to row 2 on one column they are -1 and 0.
                    const int dr = (rr > r) - (rr < r), dc = (cc > c) - (cc < c);
                    const bool slider = p != u'n' && p != u'N';
                    bool open = true;
                    // Looks at the squares strictly between start and target. The steps reach the
                    // target only if it lies on a line from the start, so this must come after the
                    // null check. Knights skip the loop.
                    for (int i = r + dr, j = c + dc; slider && (i != rr || j != cc); i += dr, j += dc)
                        if (cb.at(i, j) != u'.') open = false;
                    if (open) moves.push_back(m);
                }
        }
    return moves;
}

// Checks the node, then makes each legal move, recurses, takes it back and compares with the
// snapshot from before. Returns false at the first failure, which stops the whole walk. At depth 0
// the position itself is still checked.
bool walk(Chessboard& cb, int depth, std::string& line) {
    if (!consistent(cb, line)) return false;
    if (depth == 0) return true;
    const Snapshot before(cb);
    // Both lists are needed: the legal moves should get the verdict legal from either test, and
    // the second list brings in the illegal ones.
    if (cb.isCheck() &&
        (!sameCheckTests(cb, before.legal, line) || !sameCheckTests(cb, movesIgnoringTheKing(cb), line)))
        return false;
    // Loops over the snapshot's own copy of the list, which the deeper calls cannot change.
    for (Move* m : before.legal) {
        const size_t len = line.size();
        line.append(1, ' ').append(m->toCoordinates());
        // A quiet move whose squares the opponent does not reach leaves the
        // opponent's counts alone: the recount that copies them (mode 1 for a
        // White move, 2 for a Black one) must agree with the updated counts.
        const Chessboard::Count(*opp)[12] = cb.whiteToMove() ? cb.blackThreats() : cb.whiteThreats();
        // Must be worked out before doMove, while the counts and the side to move still belong to
        // the old position. Captures are excluded because they remove one of the opponent's
        // pieces, castling because it also moves a rook whose squares are not tested here.
        const int mode = m->capture == u'.' && !m->castle && opp[m->orow][m->ocol] == 0 && opp[m->drow][m->dcol] == 0
                             ? (cb.whiteToMove() ? 1 : 2)
                             : 0;
        cb.doMove(m);
        if (mode != 0) {
            // Taken after the move, so it holds the counts as doMove updated them; the recount
            // then overwrites the board's counts, and a second snapshot shows whether anything
            // changed.
            const Snapshot updated(cb);
            cb.findThreats(mode);
            const std::string diff = Snapshot(cb).difference(updated);
            if (!diff.empty()) {
                ADD_FAILURE() << line << ": recount in mode " << mode << " changed the " << diff;
                return false;
            }
        }
        const bool ok = walk(cb, depth - 1, line);
        // Taken back before the result is looked at, so a failure deeper down still unwinds the
        // board through this level.
        cb.undoMove();
        if (!ok) return false;
        // Compared after the whole subtree and not just after one move, so damage left by any
        // deeper move and take-back also shows here.
        const std::string diff = Snapshot(cb).difference(before);
        if (!diff.empty()) {
            ADD_FAILURE() << line << ": undoMove did not restore the " << diff;
            return false;
        }
        // Cuts this move off again, so the text names just the moves leading to the current node.
        line.resize(len);
    }
    return true;
}

TEST(Invariants, HoldAlongPerftWalks) {
    const std::pair<const char*, int> cases[] = {
        {"startpos", 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
        // en passant right away, and a king in check with pinned pieces
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3},
        {"6k1/8/8/1b6/8/3N4/4R3/r3K2R w K - 0 1", 3},
        {"k7/7q/8/4Pp2/8/8/8/1K6 w - f6 0 2", 4},
    };
    Chessboard cb;
    for (const auto& [position, depth] : cases) {
        setPosition(cb, position);
        std::string line = position;
        EXPECT_TRUE(walk(cb, depth, line)) << position;
    }
}

// The null move: the other side to move with the key a recount gives, the
// invariants along a walk made on top of it, and after undoNullMove the
// board exactly as before.
TEST(Invariants, NullMoveKeepsThemAndIsTakenBackWhole) {
    // In none of these is the side to move in check, which a null move needs: otherwise the other
    // side could take the king.
    const std::pair<const char*, int> cases[] = {
        {"startpos moves e2e4 e7e5 g1f3", 2},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1", 3},
    };
    Chessboard cb;
    for (const auto& [position, depth] : cases) {
        setPosition(cb, position);
        const Snapshot before(cb);
        cb.doNullMove();
        EXPECT_NE(cb.whiteToMove(), before.wturn) << position;
        // The null move does not advance the position number. The walk's check of the history
        // lengths therefore also demands that it adds no entry to the move or castling lists.
        EXPECT_EQ(cb.moveNumber(), before.movenr) << position;
        std::string line = std::string(position) + " (null move)";
        EXPECT_TRUE(walk(cb, depth, line)) << position;
        // Comes after a full walk, so it also shows that moves made on top of the null move do not
        // disturb what its undoing relies on.
        cb.undoNullMove();
        EXPECT_EQ(Snapshot(cb).difference(before), "") << position;
    }
}

// Random games on sparse boards, where positions come back often, with captures
// and pawn moves among them: at every position the board's repetition tests
// agree with a count over the whole history of keys.
TEST(Invariants, RepetitionsAgreeWithTheWholeHistory) {
    const char* starts[] = {
        "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
        "r3k3/1p6/2n5/8/8/5N2/6P1/4K2R w Kq - 0 1",
        "startpos moves g1f3 g8f6 f3g1 f6g8",
    };
    Chessboard cb;
    // A fixed seed shared by all the games: they differ from each other, yet a failure comes back
    // at the same ply in the next run.
    std::mt19937 random(24);
    int repeated = 0;
    for (const char* start : starts)
        for (int game = 0; game < 20; game++) {
            setPosition(cb, start);
            for (int ply = 0; ply < 150; ply++) {
                const std::vector<int64_t>& keys = ChessboardInternals::keys(cb);
                // Index of the current position's key; the first position of the game has index 0.
                const int now = cb.moveNumber() - 1;
                int count = 0;
                // Steps back by two because a position can only return with the same side to move.
                // It goes to the very start without stopping at captures or pawn moves, which
                // makes it a plain standard to measure the board's tests against.
                for (int i = now - 2; i >= 0; i -= 2) count += keys[i] == keys[now];
                // With fewer than eight moves played, both tests are expected to say no, even
                // where a key has come back. The third start shows it: its four knight moves
                // restore the opening position.
                if (cb.moveList().size() <= 7) count = 0;
                // The count leaves out the current position itself, so one earlier match means it
                // stands for the second time and two mean the third, the draw.
                ASSERT_EQ(cb.isTwoFoldRepetition(), count >= 1) << start << " ply " << ply;
                ASSERT_EQ(cb.isDrawByRepetition(), count >= 2) << start << " ply " << ply;
                repeated += count >= 1;
                const std::vector<Move*> moves = cb.legalMoves();
                // No legal move means mate or stalemate; the remainder below would otherwise
                // divide by zero.
                if (moves.empty()) break;
                cb.doMove(moves[random() % moves.size()]);
            }
        }
    // Keeps the test from passing emptily: if the games hardly ever repeated, both tests could
    // always answer no and still agree with the count.
    EXPECT_GT(repeated, 20);  // the walks do repeat positions
}

}  // namespace
