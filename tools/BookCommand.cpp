// zorv-tool book: an opening book from PGN games.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "BookBuilder.h"
#include "Commands.h"

namespace {

constexpr int PROGRESS_EVERY = 10000;  // games between progress lines
constexpr int WARNINGS_SHOWN = 20;     // unreadable games reported one by one

}  // namespace

// Feeds the games of all input files through one builder, then writes a single book. A game cut
// short by a bad move does not fail the run, but an input that cannot be opened or read ends it
// with status 1 before anything is written.
int bookCommand(const Args& args) {
    if (args.size() < 2) {
        std::cerr << "usage: zorv-tool book <out.bin> <games.pgn>..." << std::endl;
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string out = args[0];
    // Declared before the builder, which keeps a reference to it and stores pointers to its move
    // objects, so the board must outlive it.
    Chessboard cb;
    BookBuilder builder(cb);
    int unreadable = 0;
    for (size_t f = 1; f < args.size(); f++) {
        std::ifstream in(args[f], std::ios::binary);
        if (!in) {
            std::cerr << "book: cannot read " << args[f] << std::endl;
            return 1;
        }
        PgnReader reader(in);
        PgnGame game;
        while (reader.next(game)) {
            std::string error;
            if (!builder.addGame(game, error)) {
                // The counter goes up for every such game, printed or not: with 25 of them, 20 are
                // reported here and the summary says 5 more.
                if (++unreadable <= WARNINGS_SHOWN)
                    std::cerr << args[f] << ":" << game.line << ": " << error << " (the rest of the game is left out)"
                              << std::endl;
            }
            // The count runs across files and includes games cut short, since addGame counts a
            // game before playing it.
            if (builder.games() % PROGRESS_EVERY == 0)
                std::cerr << "book: " << builder.games() << " games, " << builder.positions() << " positions"
                          << std::endl;
        }
        // The reader returns false both at the end of input and on a failed read; only the
        // stream's bad bit tells them apart.
        if (in.bad()) {
            std::cerr << "book: read error in " << args[f] << std::endl;
            return 1;
        }
    }
    if (unreadable > WARNINGS_SHOWN)
        std::cerr << "book: " << unreadable - WARNINGS_SHOWN << " more games with unreadable moves" << std::endl;

    // Written beside the target and renamed, so that a failed run leaves no half book.
    const std::unique_ptr<Book> book = builder.book();
    const std::string temp = out + ".part";
    std::string error;
    if (!book->write(temp, error)) {
        std::cerr << "book: " << error << std::endl;
        std::remove(temp.c_str());
        return 1;
    }
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, so the temporary
    // file can still be removed.
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::cerr << "book: cannot write " << out << ": " << ec.message() << std::endl;
        std::remove(temp.c_str());
        return 1;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "book: " << builder.games() << " games";
    if (unreadable) std::cout << " (" << unreadable << " cut short)";
    std::cout << ", " << book->positions() << " positions, " << book->moves() << " moves, " << book->table().slots()
              << " buckets; " << out << " written in " << ms << " ms" << std::endl;
    return 0;
}
