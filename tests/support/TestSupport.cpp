// Positions set on a board for the tests. Declared in TestSupport.h.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include "board/Position.h"

void setPosition(Chessboard& cb, const std::string& position) {
    std::string error;
    ASSERT_TRUE(setUpPosition(cb, position, error)) << position << ": " << error;
}
