// zorv-tool eval: the root view of one position.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "EvalFixture.h"

namespace {

// Runs the built tool's eval command through the shell and checks its exit status and the last
// line it prints. The fixture's own evaluation of the same position, made in this process, is the
// reference for the printed score.
class EvalTool : public EvalFixture {};

std::string lastLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Digits of the mantissa without leading or trailing zeros: "0.10000001" has 8.
int significantDigits(const std::string& text) {
    // Zeros count only between other digits: "0.105" gives 3, "1200" gives 2.
    std::string digits;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

// The shell splits args, so a position with spaces must bring its own single quotes.
int runEval(const std::string& args, std::string& out) {
    return runCommand(toolPath() + " eval " + args + " 2>/dev/null", out);
}

// With Black to move the 0.1 is subtracted and the sign then flipped, so both sides read 0.1.
TEST_F(EvalTool, PrintsTheShortestText) {
    std::string out;
    // Bare kings: 0.1 exactly, either side to move.
    ASSERT_EQ(runEval("'8/8/8/8/8/8/8/K6k w - - 0 1'", out), 0);
    EXPECT_EQ(lastLine(out), "eval 0.1");
    ASSERT_EQ(runEval("'8/8/8/8/8/8/8/K6k b - - 0 1'", out), 0);
    EXPECT_EQ(lastLine(out), "eval 0.1");
}

TEST_F(EvalTool, RootViewMatchesTheEvaluation) {
    // castle 0 and topcaller = side to move; the text reads back to the same float.
    for (const char* p : {"startpos moves e2e4 e7e5 g1f3", "4k3/8/4K3/8/4P3/8/8/8 b - - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR b KQkq - 0 11"}) {
        std::string out;
        ASSERT_EQ(runEval(std::string("'") + p + "'", out), 0) << p;
        const std::string last = lastLine(out);
        // Must stop the test on failure, as substr(5) throws on a line shorter than five
        // characters.
        ASSERT_EQ(last.rfind("eval ", 0), 0u) << last;
        const std::string text = last.substr(5);
        char* end = nullptr;
        const float printed = std::strtof(text.c_str(), &end);
        // strtof stops at the first character it can't use, so reaching the terminator means the
        // whole text was a number.
        EXPECT_EQ(*end, '\0') << text;

        set(p);
        // set() leaves castle and topcaller alone; with Black to move in all three positions,
        // topcaller becomes false.
        ev.castle = 0.0f;
        ev.topcaller = cb.whiteToMove();
        EXPECT_EQ(printed, ev.evaluation()) << p;
        // One significant digit fewer would not read back.
        const int digits = significantDigits(text);
        // A single digit can't be shortened: precision 0 acts as 1 and would read back equal.
        if (digits > 1) {
            std::ostringstream shorter;
            shorter << std::setprecision(digits - 1) << printed;
            EXPECT_NE(std::strtof(shorter.str().c_str(), nullptr), printed) << text << " vs " << shorter.str();
        }
    }
}

TEST_F(EvalTool, BadArguments) {
    std::string out;
    EXPECT_EQ(runEval("", out), 2);
    EXPECT_EQ(runEval("'not a position'", out), 2);
    EXPECT_EQ(runEval("'startpos moves e2e5'", out), 2);
    // Unquoted, so the tool gets three separate arguments after eval.
    EXPECT_EQ(runEval("startpos --bench x", out), 2);
}

}  // namespace
