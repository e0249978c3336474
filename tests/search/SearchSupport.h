#pragma once
// Set-up for the search tests: every test has a search object of its own with
// the default settings (no settings file, no book, no thinking output) and its
// own tables, and a board of its own that the search works on.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "board/Position.h"
#include "TestSupport.h"
#include "TestZorv.h"

inline Settings defaultSettings() {
    Settings s("/dev/null");  // an empty file: every default, no error line
    s.useBook = false;
    s.postThinking = false;
    return s;
}

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override { start(defaultSettings()); }

    // A new search object with these settings (and new tables), searching cb.
    void start(const Settings& s) {
        zorv = std::make_unique<TestZorv>(s);
        zorv->cb = &cb;
    }

    // Sets the board and makes it the search board, with `currmove` the move
    // that led to the position (null when there is none).
    void position(const std::string& text) {
        setPosition(cb, text);
        zorv->cb = &cb;
        zorv->currmove = cb.lastMove();
    }

    Move* move(const std::string& coordinates) {
        Move* m = findMove(cb, coordinates);
        EXPECT_NE(m, nullptr) << coordinates;
        return m;
    }

    // Plays moves given in coordinates.
    void play(std::initializer_list<const char*> moves) {
        for (const char* t : moves) {
            Move* m = move(t);
            ASSERT_NE(m, nullptr);
            cb.doMove(m);
            zorv->currmove = m;
        }
    }

    // The driver of `z` on the board: no time limit, iterations up to `depth`.
    Move* drive(TestZorv& z, int depth, int myTime = 600000, int oppTime = 600000) {
        z.fixedMoveTime = INT_MAX;
        z.depthLimit = depth;
        z.set(&cb, 20);
        z.setTime(myTime, oppTime, 0, 0, 0);
        return z.getMove(&cb, myTime, oppTime);
    }
    Move* drive(int depth, int myTime = 600000, int oppTime = 600000) { return drive(*zorv, depth, myTime, oppTime); }

    TestZorv& z() { return *zorv; }

    Chessboard cb;
    std::unique_ptr<TestZorv> zorv;
};
