// zorv-tool: developer commands beside the engine.

#include <cstring>
#include <iostream>

#include "Commands.h"

namespace {

// Runs the command named by the first argument and returns its result as the exit code. One table
// drives both the lookup in main and the help text, so a new entry appears in both. Names must
// match exactly, and the first match wins.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args&);
};

const Command COMMANDS[] = {
    {"perft", "perft \"<position>\" <depth>", perftCommand},
    {"tables", "tables <dir>", tablesCommand},
    {"bench", "bench [depth] [--lines N]", benchCommand},
    {"threads-bench", "threads-bench [--threads N] (--movetime MS | --depth D) [--hash N]", threadsBenchCommand},
    {"search", "search \"<position>\" [--depth D] [--movetime MS]", searchCommand},
    {"eval", "eval \"<position>\" [--bench <calls>]", evalCommand},
    {"book", "book <out.bin> <games.pgn>...", bookCommand},
};

int usage() {
    std::cerr << "usage: zorv-tool <command> [arguments]\n"
                 "positions are a FEN or \"startpos [moves <m1> <m2> ...]\"\ncommands:\n";
    for (const Command& c : COMMANDS) std::cerr << "  " << c.usage << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Command& c : COMMANDS)
        if (std::strcmp(argv[1], c.name) == 0) {
            try {
                // Drops the program and command names, so "perft startpos 5" passes two arguments.
                // With argc 2 both pointers are equal and the list is empty.
                return c.run(Args(argv + 2, argv + argc));
            } catch (const std::exception& e) {
                std::cerr << "zorv-tool " << c.name << ": " << e.what() << std::endl;
                // A standard exception ends with 1, keeping it distinct from the 2 of a usage
                // error.
                return 1;
            }
        }
    std::cerr << "zorv-tool: unknown command " << argv[1] << std::endl;
    return usage();
}
