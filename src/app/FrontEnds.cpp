// The engine process: the engine under the xboard front end, or under the UCI
// front end when the first line it reads is "uci".
//
// The engine cannot know its protocol before its first line, and xboard
// clients wait for the start-up lines before they write anything; so the
// start-up lines are written as always, and the first line then decides. A
// UCI GUI ignores the lines it does not know, as the protocol asks.

#include "app/FrontEnds.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include "engine/Engine.h"
#include "uci/UciZorv.h"
#include "xboard/WBZorv.h"

namespace {

// Takes nothing.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Standard input line by line, but a first line "uci" ends it: the xboard
// front end then sees the end of its input (its report of that on standard
// error is not an error here and goes nowhere, until restore()), and the UCI
// front end takes the rest of standard input.
class FirstLineSwitch : public std::streambuf {
public:
    bool uci = false;
    void restore() {
        if (savedErr) std::cerr.rdbuf(savedErr);
        savedErr = nullptr;
    }

protected:
    int_type underflow() override {
        if (uci) return traits_type::eof();
        std::string line;
        if (!std::getline(std::cin, line)) return traits_type::eof();
        if (first) {
            first = false;
            std::string word = line;
            while (!word.empty() && (word.back() == '\r' || word.back() == ' ' || word.back() == '\t')) word.pop_back();
            while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.erase(0, 1);
            if (word == "uci") {
                uci = true;
                savedErr = std::cerr.rdbuf(&discard);
                return traits_type::eof();
            }
        }
        current = line + "\n";
        setg(current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type(current[0]);
    }

private:
    bool first = true;
    std::string current;
    Discard discard;
    std::streambuf* savedErr = nullptr;
};

}  // namespace

void runEngine(bool ics) {
    Engine engine;
    FirstLineSwitch input;
    std::istream in(&input);
    int status;
    {
        WBZorv xboard(engine, ics);
        status = xboard.commandLoop(in);
    }
    input.restore();
    if (!input.uci) WBZorv::exitWith(status);
    UciZorv uci(engine);
    status = uci.commandLoop(std::cin);
    // The input thread may sit in a read of standard input, holding its lock:
    // only the output streams are flushed before the process ends.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
