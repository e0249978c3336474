// The engine process: the engine under the xboard front end.

#include <csignal>
#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "xboard/WBZorv.h"

int main(int argc, char** argv) {
    // xboard interrupts its engines before the opponent's moves unless they
    // refuse the signal in their feature line; this engine simply ignores it.
    std::signal(SIGINT, SIG_IGN);
    const bool ics = argc > 1 && std::string(argv[1]) == "-ics";
    Engine engine;
    WBZorv xboard(engine, ics);
    WBZorv::exitWith(xboard.commandLoop(std::cin));
}
