#pragma once
// Where the test programs find the build (the companion tool, the ready
// working directory), shell commands, and whether they run in CI. Needs no
// layer of the engine.

#include <string>

// Runs a shell command, returns its exit status and its standard output.
int runCommand(const std::string& command, std::string& output);

// Path of the companion tool and of the ready working directory of the build.
std::string toolPath();
std::string runDir();

// Whether the suite runs in CI (.ci/run sets ZORV_CI=1). CI installs every
// program the tests use, so there a missing one fails its test.
bool inCi();

// Skips the calling test for a missing program, or fails it in CI.
#define ZORV_SKIP_WITHOUT(what)                                              \
    do {                                                                     \
        if (inCi()) FAIL() << (what) << " (required in CI: ZORV_CI is set)"; \
        GTEST_SKIP() << (what);                                              \
    } while (0)
