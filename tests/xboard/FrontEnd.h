#pragma once
// A front end of a test's own: an Engine made from the run directory's
// settings file, with a small transposition table and no book (nothing here
// searches deeply or asks the book), and the xboard front end over it. Every
// test gets new objects, so no test sees another's board, clock or flags.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "core/Settings.h"
#include "engine/Engine.h"
#include "engine/EngineAccess.h"
#include "xboard/WBZorv.h"

inline Settings frontEndSettings() {
    Settings s(runDir() + "/settings.ini");
    s.hashsize = 1000;
    s.useBook = false;
    return s;
}

class FrontEnd : public ::testing::Test {
protected:
    Engine engine{frontEndSettings()};
    WBZorv wb{engine};
    // The engine's board and settings, set up by the test behind the front end's back.
    Chessboard& board() { return EngineAccess::board(engine); }
    Settings& settings() { return EngineAccess::settings(engine); }
};
