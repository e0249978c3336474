#pragma once
// The static evaluation of a position in pawns: material and weighted terms,
// built in White's view and returned for the side to move. One object holds
// the weights, the pawn summary and the state of the line being searched that
// the evaluation reads (the castling score and the root's side); it reads the
// board it is pointed at and changes nothing on it.

#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "eval/PawnStructure.h"

class Evaluation {
public:
    // Weights, in pawns. The comment gives each weight's index in the array of
    // setWeights; the last three have none.
    float CASTLE = 0.5f, THREATDIFF = 20.0f, CENTRECONTROL = 32.0f, EXCHANGE = 0.3f,
          ENDGAME = 30.0f;  // 0-4
    float GUARDED_PIECE = 0.05f, PAWNPUSH = 0.07f, PASSED_PAWN = 1.0f,
          UG_PASSED_PAWN = 1.0f;  // 5-8
    float ISOLATED_PAWN = 0.4f, BACKWARD_PAWN = 0.3f, DOUBLE_PAWN = 0.5f,
          TRIPLE_PAWN = 1.6f;                                                                                  // 9-12
    float PAWN_STORM = 0.15f, CONNECTED_ROOKS = 0.2f, ROOK_OFILE = 0.2f, ROOK_BEHIND_PP = 0.4f, RANK7 = 0.3f;  // 13-17
    float KNIGHTSC = 0.1f, BISHOPSC = 0.12f, BAD_BISHOP = 0.1f, BISHOP_PAIR = 0.2f,
          KINGSC = 1.0f;                                                          // 18-22
    float KING_OFILE = 0.1f, KING_IN_CENTRE_UC = 0.3f, KING_IN_CENTRE_CD = 0.6f;  // 23-25
    float KINGS_SHIELD = 0.3f, KING_OFILES = 0.6f, KINGS_MOBILITY = 0.55f;        // 26-28
    float TURN = 0.1f, ALL_PAWNS = 0.15f, BLOCKED_PASSED_PAWN = 0.2f;
    static constexpr int WEIGHT_COUNT = 29;  // entries setWeights reads

    // Square tables [row][col] in board coordinates, zero on the border. Read
    // as they are for White; for Black with the row mirrored (11 - row), except
    // kingsCentrality, which is symmetric and also weights the centre control.
    static const int kingsCentrality[12][12];
    static const int knightsCentrality[12][12];
    static const int bishopsCentrality[12][12];

    // Stores weights[k] into the weight of index k for k = 0..28 and ignores
    // the entries after those. An array of fewer than 29 entries is refused
    // whole: nothing changes and the call returns false.
    bool setWeights(const float* weights, int count);
    bool setWeights(const std::vector<float>& weights) {
        return setWeights(weights.data(), static_cast<int>(weights.size()));
    }

    // The board evaluated.
    const Chessboard* cb = nullptr;
    // Castling score of the line being searched, White's view (+0.5 when White
    // castles, -0.5 when Black does, ...), and whether White moved at the root.
    float castle = 0.0f;
    bool topcaller = false;

    // The pawn summary, recomputed by every evaluation.
    PawnStructure ps;

    // The evaluation of cb in pawns, positive for the side to move. It needs
    // current attack counts, recomputes ps and changes nothing else.
    float evaluation();
    int centreControl() const;
    bool connectedRooks(int row, int col, char16_t piece) const;
    static int min(int a, int b) { return a < b ? a : b; }
    static int pieceVal(char16_t piece);  // integer piece values, kings 0
    bool insidePassedPawnsSquare(int row, int col) const;
    int opposition() const;

