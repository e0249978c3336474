// The positions of zorv-tool bench. Declared in BenchPositions.h.

#include "BenchPositions.h"

// Openings, middlegames with tactics, endgames and pawn endings.
const std::vector<std::string>& benchPositions() {
    // The list is a function-local static, so it is built once, on the first call; C++ makes that
    // initialisation thread-safe, and later calls only return it. Order matters, because the
    // per-position counts come out in this order: a new entry in the middle shifts the ones after
    // it. Each entry other than "startpos" carries all six FEN fields. In "8/8/8/4k3/8/8/4PK2/8 w
    // - - 0 50", ranks run from 8 down to 1, which puts the black king on e5 and White's pawn and
    // king on e2 and f2.
    static const std::vector<std::string> positions = {
        "startpos",
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
        "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
        "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQ - 5 6",
        "r1bq1rk1/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 8",
        "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 11",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r2q1rk1/ppp2ppp/2n1bn2/2bpp3/4P3/2PP1NP1/PP1N1PBP/R1BQ1RK1 w - - 0 8",
        "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 6",
        "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2",
        "4r1k1/pp3ppp/8/3q4/8/1P3Q2/P4PPP/4R1K1 w - - 0 25",
        "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 30",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 40",
        "8/5pk1/6p1/7p/7P/6P1/r4PK1/1R6 w - - 0 45",
        "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 60",
        "8/8/8/3k3r/8/8/1Q6/K7 w - - 0 60",
        "8/5k2/3b4/8/8/3K4/2B2P2/8 w - - 0 50",
        "8/8/4k3/8/1p6/1P6/5N2/4K3 w - - 0 50",
        "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 50",
        "8/8/8/4k3/8/8/4PK2/8 w - - 0 50",
        "6k1/8/6K1/6P1/8/8/8/8 w - - 0 60",
        "8/1p6/8/8/8/8/6P1/k6K w - - 0 50",
        "8/pp3k2/8/2PP4/8/8/5KPP/8 w - - 0 40",
        "8/8/1p1k4/1P6/P2K4/8/8/8 b - - 0 50",
    };
    // The reference stays good until static destruction at program exit, so callers can keep it
    // without copying.
    return positions;
}
