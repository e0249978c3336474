#pragma once
// Zorv: the search object. Its state is class-wide: there is one search per
// process, and the object itself holds nothing. The operations live in
// search/ (driver, alpha-beta, quiescence, ordering, thinking output),
// eval/ (evaluation) and keys/ (opening book).

#include "board/Chessboard.h"
#include "frontend/Settings.h"

class Zorv {
public:
    // The search board: the front end's own board, handed over by set().
    static Chessboard* cb;

    // ---- evaluation (eval/) ------------------------------------------------
    // Weights of the evaluation, in pawns (eval/Weights.cpp). The comment gives
    // each weight's index in the array of setWeights; the last three have none.
    static float CASTLE, THREATDIFF, CENTRECONTROL, EXCHANGE, ENDGAME;           // 0-4
    static float GUARDED_PIECE, PAWNPUSH, PASSED_PAWN, UG_PASSED_PAWN;           // 5-8
    static float ISOLATED_PAWN, BACKWARD_PAWN, DOUBLE_PAWN, TRIPLE_PAWN;         // 9-12
    static float PAWN_STORM, CONNECTED_ROOKS, ROOK_OFILE, ROOK_BEHIND_PP, RANK7; // 13-17
    static float KNIGHTSC, BISHOPSC, BAD_BISHOP, BISHOP_PAIR, KINGSC;            // 18-22
    static float KING_OFILE, KING_IN_CENTRE_UC, KING_IN_CENTRE_CD;               // 23-25
    static float KINGS_SHIELD, KING_OFILES, KINGS_MOBILITY;                      // 26-28
    static float TURN, ALL_PAWNS, BLOCKED_PASSED_PAWN;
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
    static bool setWeights(const float* weights, int count);
    static bool setWeights(const std::vector<float>& weights) {
        return setWeights(weights.data(), static_cast<int>(weights.size()));
    }

    // Castling score of the line being searched, White's view (+0.5 when White
    // castles, -0.5 when Black does, ...), and whether White moved at the root.
    static float castle;
    static bool topcaller;

    // The pawn summary, recomputed by every evaluation (eval/PawnStructure.h).
    static class PawnStructure ps;

    // The static evaluation of cb in pawns, positive for the side to move. It
    // needs current attack counts, recomputes ps and changes nothing else.
    static float evaluation();
    static int centreControl();
    static bool connectedRooks(int row, int col, char16_t piece);
    static int min(int a, int b) { return a < b ? a : b; }
    static int pieceVal(char16_t piece);  // integer piece values, kings 0
    static bool insidePassedPawnsSquare(int row, int col);
    static int opposition();

    // The White-view accumulators of one evaluation, for the tool and the tests:
    // the evaluation fills *evalTrace when it is set (it is null in play).
    struct EvalTrace {
        float W, B;        // material
        int KD;            // distance of the kings' columns
        float e;           // centre term, clamped
        float S3;          // castling and centre
        float S;           // square score after the scan of the 64 squares
        float A;           // attack balance before clamping
        float T5;          // total after the square scan
        float M, F;        // total material, endgame factor
        bool endgame;
        int wbishops, bbishops;
        float T7, T8, T9;  // after bishop pair, all pawns home, pawn files
        float T10;         // after the pawn storm (T9 when it is not applied)
        float T11, T12;    // after the White and the Black king's safety
        float T13, T14, T15;  // after king attacks, centralisation, pawn endings
        float D, G, X, Y;
        float result;      // side to move's view
    };
    static EvalTrace* evalTrace;
    // ---- end of evaluation -------------------------------------------------

    // ---- search (search/) --------------------------------------------------
    // ---- end of search -----------------------------------------------------
};