    // The White-view accumulators of one evaluation, for the tool and the tests:
    // the evaluation fills *evalTrace when it is set (it is null in play).
    struct EvalTrace {
        float W, B;  // material
        int KD;      // distance of the kings' columns
        float e;     // centre term, clamped
        float S3;    // castling and centre
        float S;     // square score after the scan of the 64 squares
        float A;     // attack balance before clamping
        float T5;    // total after the square scan
        float M, F;  // total material, endgame factor
        bool endgame;
        int wbishops, bbishops;
        float T7, T8, T9;     // after bishop pair, all pawns home, pawn files
        float T10;            // after the pawn storm (T9 when it is not applied)
        float T11, T12;       // after the White and the Black king's safety
        float T13, T14, T15;  // after king attacks, centralisation, pawn endings
        float D, G, X, Y;
        float result;  // side to move's view
    };
    EvalTrace* evalTrace = nullptr;

private:
    // The evaluation with its trace (null in play): evaluation() calls it with
    // the constant null or with evalTrace, and both calls are compiled in
    // place, so that play pays nothing for the trace and the trace is what
    // play computes.
    [[gnu::always_inline]] inline float evaluate(EvalTrace* trace);

    // The terms of the evaluation, in the order it adds them; defined and
    // described in Evaluation.cpp, which alone calls them (inline, so that they
    // are compiled into the evaluation rather than called). Each adds to the
    // accumulator it is given (S, the square score, or T, the total) and
    // returns it, and writes its own part of the trace when one is given.
    struct Bishops {  // counted by the square scan, for the pair
        int white = 0, black = 0;
    };
    struct Phase {
        bool endgame;  // material left below ENDGAME
        float F;       // the endgame factor
    };
    inline float castleAndCentre(EvalTrace* trace) const;
    [[gnu::always_inline]] inline int centreBalance() const;  // centreControl, compiled in place
    inline float attackBalance(EvalTrace* trace);
    inline uint64_t scoredPieces() const;
    // The largest term, which the compiler would otherwise keep out of line.
    [[gnu::always_inline]] inline float pieceSquares(float S, Bishops& bishops, EvalTrace* trace) const;
    inline float whiteBishop(float S, int i, int guards) const;
    inline float blackBishop(float S, int i, int m, int guards) const;
    inline float whiteKnight(float S, int i, int guards) const;
    inline float blackKnight(float S, int m, int guards) const;
    inline float whitePawnPush(float S, int row) const;
    inline float blackPawnPush(float S, int row) const;
    inline float whiteRook(float S, int sq, int guards, uint64_t rooks, bool& connected) const;
    inline float blackRook(float S, int sq, int guards, uint64_t rooks, bool& connected) const;
    [[gnu::always_inline]] static inline bool rookPartner(int sq, uint64_t rooks, uint64_t occupied);
    inline Phase phase(float W, float B, EvalTrace* trace) const;
    inline float bishopPair(float T, const Bishops& bishops, float F, EvalTrace* trace) const;
    inline float pawnsAtHome(float T, EvalTrace* trace) const;
    inline float pawnFiles(float T, const Phase& ph, EvalTrace* trace) const;
    inline float whitePawnFile(float T, int f, float F) const;
    inline float blackPawnFile(float T, int f, float F) const;
    inline float whitePassedPawn(float T, int f, const Phase& ph) const;
    inline float blackPassedPawn(float T, int f, const Phase& ph) const;
    inline float pawnStorm(float T, int KD, EvalTrace* trace) const;
    inline float whiteKingSafety(float T, EvalTrace* trace) const;
    inline float blackKingSafety(float T, EvalTrace* trace) const;
    inline float kingAttacks(float T, EvalTrace* trace) const;
    static inline int ringAttacks(const Chessboard::Count (*t)[12], int row, int col);
    inline float kingCentralisation(float T, float W, float B, EvalTrace* trace) const;
    inline float pawnEnding(float T, float W, float B, EvalTrace* trace) const;
    inline bool whiteLonePasserWins(int f) const;
    inline bool blackLonePasserWins(int f) const;
    inline float result(float T, float W, float B, float F, EvalTrace* trace) const;

    // (wt - bt) / THREATDIFF for every difference of two attack counts (one
    // byte each), divided once per value of the divisor (told apart by their
    // bits, so that 0 and -0 differ).
    static constexpr int QUOTIENT_RANGE = 128;
    const float* threatQuotients(float divisor);
    float threatQuotient[2 * QUOTIENT_RANGE] = {};
    bool threatQuotientsFilled = false;
    uint32_t threatQuotientDivisor = 0;
};
