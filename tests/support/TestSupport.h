#pragma once
// Helpers shared by the test programs from the board up: the build's
// environment, and positions set on a board.

#include <memory>
#include <string>

#include "TestEnvironment.h"
#include "board/Chessboard.h"

// A board set to a FEN or "startpos moves ..."; fails the test on a bad position.
void setPosition(Chessboard& cb, const std::string& position);
