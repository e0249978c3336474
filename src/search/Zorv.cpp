// Zorv: class-wide state of the search. Declared in search/Zorv.h.

#include "search/Zorv.h"

Chessboard* Zorv::cb = nullptr;
