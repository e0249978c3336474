// Thinking on the opponent's time through the real engine: "hard" turns it
// on; the expected reply carries the search on to a move, any other move
// ends it and a fresh search answers, and the commands that change the game
// end it with no move written. The engine names the reply it ponders on, and
// each hit and miss, on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "EngineProcess.h"

namespace {

using Lines = std::vector<std::string>;

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The reply of the `n`-th "ponder on" line of standard error (1 first), or
// empty when it does not come within a generous while.
std::string pondered(EngineProcess& e, int n) {
    const std::string tag = "Zorv: ponder on ";
    for (int tries = 0; tries < 2000; tries++) {
        const std::string err = e.errorOutput();
        size_t at = std::string::npos;
        int seen = 0;
        for (size_t p = err.find(tag); p != std::string::npos; p = err.find(tag, p + 1))
            if (++seen == n) at = p;
        if (at != std::string::npos) {
            const size_t from = at + tag.size();
            const size_t end = err.find('\n', from);
            if (end != std::string::npos) return err.substr(from, end - from);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

class Ponder : public ::testing::Test {
protected:
    WorkDir dir;
    std::unique_ptr<EngineProcess> engine;
    GameTracker game;

    EngineProcess& launch() {
        dir.standard();
        engine = std::make_unique<EngineProcess>(dir.path());
        engine->readUntil([](const std::string& l) { return l == STARTUP_LINE; });
        engine->send("xboard");
        engine->sync(2);
        engine->send("hard");
        engine->send("new");
        engine->send("level 40 0:30 0");
        return *engine;
    }

    void sendMove(const std::string& text) {
        ASSERT_TRUE(game.play(text)) << text;
        engine->send("time 1000");
        engine->send("otim 1000");
        engine->send(text);
    }

    // Up to the engine's "move " line, which must be legal; played on the tracked board.
    Lines engineMove() {
        Lines lines = engine->readUntilPrefix("move ");
        if (lines.empty() || !startsWith(lines.back(), "move ")) {
            ADD_FAILURE() << "no move in" << joined(lines);
            return lines;
        }
        const std::string text = lines.back().substr(5);
        EXPECT_TRUE(game.play(text)) << "illegal engine move " << text << " in\n" << game.board().toString();
        return lines;
    }

    // Lines up to the answer of a ping, which must hold no move.
    Lines noMoveUntilPong(int n) {
        engine->send("ping " + std::to_string(n));
        const Lines lines = engine->readUntil([n](const std::string& l) { return l == "pong " + std::to_string(n); });
        for (const std::string& l : lines) EXPECT_FALSE(startsWith(l, "move ")) << joined(lines);
        return lines;
    }

    bool over() {
        Chessboard& cb = game.board();
        return cb.checkMate() != 0 || cb.isDrawByFiftyMoves() || cb.isDrawByInsufMat() || cb.isDrawByRepetition();
    }

    // A legal move of the tracked game other than `avoid`.
    std::string otherMove(const std::string& avoid) {
        for (Move* m : game.board().legalMoves())
            if (m->toCoordinates() != avoid) return m->toCoordinates();
        return "";
    }
};

TEST_F(Ponder, ExpectedReplyCarriesTheSearchOnToAMove) {
    launch();
    sendMove("e2e4");
    engineMove();
    const std::string expected = pondered(*engine, 1);
    ASSERT_FALSE(expected.empty()) << engine->errorOutput();
    // While pondering it writes no move, and a ping is answered at once.
    noMoveUntilPong(1);
    sendMove(expected);
    const Lines lines = engineMove();
    ASSERT_FALSE(lines.empty());
    // The echo of the move, as for any move (after the pondering's thinking lines).
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << joined(lines);
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder hit " + expected), 1) << engine->errorOutput();
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder miss"), 0) << engine->errorOutput();
    // and it ponders again after that move
    EXPECT_FALSE(pondered(*engine, 2).empty()) << engine->errorOutput();
}

TEST_F(Ponder, AnotherMoveStartsAFreshSearch) {
    launch();
    sendMove("d2d4");
    engineMove();
    const std::string expected = pondered(*engine, 1);
    ASSERT_FALSE(expected.empty()) << engine->errorOutput();
    const std::string other = otherMove(expected);
    ASSERT_FALSE(other.empty());
    sendMove(other);
    engineMove();
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder miss " + other), 1) << engine->errorOutput();
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder hit"), 0) << engine->errorOutput();
}

TEST_F(Ponder, ForceEndsItWithNoMoveAndTheBoardAsAfterTheEngineMove) {
    launch();
    sendMove("e2e4");
    engineMove();
    ASSERT_FALSE(pondered(*engine, 1).empty()) << engine->errorOutput();
    engine->send("force");
    noMoveUntilPong(2);
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder stopped"), 1) << engine->errorOutput();
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder miss"), 0) << engine->errorOutput();
    // The position is the one after the engine's move: the tracked game's
    // moves go on from it, and "go" answers with a move legal there.
    sendMove(otherMove(""));
    noMoveUntilPong(3);
    engine->send("go");
    engineMove();
}

TEST_F(Ponder, NewEndsItAndAFreshGameFollows) {
    launch();
    sendMove("g1f3");
    engineMove();
    ASSERT_FALSE(pondered(*engine, 1).empty()) << engine->errorOutput();
    engine->send("new");
    noMoveUntilPong(4);
    game = GameTracker();
    sendMove("c2c4");
    engineMove();
}

TEST_F(Ponder, QuitEndsIt) {
    launch();
    sendMove("e2e4");
    engineMove();
    ASSERT_FALSE(pondered(*engine, 1).empty()) << engine->errorOutput();
    engine->send("quit");
    Lines rest;
    EXPECT_EQ(engine->waitExit(&rest), 0);
    for (const std::string& l : rest) EXPECT_FALSE(startsWith(l, "move ")) << joined(rest);
}

TEST_F(Ponder, EasyTurnsItOff) {
    launch();
    engine->send("easy");
    sendMove("e2e4");
    engineMove();
    noMoveUntilPong(5);
    EXPECT_EQ(countOf(engine->errorOutput(), "Zorv: ponder on"), 0) << engine->errorOutput();
}

TEST_F(Ponder, AGameWithPonderingOnPlaysOnlyLegalMoves) {
    launch();
    std::mt19937 rng(15);
    int hits = 0, misses = 0, ponders = 0;
    sendMove("e2e4");
    for (int move = 0; move < 40; move++) {
        engineMove();
        if (over()) break;
        // Mostly the expected reply, sometimes another move.
        std::string reply;
        const std::string expected = pondered(*engine, ponders + 1);
        if (!expected.empty()) ponders++;
        const std::vector<Move*> legal = game.board().legalMoves();
        if (!expected.empty() && rng() % 3 != 0) {
            reply = expected;
            hits++;
        } else {
            reply = legal[rng() % legal.size()]->toCoordinates();
            if (reply == expected)
                hits++;
            else if (!expected.empty())
                misses++;
        }
        sendMove(reply);
        if (over()) break;
    }
    // The last reply is still being answered (a hit goes on as a real search):
    // its move first, then the engine ponders again and a ping meets no move.
    if (!over()) engineMove();
    noMoveUntilPong(6);
    const std::string err = engine->errorOutput();
    EXPECT_GT(ponders, 10) << err;
    EXPECT_EQ(countOf(err, "Zorv: ponder hit"), hits) << err;
    EXPECT_EQ(countOf(err, "Zorv: ponder miss"), misses) << err;
}

}  // namespace
