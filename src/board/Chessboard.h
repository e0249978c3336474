#pragma once
// The one game position of the engine: squares, side to move, castling rights,
// the history of moves, keys and attack counts, and the material sums. Others
// read them through the inline accessors and change them only through the
// board's operations (moves, set-up, reset), which keep them consistent.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CastleStatus.h"
#include "core/Coordinates.h"
#include "board/MoveTable.h"
#include "core/Move.h"
#include "core/Piece.h"

// A move-table lookup failed and the board cannot go on with the operation
// under way (only incomplete move tables produce this). The command loop turns
// it into its failure exit.
struct BoardError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Chessboard {
public:
    // An attack count: one byte holds any (a side has at most 16 pieces), so
    // that a move copies little.
    using Count = int8_t;
    using Plane = Count[12][12];

    // Initial room of the per-position arrays (attack planes, keys). They grow,
    // outside the search's hot path, whenever a game gets near the end of them.
    static constexpr int MAX_GAME_LENGTH = 400;

    Chessboard();
    // A board with the given move tables instead of new ones: their moves'
    // scratch fields are cleared, so the board behaves as a new one (a tool
    // that sets up many boards in turn loads the tables once).
    explicit Chessboard(std::unique_ptr<MoveTable> tables);
    Chessboard(const Chessboard&) = delete;
    Chessboard& operator=(const Chessboard&) = delete;

    void reset();
    std::string toString() const;
    int64_t getHashKey() const { return hashKey[movenr - 1]; }
    // The game's position number: movenr, plus the positions a set-up left out.
    // In 64 bits, as a FEN may give any int as its full-move number.
    int64_t positionNumber() const { return movenr + 2 * static_cast<int64_t>(movesNotKept); }

    // ---- reading the position ----
    // Every read is inline: the evaluation and the move ordering read squares
    // and attack counts in their inner loops.
    using Squares = Piece[12][12];
    // The rows of an attack plane, read only: threats[row][col].
    using PlaneRows = const Count (*)[12];
    Piece at(int row, int col) const { return board[row][col]; }
    const Squares& squares() const { return board; }
    bool whiteToMove() const { return wturn; }
    int moveNumber() const { return movenr; }  // 1 at the start position, one more per move made
    int whiteKingRow() const { return wkingrow; }
    int whiteKingCol() const { return wkingcol; }
    int blackKingRow() const { return bkingrow; }
    int blackKingCol() const { return bkingcol; }
    bool whiteCastleShort() const { return wcastleshort; }
    bool whiteCastleLong() const { return wcastlelong; }
    bool blackCastleShort() const { return bcastleshort; }
    bool blackCastleLong() const { return bcastlelong; }
    // The material sums: pieceVal over each side's pieces, kings 0.
    float whiteMaterial() const { return wmaterial; }
    float blackMaterial() const { return bmaterial; }
    // The current position's attack counts: how many pieces of a side attack each square.
    PlaneRows whiteThreats() const { return wthreats; }
    PlaneRows blackThreats() const { return bthreats; }
    // The moves made since the start, oldest first, and the last of them (null for none).
    const std::vector<Move*>& moveList() const { return movelist; }
    Move* lastMove() const { return movelist.empty() ? nullptr : movelist.back(); }
    // The castling rights of every position since the start, the current last.
    const std::vector<const CastleStatus*>& castleStatuses() const { return castleStatus; }
    const MoveTable& moveTable() const { return *movetable; }
    // Takes the move tables out of the board, which must not be used again (a
    // tool that sets up many boards in turn hands them on to the next).
    std::unique_ptr<MoveTable> releaseMoveTable() { return std::move(movetable); }

    static bool isWhitePiece(char16_t c) { return isWhite(c); }
    static bool isBlackPiece(char16_t c) { return isBlack(c); }
    // pieceValue (core/Piece.h) as the float the material sums add.
    static float pieceVal(char16_t c) { return static_cast<float>(pieceValue(c)); }

    // ---- move generation ----
    // Legal moves of the side to move into `moves` (null-terminated); returns the count.
    int legalMoves(Move* moves[]);
    std::vector<Move*> legalMoves();
    // Captures worth trying in the quiescence search, and queen promotions.
    int goodCaptures(Move* moves[]);
    // Whether a move obtained elsewhere fits this position (piece, origin, target).
    bool isLegalMove(const Move* m) const;

