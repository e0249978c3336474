// The state stress test: seeded random command sequences of both protocols
// through the real engine at 1, 2 and 4 threads, one protocol per process
// and many processes per run, every line checked as it comes (see
// XboardStress.cpp and UciStress.cpp). ZORV_STRESS_SEED sets the seed,
// ZORV_STRESS_STEPS the commands of each protocol and thread count; a
// failure names both, the process and its recent lines in and out, and
// ZORV_STRESS_PROCESS=<n> runs process n of the seed alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "StressSupport.h"
#include "UciStress.h"
#include "XboardStress.h"

namespace {

using namespace stress;

struct Case {
    bool uci;
    int threads;
};

std::string label(const Case& c) {
    return std::string(c.uci ? "Uci" : "Xboard") + std::to_string(c.threads) + "Threads";
}
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return label(info.param); }

class StateStress : public ::testing::TestWithParam<Case> {};

// A seed of its own for every protocol, thread count and process.
uint64_t processSeed(uint64_t seed, const Case& c, int process) {
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(c.threads) * 1000003ull +
                 (c.uci ? 7919ull : 0ull) + static_cast<uint64_t>(process) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    return x;
}

TEST_P(StateStress, EveryLineFollowsTheGame) {
    const Case c = GetParam();
    const uint64_t seed = static_cast<uint64_t>(envNumber("ZORV_STRESS_SEED", 20));
    const int steps = static_cast<int>(envNumber("ZORV_STRESS_STEPS", 500));
    const std::string rerun = "ZORV_STRESS_SEED=" + std::to_string(seed) +
                              " ZORV_STRESS_STEPS=" + std::to_string(steps) +
                              " build/tests/test_stress --gtest_filter='*" + label(c) + "*'";
    std::cout << "seed " << seed << ", " << steps << " commands; again with: " << rerun << std::endl;
    std::mt19937_64 lengths(seed + static_cast<uint64_t>(c.threads));
    std::vector<std::string> failures;
    int sent = 0, processes = 0, drops = 0, late = 0;
    std::string lateExample;
    // ZORV_STRESS_PROCESS runs that process of the seed alone.
    const int only = static_cast<int>(envNumber("ZORV_STRESS_PROCESS", -1));
    int planned = 0;
    while (planned < steps) {
        const int process = processes++;
        const int length = std::min(steps - planned, 40 + static_cast<int>(lengths() % 120));
        planned += length;
        if (only >= 0 && process != only) continue;
        const std::string name = std::string(c.uci ? "uci" : "xboard") + " at " + std::to_string(c.threads) +
                                 " threads, process " + std::to_string(process) + " of seed " + std::to_string(seed);
        const auto play = [&](auto& s) {
            try {
                s.run(length);
            } catch (const Fault& f) {
                failures.push_back(s.report(f.what()));
            }
            sent += s.commands;
        };
        if (c.uci) {
            UciStress s(name, c.threads, processSeed(seed, c, process));
            play(s);
        } else {
            XboardStress s(name, c.threads, processSeed(seed, c, process));
            play(s);
            drops += s.drops;
            late += s.lateDrops;
            if (lateExample.empty()) lateExample = s.lateExample;
        }
    }
    std::cout << processes << " processes, " << sent << " commands, " << failures.size() << " failed";
    if (!c.uci) std::cout << "; " << drops << " searches dropped, " << late << " with a line after the drop";
    std::cout << std::endl;
    for (size_t i = 0; i < failures.size() && i < 4; i++) ADD_FAILURE() << failures[i] << "\n(" << rerun << ")";
    for (size_t i = 4; i < failures.size(); i++)
        ADD_FAILURE() << failures[i].substr(0, failures[i].find('\n')) << " (" << rerun << ")";
    // A line already under way when the engine reads the command that drops
    // its search is no fault, and the test cannot tell it from one written
    // after; a loaded machine makes more of them, but a search that writes
    // after its drop does it nearly every time.
    // Under the sanitizers the engine reads its input so late that most lines
    // are on their way: the rate tells nothing there.
    EXPECT_TRUE(sanitized() || late < 5 || late * 2 < drops)
        << late << " of " << drops << " dropped searches wrote a thinking line after the command that dropped them ("
        << rerun << "); the first:\n"
        << lateExample;
}

INSTANTIATE_TEST_SUITE_P(AllThreadCounts, StateStress,
                         ::testing::Values(Case{false, 1}, Case{false, 2}, Case{false, 4}, Case{true, 1}, Case{true, 2},
                                           Case{true, 4}),
                         caseName);

}  // namespace
