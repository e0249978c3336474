// Positions from outside: a FEN or a move line, then a short walk of the tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Perft.h"
#include "board/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Chessboard* cb = new Chessboard();
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A FEN may describe a position no game reaches (three checks at once, say);
    // the board may refuse to go on in one, but must never misbehave.
    try {
        if (setUpPosition(*cb, text, error)) perft(*cb, 2);
    } catch (const BoardError&) {
    }
    return 0;
}