    // ---- making and unmaking ----
    void doMove(Move* m);
    void undoMove();
    // The null move of the search: the other side to move on the same squares,
    // with the key a recount would give. Only the side and the current key
    // change (no position number, no move list), so moves made on top of it
    // are taken back before undoNullMove puts both back.
    void doNullMove();
    void undoNullMove();

    // ---- attack counts and checks ----
    void findThreats(int mode);
    bool isCheck() const { return wthreats[bkingrow][bkingcol] > 0 || bthreats[wkingrow][wkingcol] > 0; }
    // Whether the move may leave the own king attacked (false: it cannot).
    // Inline: the generators ask it of nearly every move they find.
    bool potentialCheckAfterMove(const Move* m) {
        if (!m) reportMissingMove();
        if (isCheck()) return true;
        const int kr = wturn ? wkingrow : bkingrow, kc = wturn ? wkingcol : bkingcol;
        const Count(*opp)[12] = wturn ? bthreats : wthreats;
        if (!m->enpassant && opp[m->orow][m->ocol] == 0) return false;
        auto onKingLine = [&](int row, int col) {
            return col == kc || row == kr || row - col == kr - kc || row + col == kr + kc;
        };
        // En passant also empties the captured pawn's square (origin row, destination
        // column), which can open a diagonal or file onto the king on its own.
        return onKingLine(m->orow, m->ocol) || (m->enpassant && onKingLine(m->orow, m->dcol));
    }
    bool checkAfterMove(Move* m);
    // For a side in check: whether the move leaves its king attacked; when it
    // does not, the move's check flag is set to whether it attacks the other
    // king. Read from the occupancy sets; checkAfterMoveMade finds the same by
    // making the move and taking it back.
    bool checkAfterMoveOld(Move* m);
    bool checkAfterMoveMade(Move* m);
    int checkMate();
    bool potentialCheckmate(int row, int col);

    // ---- draws ----
    bool isDrawByRepetition() const { return repetitions() >= 2; }
    bool isTwoFoldRepetition() const { return repetitions() >= 1; }
    bool isDrawByFiftyMoves() const;
    bool isDrawByInsufMat() const;
    // The knights and bishops of each side when neither side has a pawn, a
    // rook or a queen (onlyMinorPieces is false otherwise), and the colour of
    // each side's last bishop's square in the scan order ((row + col) % 2, -1
    // without one): what the draw rules of the search and of the game's end
    // count.
    struct MinorPieces {
        int whiteKnights = 0, whiteBishops = 0, blackKnights = 0, blackBishops = 0;
        int whiteBishopColour = -1, blackBishopColour = -1;
    };
    bool onlyMinorPieces(MinorPieces& minors) const;

    // Squares of each side's pieces, lowest square index first.
    uint64_t whitePieces() const { return wpieces; }
    uint64_t blackPieces() const { return bpieces; }
    // Squares of each side's pawns.
    uint64_t whitePawns() const { return wpawns; }
    uint64_t blackPawns() const { return bpawns; }
    // Squares of the pieces of either side that slide along files and ranks
    // (rooks, queens), and along diagonals (bishops, queens).
    uint64_t straightSliders() const { return straight; }
    uint64_t diagonalSliders() const { return diagonal; }

    // Installs an arbitrary position (tools and tests; the engine never does).
    // `squares` lists rank 8 to rank 1, files a to h, as board letters. The
    // position is that of full move `fullmove` (at least 1, any int), position
    // number 2 * (fullmove - 1) + 1 with White to move, + 2 with Black, and 3
    // at least. It gets a made-up history: `lastMove` (may be null) as the move
    // that led to it, before it `quietMoves` moves that neither move a pawn nor
    // capture, and pawn moves before those. Only the position itself and later
    // ones are real; do not take back beyond it.
    //
    // Of a history longer than SET_UP_FULL_MOVES full moves only the positions
    // of that many are stored: movenr stays at most 104, movesNotKept counts the
    // rest, and positionNumber() is the full number. The stored part holds all
    // that the rules read: the last move (en passant), more than 101 moves with
    // the last 100 (the fifty-move rule), zero keys that never repeat, a movenr
    // above the opening's thresholds. So any move number costs the room of a
    // new game.
    static constexpr int SET_UP_FULL_MOVES = 52;
    void setUp(const char16_t squares[64], bool whiteToMove, bool wShort, bool wLong, bool bShort, bool bLong,
               int fullmove, Move* lastMove, int quietMoves);

