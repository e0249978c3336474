// zorv-tool bench and search. The bench's node count is the search's
// signature: it changes only when the search (or the board or evaluation it
// relies on) behaves differently.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "Commands.h"
#include "TestSupport.h"

namespace {

// Nodes searched by "zorv-tool bench" at its default depth. A change of
// search behaviour changes it; update it together with that change and say
// why in the commit message.
constexpr long long SIGNATURE = 3530580;

// The tool's command line, run in the ready working directory.
std::string tool(const std::string& args) {
    std::string c = "cd '";
    c += runDir();
    c += "' && '";
    c += toolPath();
    c += "' ";
    c += args;
    return c;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The five totals that end the bench's output; returns the nodes searched.
// Positions visited count a horizon node handed to the quiescence search once,
// so they lie between half the nodes searched and all of them.
long long nodesSearched(const std::vector<std::string>& lines) {
    EXPECT_GE(lines.size(), 5u);
    if (lines.size() < 5) return -1;
    const size_t n = lines.size();
    EXPECT_TRUE(std::regex_match(lines[n - 5], std::regex("Total time \\(ms\\): [0-9]+"))) << lines[n - 5];
    EXPECT_TRUE(std::regex_match(lines[n - 3], std::regex("Nodes/second: [0-9]+"))) << lines[n - 3];
    EXPECT_TRUE(std::regex_match(lines[n - 1], std::regex("Positions/second: [0-9]+"))) << lines[n - 1];
    std::smatch m, p;
    const std::regex nodes("Nodes searched: ([0-9]+)");
    EXPECT_TRUE(std::regex_match(lines[n - 4], m, nodes)) << lines[n - 4];
    EXPECT_TRUE(std::regex_match(lines[n - 2], p, std::regex("Positions visited: ([0-9]+)"))) << lines[n - 2];
    if (m.empty()) return -1;
    const long long searched = std::stoll(m[1]);
    if (!p.empty()) {
        const long long visited = std::stoll(p[1]);
        EXPECT_LE(visited, searched);
        EXPECT_GE(2 * visited, searched);
    }
    return searched;
}

TEST(Bench, SameCountWhenRunTwiceInOneProcess) {
    long long counts[2];
    std::vector<std::string> first;
    for (long long& count : counts) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(benchCommand({"4"}), 0);
        const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
        count = nodesSearched(lines);
        if (first.empty())
            first = lines;
        else
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 5),
                      std::vector<std::string>(first.begin(), first.end() - 5));  // per position too
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GE(first.size(), 35u);  // about thirty positions and the five totals
}

TEST(Bench, Signature) {
    std::string out;
    ASSERT_EQ(runCommand(tool("bench"), out), 0);
    EXPECT_EQ(nodesSearched(linesOf(out)), SIGNATURE);
}

TEST(Bench, BadArguments) {
    std::string out;
    for (const char* args : {"bench 1", "bench 21", "bench x", "bench 3 4", "bench --lines", "bench --lines 0",
                             "bench --lines 33", "bench 3 --lines 2 4", "bench --lines x"})
        EXPECT_EQ(runCommand(tool(std::string(args) + " 2>/dev/null"), out), 2) << args;
}

TEST(Bench, OneLineIsThePlainSearchAndMoreLinesSearchMore) {
    std::string plain, one, three;
    ASSERT_EQ(runCommand(tool("bench 4"), plain), 0);
    ASSERT_EQ(runCommand(tool("bench --lines 1 4"), one), 0);
    ASSERT_EQ(runCommand(tool("bench 4 --lines 3"), three), 0);
    const std::vector<std::string> a = linesOf(plain), b = linesOf(one), c = linesOf(three);
    ASSERT_GE(a.size(), 35u);
    ASSERT_EQ(b.size(), a.size());
    ASSERT_EQ(c.size(), a.size());
    // Node for node, position by position (the five totals end with times).
    EXPECT_EQ(std::vector<std::string>(b.begin(), b.end() - 5), std::vector<std::string>(a.begin(), a.end() - 5));
    EXPECT_GT(nodesSearched(c), nodesSearched(a));
}

TEST(SearchTool, ThinksAndNamesTheBestMove) {
    std::string out;
    const std::string scholar = "\"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4\"";
    ASSERT_EQ(runCommand(tool("search " + scholar + " --depth 4"), out), 0);
    std::vector<std::string> lines = linesOf(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "bestmove h5f7");
    EXPECT_EQ(lines.front().substr(0, 2), "2 ");
    EXPECT_NE(out.find(" 99999 "), std::string::npos);

    ASSERT_EQ(runCommand(tool("search \"startpos moves e2e4 e7e5\" --depth 3"), out), 0);
    lines = linesOf(out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 2), "2 ");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 2), "3 ");
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("bestmove [a-h][1-8][a-h][1-8][qrbn]?")));

    ASSERT_EQ(runCommand(tool("search startpos --movetime 50"), out), 0);
    EXPECT_TRUE(std::regex_match(linesOf(out).back(), std::regex("bestmove [a-h][1-8][a-h][1-8]")));
}

TEST(SearchTool, BadArguments) {
    std::string out;
    for (const char* args : {"search", "search startpos --depth 1", "search startpos --depth",
                             "search startpos --movetime -5", "search startpos --nodes 5",
                             "search \"8/8/8/8/8/8/8/8 w - - 0 1\"", "search \"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1\""})
        EXPECT_EQ(runCommand(tool(std::string(args) + " 2>/dev/null"), out), 2) << args;
}

}  // namespace
