// PGN text from outside, as zorv-tool book reads it: the reader splits it into
// games, the builder plays each game's moves on a board and counts them, and
// the book made from them must write and read back whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "BookBuilder.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "FuzzPgn: " << what << std::endl;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Chessboard* cb = new Chessboard();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PgnReader reader(in);
    BookBuilder builder(*cb);
    PgnGame game;
    int games = 0;
    while (reader.next(game)) {
        if (++games > static_cast<int>(size) + 1) fail("more games than the text can hold");
        std::string error;
        if (!builder.addGame(game, error) && error.empty()) fail("a game cut short without a reason");
    }
    if (builder.games() != games) fail("games counted wrongly");
    const std::unique_ptr<Book> book = builder.book();
    if (book->positions() != builder.positions() || book->moves() != builder.moves())
        fail("the book lost positions or moves");
    const std::string bytes = book->toBytes();
    std::string error;
    const std::unique_ptr<Book> back = Book::fromBytes(bytes, error);
    if (!back) fail("the book built cannot be read back: " + error);
    if (back->toBytes() != bytes) fail("the book read back writes other bytes");
    return 0;
}
