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
    // ---- end of evaluation -------------------------------------------------

    // ---- search (search/) --------------------------------------------------
    // ---- end of search -----------------------------------------------------
};
