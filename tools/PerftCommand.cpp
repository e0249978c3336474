// zorv-tool perft and tables.

#include <iostream>

#include "Commands.h"
#include "Perft.h"
#include "board/Position.h"
#include "core/Numbers.h"

// Implements two command handlers that share no state and return the process exit code. One splits
// a perft count by root move, the other has the move tables written to a directory. Bad arguments
// or a rejected position give 2, a failed table write 1.
int perftCommand(const Args& args) {
    int depth = 0;
    if (args.size() != 2 || !parseInt(args[1], depth) || depth < 1 || depth > 20) {
        std::cerr << "usage: zorv-tool perft \"<position>\" <depth 1..20>" << std::endl;
        return 2;
    }
    Chessboard cb;
    std::string error;
    if (!setUpPosition(cb, args[0], error)) {
        std::cerr << "perft: " << error << std::endl;
        return 2;
    }
    uint64_t total = 0;
    for (Move* m : cb.legalMoves()) {
        cb.doMove(m);
        // The root move uses up one ply, so depth 5 asks for 4 here.
        const uint64_t n = perft(cb, depth - 1);
        cb.undoMove();
        std::cout << m->toCoordinates() << ": " << n << "\n";
        total += n;
    }
    std::cout << "\nNodes searched: " << total << std::endl;
    return 0;
}

int tablesCommand(const Args& args) {
    if (args.size() != 1) {
        std::cerr << "usage: zorv-tool tables <dir>" << std::endl;
        return 2;
    }
    return MoveTable::writeTables(args[0]) ? 0 : 1;
}
