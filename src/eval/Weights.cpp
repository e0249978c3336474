// Zorv: evaluation weights, square tables and the evaluation's search state. Declared in search/Zorv.h.

#include "eval/PawnStructure.h"
#include "search/Zorv.h"

float Zorv::CASTLE = 0.5f;
float Zorv::THREATDIFF = 20.0f;
float Zorv::CENTRECONTROL = 32.0f;
float Zorv::EXCHANGE = 0.3f;
float Zorv::ENDGAME = 30.0f;
float Zorv::GUARDED_PIECE = 0.05f;
float Zorv::PAWNPUSH = 0.07f;
float Zorv::PASSED_PAWN = 1.0f;
float Zorv::UG_PASSED_PAWN = 1.0f;
float Zorv::ISOLATED_PAWN = 0.4f;
float Zorv::BACKWARD_PAWN = 0.3f;
float Zorv::DOUBLE_PAWN = 0.5f;
float Zorv::TRIPLE_PAWN = 1.6f;
float Zorv::PAWN_STORM = 0.15f;
float Zorv::CONNECTED_ROOKS = 0.2f;
float Zorv::ROOK_OFILE = 0.2f;
float Zorv::ROOK_BEHIND_PP = 0.4f;
float Zorv::RANK7 = 0.3f;
float Zorv::KNIGHTSC = 0.1f;
float Zorv::BISHOPSC = 0.12f;
float Zorv::BAD_BISHOP = 0.1f;
float Zorv::BISHOP_PAIR = 0.2f;
float Zorv::KINGSC = 1.0f;
float Zorv::KING_OFILE = 0.1f;
float Zorv::KING_IN_CENTRE_UC = 0.3f;
float Zorv::KING_IN_CENTRE_CD = 0.6f;
float Zorv::KINGS_SHIELD = 0.3f;
float Zorv::KING_OFILES = 0.6f;
float Zorv::KINGS_MOBILITY = 0.55f;
float Zorv::TURN = 0.1f;
float Zorv::ALL_PAWNS = 0.15f;
float Zorv::BLOCKED_PASSED_PAWN = 0.2f;

float Zorv::castle = 0.0f;
bool Zorv::topcaller = false;
PawnStructure Zorv::ps;
Zorv::EvalTrace* Zorv::evalTrace = nullptr;

// Rows 2 (rank 1) to 9 (rank 8), columns 2 (file a) to 9 (file h).
const int Zorv::kingsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0},
    {0, 0, -1, 1, 1, 1, 1, 1, 1, -1, 0, 0},
    {0, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, 0, 2, 3, 4, 4, 3, 2, 0, 0, 0},
    {0, 0, 0, 2, 3, 4, 4, 3, 2, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, -1, 1, 1, 1, 1, 1, 1, -1, 0, 0},
    {0, 0, -1, -1, 0, 0, 0, 0, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

const int Zorv::knightsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -5, -4, -3, -3, -3, -3, -4, -5, 0, 0},
    {0, 0, -4, -2, 0, 0, 0, 0, -2, -4, 0, 0},
    {0, 0, -4, -1, 2, 2, 2, 2, 1, -4, 0, 0},
    {0, 0, -3, 2, 3, 4, 4, 4, 2, -2, 0, 0},
    {0, 0, -3, 2, 3, 4, 4, 3, 2, 0, 0, 0},
    {0, 0, -3, 1, 2, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, -4, 1, 1, 1, 1, 1, 1, -1, 0, 0},
    {0, 0, -5, -1, 0, 0, 0, 0, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

const int Zorv::bishopsCentrality[12][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, -1, -3, -2, -2, -3, -1, 1, 0, 0},
    {0, 0, -1, 4, 1, 1, 1, 1, 4, -1, 0, 0},
    {0, 0, -2, 1, 1, 1, 1, 2, 1, -2, 0, 0},
    {0, 0, -1, 1, 2, 2, 2, 1, 1, 1, 0, 0},
    {0, 0, -2, 2, 2, 2, 2, 2, 2, -2, 0, 0},
    {0, 0, -2, 1, 2, 1, 1, 2, 0, -2, 0, 0},
    {0, 0, -1, 1, 0, 0, 0, 0, 2, -1, 0, 0},
    {0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

bool Zorv::setWeights(const float* weights, int count) {
    // A short array would leave the weight set half old, half new: refuse it.
    if (weights == nullptr || count < WEIGHT_COUNT) return false;
    float* const target[WEIGHT_COUNT] = {
        &CASTLE,        &THREATDIFF,      &CENTRECONTROL,     &EXCHANGE,
        &ENDGAME,       &GUARDED_PIECE,   &PAWNPUSH,          &PASSED_PAWN,
        &UG_PASSED_PAWN, &ISOLATED_PAWN,  &BACKWARD_PAWN,     &DOUBLE_PAWN,
        &TRIPLE_PAWN,   &PAWN_STORM,      &CONNECTED_ROOKS,   &ROOK_OFILE,
        &ROOK_BEHIND_PP, &RANK7,          &KNIGHTSC,          &BISHOPSC,
        &BAD_BISHOP,    &BISHOP_PAIR,     &KINGSC,            &KING_OFILE,
        &KING_IN_CENTRE_UC, &KING_IN_CENTRE_CD, &KINGS_SHIELD, &KING_OFILES,
        &KINGS_MOBILITY,
    };
    for (int k = 0; k < WEIGHT_COUNT; k++) *target[k] = weights[k];
    return true;
}

int Zorv::pieceVal(char16_t piece) {
    const char16_t c = (piece >= u'a' && piece <= u'z') ? static_cast<char16_t>(piece - 32) : piece;
    switch (c) {
        case u'B': return 3;
        case u'N': return 3;
        case u'P': return 1;
        case u'Q': return 9;
        case u'R': return 5;
        default: return 0;
    }
}
