// The evaluation's square tables, the weight setter and the integer piece values.

#include "eval/Evaluation.h"

#include "core/Piece.h"

// Rows 2 (rank 1) to 9 (rank 8), columns 2 (file a) to 9 (file h).
const int Evaluation::kingsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0}, {0, 0, -1, 1, 1, 1, 1, 1, 1, -1, 0, 0},
    {0, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 0},     {0, 0, 0, 2, 3, 4, 4, 3, 2, 0, 0, 0},
    {0, 0, 0, 2, 3, 4, 4, 3, 2, 0, 0, 0},     {0, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, -1, 1, 1, 1, 1, 1, 1, -1, 0, 0},   {0, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The files are not mirror images: b3 ([4][3]) holds -1 and g3 ([4][8]) holds 1, so the column
// must be used as it stands. The ranks differ too, which is why Black's row has to be turned: a
// Black knight on h8, row 9, reads row 11 - 9 = 2 and gets -5, where row 9 itself would give -1.
const int Evaluation::knightsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -5, -4, -3, -3, -3, -3, -4, -5, 0, 0}, {0, 0, -4, -2, 0, 0, 0, 0, -2, -4, 0, 0},
    {0, 0, -4, -1, 2, 2, 2, 2, 1, -4, 0, 0},      {0, 0, -3, 2, 3, 4, 4, 4, 2, -2, 0, 0},
    {0, 0, -3, 2, 3, 4, 4, 3, 2, 0, 0, 0},        {0, 0, -3, 1, 2, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, -4, 1, 1, 1, 1, 1, 1, -1, 0, 0},       {0, 0, -5, -1, 0, 0, 0, 0, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The highest entries, 4, are on b2 and g2, while the home squares c1 and f1 hold -3, so a White
// bishop going from c1 to b2 gains 7 table points. A Black bishop on b7, row 8, reaches the same 4
// through row 11 - 8 = 3.
const int Evaluation::bishopsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, -1, -3, -2, -2, -3, -1, 1, 0, 0}, {0, 0, -1, 4, 1, 1, 1, 1, 4, -1, 0, 0},
    {0, 0, -2, 1, 1, 1, 1, 2, 1, -2, 0, 0},     {0, 0, -1, 1, 2, 2, 2, 1, 1, 1, 0, 0},
    {0, 0, -2, 2, 2, 2, 2, 2, 2, -2, 0, 0},     {0, 0, -2, 1, 2, 1, 1, 2, 0, -2, 0, 0},
    {0, 0, -1, 1, 0, 0, 0, 0, 2, -1, 0, 0},     {0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

bool Evaluation::setWeights(const float* weights, int count) {
    // A short array would leave the weight set half old, half new: refuse it.
    if (weights == nullptr || count < WEIGHT_COUNT) return false;
    // The position in this list is the weight's index, so it must keep the order numbered in the
    // header. An entry too few would leave a null pointer at the end for the loop below to write
    // through. TURN, ALL_PAWNS and BLOCKED_PASSED_PAWN are absent and keep their values.
    float* const target[WEIGHT_COUNT] = {
        &CASTLE,
        &THREATDIFF,
        &CENTRECONTROL,
        &EXCHANGE,
        &ENDGAME,
        &GUARDED_PIECE,
        &PAWNPUSH,
        &PASSED_PAWN,
        &UG_PASSED_PAWN,
        &ISOLATED_PAWN,
        &BACKWARD_PAWN,
        &DOUBLE_PAWN,
        &TRIPLE_PAWN,
        &PAWN_STORM,
        &CONNECTED_ROOKS,
        &ROOK_OFILE,
        &ROOK_BEHIND_PP,
        &RANK7,
        &KNIGHTSC,
        &BISHOPSC,
        &BAD_BISHOP,
        &BISHOP_PAIR,
        &KINGSC,
        &KING_OFILE,
        &KING_IN_CENTRE_UC,
        &KING_IN_CENTRE_CD,
        &KINGS_SHIELD,
        &KING_OFILES,
        &KINGS_MOBILITY,
    };
    for (int k = 0; k < WEIGHT_COUNT; k++) *target[k] = weights[k];
    return true;
}

int Evaluation::pieceVal(char16_t piece) { return pieceValue(piece); }
