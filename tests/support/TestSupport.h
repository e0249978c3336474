#pragma once
// Helpers shared by the test programs.

#include <memory>
#include <string>

#include "board/Chessboard.h"

// A board set to a FEN or "startpos moves ..."; fails the test on a bad position.
void setPosition(Chessboard& cb, const std::string& position);

// Runs a shell command, returns its exit status and its standard output.
int runCommand(const std::string& command, std::string& output);

// Path of the companion tool and of the ready working directory of the build.
std::string toolPath();
std::string runDir();

// Whether the suite runs in CI (.ci/run sets ZORV_CI=1). CI installs every
// program the tests use, so there a missing one fails its test.
bool inCi();

// Skips the calling test for a missing program, or fails it in CI.
#define ZORV_SKIP_WITHOUT(what)                                               \
    do {                                                                      \
        if (inCi()) FAIL() << (what) << " (required in CI: ZORV_CI is set)"; \
        GTEST_SKIP() << (what);                                               \
    } while (0)