    // Makes room in the per-position arrays for `positions` position numbers.
    void reserve(int positions);
    int capacity() const { return oldwthreats.size(); }

private:
    friend struct ChessboardInternals;  // tests

    // What undoMove puts back as it was, besides the squares and the attack
    // planes: the occupancy sets (at the end), the king squares, the castling
    // rights and the material. doMove keeps it for the position it leaves.
    struct Restorable {
        uint64_t wpieces, bpieces, wpawns, bpawns, straight, diagonal;
        int wkingrow, wkingcol, bkingrow, bkingcol;
        float wmaterial, bmaterial;
        bool wcastleshort, wcastlelong, bcastleshort, bcastlelong;
    };

    char16_t board[12][12];
    bool wturn;
    int movenr = 0;  // 1 at the start position, one more per move made
    // Full moves of a set-up position's made-up history that are counted but
    // not stored (see setUp); zero for a game from the start.
    int movesNotKept = 0;
    int wkingrow, wkingcol, bkingrow, bkingcol;
    bool wcastleshort, wcastlelong, bcastleshort, bcastlelong;
    float wmaterial, bmaterial;  // see whiteMaterial()
    // Attack counts of the current position: always the planes oldwthreats[movenr]
    // and oldbthreats[movenr], never copies.
    Count (*wthreats)[12];
    Count (*bthreats)[12];
    // One plane per position number, in fixed blocks so that a plane never moves
    // when the history grows.
    class PlaneHistory {
    public:
        Plane& operator[](int n) { return blocks[n >> BLOCK_BITS][n & (BLOCK - 1)]; }
        int size() const { return static_cast<int>(blocks.size()) * BLOCK; }
        void grow();  // one more block of zeroed planes
    private:
        static constexpr int BLOCK_BITS = 8, BLOCK = 1 << BLOCK_BITS;
        std::vector<std::unique_ptr<Plane[]>> blocks;
    };
    PlaneHistory oldwthreats, oldbthreats;
    std::vector<int64_t> hashKey;          // hashKey[movenr - 1] is the current key
    std::vector<Restorable> restorableOf;  // of position movenr while a later one is current
    // Per position number: the key index of the oldest position that may be the
    // same one, the position after the last capture or pawn move (0 when none
    // was made). Positions before such a move never come back.
    std::vector<int> firstRepeatable;
    bool hash;                                      // false only inside the slow legality test
    std::vector<Move*> movelist;                    // moves made since the start, oldest first
    std::vector<const CastleStatus*> castleStatus;  // one snapshot per position
    std::vector<CastleStatus> cStats;               // the sixteen shared snapshots
    int movecount;                                  // moves the generator under way has found
    std::unique_ptr<MoveTable> movetable;

    void addMove(Move* moves[], Move* m) {
        if (potentialCheckAfterMove(m) && checkAfterMove(m)) return;
        moves[movecount++] = m;
    }
    // addMove out of line, for legalMoves' few moves that need the test.
    [[gnu::noinline]] void addTestedMove(Move* moves[], Move* m) { addMove(moves, m); }
    static bool lesserValue(char16_t a, char16_t b);
    // The side to move's pinned pieces (for a side that is not in check).
    uint64_t pinnedPieces() const;

    // The side to move's pieces (bit = square index) that have no move for
    // certain: sliders and the king with only their own pieces next to them,
    // pawns that can neither step nor take (`takers`: those that take).
    uint64_t boxedIn(uint64_t own, uint64_t takers) const;
    // Generation shared by the three generators; `Emit` decides what a found move becomes.
    template <class Emit>
    void generateEnPassant(Emit&& emit);
    template <class Emit>
    void generateAll(Emit&& emit);
    // generateAll's steps: castling, one pawn's moves (`takes`: whether it
    // attacks an enemy piece), one slider's moves.
    template <class Emit>
    void generateCastling(Emit&& emit);
    template <bool WHITE, class Emit>
    void generatePawnMoves(int row, int col, bool safe, bool takes, Emit&& emit);
    template <class Emit>
    void generateSliderMoves(int sq, char16_t p, uint64_t own, uint64_t enemy, bool safe, Emit&& emit);
    // goodCaptures' step for one pawn.
    template <bool WHITE>
    void goodPawnCaptures(Move* moves[], int row, int col);

