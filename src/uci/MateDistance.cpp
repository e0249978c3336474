// UciZorv: the distance of a mate the search found, by the board's mate
// search. Declared in uci/UciZorv.h.

#include "board/MateSearch.h"
#include "uci/UciZorv.h"

int UciZorv::mateDistance(Chessboard& cb, bool winning, int maxMoves, int64_t budget) {
    return ::mateDistance(cb, winning, maxMoves, budget);
}
