// The engine process.

#include <csignal>
#include <string>

#include "app/FrontEnds.h"

int main(int argc, char** argv) {
    // xboard interrupts its engines before the opponent's moves unless they
    // refuse the signal in their feature line; this engine simply ignores it.
    std::signal(SIGINT, SIG_IGN);
    runEngine(argc > 1 && std::string(argv[1]) == "-ics");
}