    // A generator met a move missing from the move tables: the moves made and
    // the board on standard output, then BoardError.
    [[noreturn, gnu::cold]] void reportMissingMove() const;
    bool checkAfterCastling(Move* m);  // checkAfterMove's test for a castling move
    void tryMove(const Move* m);
    void unTryMove(const Move* m);
    void changeSquares(const Move* m);
    // The letters of the squares a move changed, as before it; the occupancy
    // sets are put back apart (restore), not square by square.
    void restoreSquares(const Move* m, bool whiteMoved);
    void addThreats2(int row, int col, Count threats[][12], int drow, int dcol);
    // Incremental attack counts (flat indexes row * 12 + col).
    void changeSquaresAndThreats(const Move* m);
    void relocate(int from, int to, char16_t piece, char16_t placed, char16_t taken);
    void shiftAttacks(int at, char16_t piece, int sign);
    void shiftRaysThrough(int at, int sign);
    void putAt(int at, char16_t c);
    void addPieceThreats(int row, int col, char16_t c);
    void layOutStartPosition();
    void computeMaterial();
    // The material sums after making a move (taking back restores them).
    void updateMaterial(const Move* m);
    int repetitions() const;
    // Whether a move of `piece` taking `taken` may cost a castling right: a
    // king or rook moves, or a rook is taken.
    static bool touchesCastling(char16_t piece, char16_t taken) {
        const char16_t p = blackOf(piece);
        return p == BLACK_KING || p == BLACK_ROOK || taken == WHITE_ROOK || taken == BLACK_ROOK;
    }
    // doMove's step for the castling rights the move takes away.
    void takeCastlingRights(const Move* m, const CastleStatus* s);

    // Squares change through put() only, so the occupancy sets stay exact.
    void put(int row, int col, char16_t c) { place(row * 12 + col, squareIndex(row, col), c); }
    // put() by the square's flat index (row * 12 + col) and square index.
    void place(int at, int sq, char16_t c) {
        (&board[0][0])[at] = c;
        const uint64_t bit = uint64_t{1} << sq;
        wpieces &= ~bit;
        bpieces &= ~bit;
        wpawns &= ~bit;
        bpawns &= ~bit;
        if (isWhitePiece(c))
            wpieces |= bit;
        else if (isBlackPiece(c))
            bpieces |= bit;
        if (c == WHITE_PAWN)
            wpawns |= bit;
        else if (c == BLACK_PAWN)
            bpawns |= bit;
        straight &= ~bit;
        diagonal &= ~bit;
        const bool queen = c == WHITE_QUEEN || c == BLACK_QUEEN;
        if (queen || c == WHITE_ROOK || c == BLACK_ROOK) straight |= bit;
        if (queen || c == WHITE_BISHOP || c == BLACK_BISHOP) diagonal |= bit;
    }
    void computeOccupancy();

    Restorable restorable() const {
        return {wpieces,  bpieces,  wpawns,    bpawns,    straight,     diagonal,    wkingrow,     wkingcol,
                bkingrow, bkingcol, wmaterial, bmaterial, wcastleshort, wcastlelong, bcastleshort, bcastlelong};
    }
    void restore(const Restorable& r) {
        wpieces = r.wpieces, bpieces = r.bpieces, wpawns = r.wpawns, bpawns = r.bpawns;
        straight = r.straight, diagonal = r.diagonal;
        wkingrow = r.wkingrow, wkingcol = r.wkingcol, bkingrow = r.bkingrow, bkingcol = r.bkingcol;
        wmaterial = r.wmaterial, bmaterial = r.bmaterial;
        wcastleshort = r.wcastleshort, wcastlelong = r.wcastlelong;
        bcastleshort = r.bcastleshort, bcastlelong = r.bcastlelong;
    }

    // Squares (bit = square index) holding White and Black pieces. Visiting the
    // set bits from the lowest is the board's row-by-row scan order.
    uint64_t wpieces = 0, bpieces = 0;
    uint64_t wpawns = 0, bpawns = 0;  // the pawns among them
    // Rooks and queens, and bishops and queens, of both sides.
    uint64_t straight = 0, diagonal = 0;
};
