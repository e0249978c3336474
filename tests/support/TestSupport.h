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
