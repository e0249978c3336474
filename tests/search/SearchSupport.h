#pragma once
// Set-up for the search tests: a fresh search object with the default
// settings (no settings file, no book, no thinking output), its class-wide
// state reset, and a board of the test's own.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "board/Position.h"
#include "TestSupport.h"
#include "search/Zorv.h"

inline Settings defaultSettings() {
    Settings s("/dev/null");  // an empty file: every default, no error line
    s.useBook = false;
    s.postThinking = false;
    return s;
}

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override { start(defaultSettings()); }

    void start(const Settings& s) {
        zorv = std::make_unique<Zorv>(s);
        Zorv::resetState();
        Zorv::cb = &cb;
    }

    // Sets the board and makes it the search board, with `currmove` the move
    // that led to the position (null when there is none).
    void position(const std::string& text) {
        setPosition(cb, text);
        Zorv::cb = &cb;
        Zorv::currmove = cb.movelist.empty() ? nullptr : cb.movelist.back();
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
            Zorv::currmove = m;
        }
    }

    // The driver on the board: no time limit, iterations up to `depth`.
    Move* drive(int depth, int myTime = 600000, int oppTime = 600000) {
        Zorv::fixedMoveTime = INT_MAX;
        Zorv::depthLimit = depth;
        Zorv::set(&cb, 20);
        Zorv::setTime(myTime, oppTime, 0, 0, 0);
        return Zorv::getMove(&cb, myTime, oppTime);
    }

    Chessboard cb;
    std::unique_ptr<Zorv> zorv;
};
