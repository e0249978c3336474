#pragma once
// The subcommands of zorv-tool. Each takes the arguments after its name and
// returns the process exit status (2 for bad arguments, with a one-line
// message on standard error).

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int perftCommand(const Args& args);         // perft "<position>" <depth>
int tablesCommand(const Args& args);        // tables <dir>
int evalCommand(const Args& args);          // eval "<position>" [--bench <calls>]
int benchCommand(const Args& args);         // bench [depth]
int threadsBenchCommand(const Args& args);  // threads-bench [--threads N] (--movetime MS | --depth D) [--hash N]
int searchCommand(const Args& args);        // search "<position>" [--depth D] [--movetime MS]
int bookCommand(const Args& args);          // book <out.bin> <games.pgn>...
