// zorv-tool eval: the static evaluation of one position, as the root of a
// search sees it (no castling score along the line, the side to move at the
// root), with the White-view accumulators step by step above the result.

#include <charconv>
#include <chrono>
#include <iostream>
#include <string>

#include "Commands.h"
#include "board/Position.h"
#include "core/Numbers.h"
#include "eval/Evaluation.h"
#include "eval/PawnStructure.h"
#include "search/Zorv.h"

namespace {

// Shortest decimal text that reads back to the same float.
std::string floatText(float v) {
    char buf[64];
    // to_chars writes no terminating zero, so the string's end must come from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void printBreakdown(const Evaluation::EvalTrace& t) {
    auto line = [](const char* name, float v) { std::cout << name << " " << floatText(v) << "\n"; };
    line("material-white", t.W);
    line("material-black", t.B);
    std::cout << "king-column-distance " << t.KD << "\n";
    line("centre", t.e);
    line("S-castle-centre", t.S3);
    line("S-squares", t.S);
    line("A-attacks", t.A);
    line("T-squares", t.T5);
    line("material-total", t.M);
    std::cout << "endgame " << (t.endgame ? "yes" : "no") << "\n";
    line("endgame-factor", t.F);
    std::cout << "bishops " << t.wbishops << " " << t.bbishops << "\n";
    line("T-bishop-pair", t.T7);
    line("T-all-pawns", t.T8);
    line("T-pawn-files", t.T9);
    line("T-pawn-storm", t.T10);
    line("T-white-king", t.T11);
    line("T-black-king", t.T12);
    line("T-king-attacks", t.T13);
    line("T-king-centre", t.T14);
    line("T-pawn-ending", t.T15);
    line("D", t.D);
    line("G", t.G);
    line("X", t.X);
    line("Y", t.Y);
}

}  // namespace

// Evaluates once with a trace attached and prints the breakdown, then optionally times repeated
// calls, and prints the traced call's result last.
int evalCommand(const Args& args) {
    long bench = 0;
    // One argument or three are accepted; with two, ok stays false and the usage text is shown.
    bool ok = args.size() == 1;
    if (args.size() == 3 && args[1] == "--bench") {
        int n = 0;
        // Zero and negative counts are refused, so a bench above 0 later means timing was
        // requested, and the division by it is defined.
        ok = parseInt(args[2], n) && n > 0;
        bench = n;
    }
    if (!ok) {
        std::cerr << "usage: zorv-tool eval \"<position>\" [--bench <calls>]" << std::endl;
        return 2;
    }
    Chessboard cb;
    std::string error;
    if (!setUpPosition(cb, args[0], error)) {
        std::cerr << "eval: " << error << std::endl;
        return 2;
    }
    Evaluation ev;
    ev.cb = &cb;
    ev.castle = 0.0f;
    // Set from the board after the position is in place, so it reflects the side to move there.
    ev.topcaller = cb.whiteToMove();

    // Value-initialised, so a field the evaluation leaves unwritten prints as zero or "no" rather
    // than garbage.
    Evaluation::EvalTrace trace{};
    ev.evalTrace = &trace;
    const float v = ev.evaluation();
    // Detached before the timing loop, so the timed calls do not include filling the trace.
    ev.evalTrace = nullptr;
    printBreakdown(trace);

    if (bench > 0) {
        // Summing the results and printing the sum keeps the compiler from dropping the calls as
        // unused.
        float sink = 0.0f;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < bench; i++) sink += ev.evaluation();
        const auto stop = std::chrono::steady_clock::now();
        // Held as a double, so the average keeps its fraction: 1500 ns over 1000 calls gives 1.5.
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        std::cout << "bench calls " << bench << " ns/call " << ns / static_cast<double>(bench) << " (sum "
                  << floatText(sink) << ")" << std::endl;
    }
    std::cout << "eval " << floatText(v) << std::endl;
    return 0;
}
