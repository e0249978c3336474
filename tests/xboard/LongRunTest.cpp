// The engine process over long stretches: a game of a thousand single moves,
// searches on a clock of a hundredth of a second, and (run by scripts/long-run)
// two hundred games in a row with the resident memory measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "board/Position.h"
#include "TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

bool irreversible(const Move* m) { return m->piece == u'p' || m->piece == u'P' || m->capture != u'.'; }

// Whether the game goes on after `m`: neither side is mated or stalemated and
// no draw rule applies. With `fresh`, the position must also be new.
bool goesOn(Chessboard& cb, Move* m, bool fresh) {
    cb.doMove(m);
    const bool on = cb.checkMate() == 0 && !cb.isDrawByRepetition() && !cb.isDrawByInsufMat() &&
                    !cb.isDrawByFiftyMoves() && (!fresh || !cb.isTwoFoldRepetition());
    cb.undoMove();
    return on;
}

// A filler player for long games: it never repeats a position, keeps the
// material on the board by avoiding captures, and moves a pawn (or, failing
// that, captures) before the fifty-move rule can end the game. Null when
// every legal move would end the game.
Move* fillerMove(Chessboard& cb, std::mt19937& rng) {
    const std::vector<Move*> legal = cb.legalMoves();
    int quiet = 0;  // single moves since the last pawn move or capture
    for (size_t i = cb.moveList().size(); i-- > 0 && !irreversible(cb.moveList()[i]);) quiet++;
    std::vector<Move*> pawnMoves, captures, others, any;
    for (Move* m : legal) {
        if (!goesOn(cb, m, false)) continue;
        any.push_back(m);
        if (!goesOn(cb, m, true)) continue;
        if (m->capture != u'.')
            captures.push_back(m);
        else if (m->piece == u'p' || m->piece == u'P')
            pawnMoves.push_back(m);
        else
            others.push_back(m);
    }
    const std::vector<Move*>* pick[4] = {&others, &pawnMoves, &captures, &any};
    if (quiet >= 60) std::swap(pick[0], pick[1]);  // time to reset the count
    for (const std::vector<Move*>* from : pick)
        if (!from->empty()) return (*from)[rng() % from->size()];
    return nullptr;
}

// Plays a move of ours, in coordinates (castling as the king's move, as the
// engine reads it), on the tracked game.
bool playOurs(GameTracker& game, const std::string& text) {
    Move* m = findMove(game.board(), text);
    if (!m) return false;
    game.board().doMove(m);
    return true;
}

// Reads up to the engine's "move " line, checks the move on the tracked game
// and plays it there. Returns the move's text, empty when none came.
std::string engineMove(EngineProcess& e, GameTracker& game, Lines* lines = nullptr) {
    const Lines got = e.readUntilPrefix("move ");
    if (lines) *lines = got;
    if (got.empty() || !startsWith(got.back(), "move ")) return "";
    const std::string text = got.back().substr(5);
    EXPECT_TRUE(game.play(text)) << "illegal engine move " << text << " at position " << game.board().moveNumber()
                                 << "\n"
                                 << game.board().toString();
    return text;
}

// A working directory like the build's run directory: the move tables, the
// default settings and, when the build made one, the opening book.
void runLike(WorkDir& dir) {
    namespace fs = std::filesystem;
    dir.copyTables();
    for (const char* name : {"settings.ini", "book106.bin"})
        if (fs::exists(fs::path(runDir()) / name))
            fs::copy_file(fs::path(runDir()) / name, fs::path(dir.path()) / name);
}

// Resident memory of a process in kB (VmRSS), or -1.
long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(LongRun, ThousandSingleMovesInForceModeThenALegalAnswer) {
    Chessboard cb;
    std::mt19937 rng(20240611);
    Lines sent;
    while (sent.size() < 1000) {
        Move* m = fillerMove(cb, rng);
        ASSERT_NE(m, nullptr) << "the filler is stuck at position " << cb.moveNumber();
        sent.push_back(m->toCoordinates());
        cb.doMove(m);
    }

    WorkDir dir;
    dir.standard();
    EngineProcess e(dir.path());
    e.readUntil([](const std::string& l) { return l == STARTUP_LINE; });
    e.send("new");
    e.send("force");
    GameTracker game;
    for (const std::string& text : sent) {
        ASSERT_TRUE(playOurs(game, text));
        e.send(text);
    }
    // Each move is echoed and made; nothing else is written (no result line:
    // the filler never lets a draw rule end the game).
    EXPECT_EQ(e.sync(), sent);
    ASSERT_EQ(game.board().moveNumber(), 1001);

    // A search at position 1001, on a clock of five seconds, and one more
    // after a reply: both answer a legal move.
    e.send("time 500");
    e.send("otim 500");
    e.send("go");
    ASSERT_FALSE(engineMove(e, game).empty());
    Move* reply = fillerMove(game.board(), rng);
    ASSERT_NE(reply, nullptr);
    const std::string text = reply->toCoordinates();
    ASSERT_TRUE(playOurs(game, text));
    e.send("force");
    e.send(text);
    e.send("go");
    ASSERT_FALSE(engineMove(e, game).empty());
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
}

bool gameEnded(Chessboard& cb) {
    return cb.checkMate() != 0 || cb.isDrawByRepetition() || cb.isDrawByInsufMat() || cb.isDrawByFiftyMoves();
}

// A random move of the tracked game after which it goes on, or null.
Move* randomMove(Chessboard& cb, std::mt19937& rng) {
    std::vector<Move*> fine;
    for (Move* m : cb.legalMoves())
        if (goesOn(cb, m, false)) fine.push_back(m);
    return fine.empty() ? nullptr : fine[rng() % fine.size()];
}

// Both ways the engine comes to move, on a clock of ten milliseconds: after
// the opponent's move (cap: a tenth) and on "go" (cap: a quarter). Every
// answer is a legal move. The times from the request to the "move " line are
// written out, not judged: the machine may be busy.
TEST(ShortClock, EverySearchOnAHundredthOfASecondAnswersALegalMove) {
    WorkDir dir;
    dir.standard();
    EngineProcess e(dir.path());
    e.readUntil([](const std::string& l) { return l == STARTUP_LINE; });
    std::mt19937 rng(7);
    std::vector<double> afterMove, afterGo;
    // Games are played until both ways have answered often enough: how long a
    // random game lasts depends on the engine's answers, which depend on the
    // machine's speed.
    for (int g = 0; g < 30 && (afterMove.size() <= 50 || afterGo.size() <= 10); g++) {
        GameTracker game;
        Chessboard& cb = game.board();
        e.send("new");
        // In odd games the engine opens with White on "go"; in all games every
        // fifth answer is asked for with "go" after a move made in force mode.
        bool engineToMove = g % 2 == 1;
        for (int answers = 0; answers < 40 && !gameEnded(cb); answers++) {
            bool viaGo = engineToMove;
            if (!engineToMove) {
                Move* m = randomMove(cb, rng);
                if (!m) break;
                const std::string text = m->toCoordinates();
                ASSERT_TRUE(playOurs(game, text));
                viaGo = answers % 5 == 4;
                if (viaGo) {
                    e.send("force");
                    e.send(text);
                    ASSERT_EQ(e.sync(), Lines{text});
                } else {
                    e.send("time 1");
                    e.send("otim 1");
                    (void)e.sync();
                    const Clock::time_point start = Clock::now();
                    e.send(text);
                    ASSERT_FALSE(engineMove(e, game).empty()) << "no answer to " << text;
                    afterMove.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
            }
            if (viaGo) {
                e.send("time 1");
                e.send("otim 1");
                (void)e.sync();
                const Clock::time_point start = Clock::now();
                e.send("go");
                ASSERT_FALSE(engineMove(e, game).empty()) << "no answer to go";
                afterGo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            engineToMove = false;
        }
        e.send("result 1/2-1/2 {test over}");
    }
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
    EXPECT_GT(afterMove.size(), 50u);
    EXPECT_GT(afterGo.size(), 10u);
    auto report = [](const char* what, std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        std::cout << "[ timing   ] " << what << ": " << v.size() << " answers, median " << v[v.size() / 2]
                  << " ms, 90th " << v[v.size() * 9 / 10] << " ms, max " << v.back() << " ms" << std::endl;
    };
    report("after the opponent's move (cap 1 ms, poll 5 ms)", afterMove);
    report("on go (cap 2 ms, poll 5 ms)", afterGo);
}

// Two hundred games in one process, each begun with "new" and ended with a
// "result" line, against a player of random legal moves, on a clock of two
// seconds a move. Every engine move is legal; the resident memory after the
// last game is that after the tenth (by then the tables and the allocator's
// pools have reached their working size) within noise. Slow: run by
// scripts/long-run, which passes the number of games in ZORV_LONG_GAMES.
TEST(LongRun, DISABLED_TwoHundredGamesInOneProcessKeepTheirMemory) {
    int games = 200;
    if (const char* n = std::getenv("ZORV_LONG_GAMES")) games = std::max(10, std::atoi(n));
    WorkDir dir;
    runLike(dir);
    EngineProcess e(dir.path());
    e.readUntil([](const std::string& l) { return l == STARTUP_LINE; });
    (void)e.sync();
    std::vector<std::pair<int, long>> rss = {{0, residentKb(e.pid())}};
    ASSERT_GT(rss[0].second, 0);
    std::mt19937 rng(200);
    int engineMoves = 0, endedByRule = 0, engineResults = 0;
    const auto isResult = [](const std::string& l) {
        return startsWith(l, "1-0 ") || startsWith(l, "0-1 ") || startsWith(l, "1/2-1/2 ");
    };
    for (int g = 1; g <= games; g++) {
        GameTracker game;
        Chessboard& cb = game.board();
        e.send("new");
        e.send("level 0 5 0");
        bool engineToMove = g % 2 == 0;  // White in the even games
        std::string result = "1/2-1/2 {adjourned}";
        for (int answers = 0; answers < 60; answers++) {
            if (!engineToMove) {
                const std::vector<Move*> legal = cb.legalMoves();
                if (legal.empty()) break;
                const std::string text = legal[rng() % legal.size()]->toCoordinates();
                ASSERT_TRUE(playOurs(game, text));
                e.send("time 200");
                e.send("otim 200");
                e.send(text);
                if (gameEnded(cb)) {
                    // The engine sees the end and says so instead of moving.
                    const Lines lines = e.sync();
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), isResult))
                        << "game " << g << " ended without a result line" << joined(lines);
                    engineResults++;
                    break;
                }
            } else {
                e.send("time 200");
                e.send("otim 200");
                e.send("go");
            }
            ASSERT_FALSE(engineMove(e, game).empty()) << "game " << g;
            engineMoves++;
            engineToMove = false;
            if (gameEnded(cb)) {
                endedByRule++;
                break;
            }
        }
        if (cb.checkMate() == 1) result = cb.whiteToMove() ? "0-1 {Black mates}" : "1-0 {White mates}";
        e.send("result " + result);
        if (g == 1 || g == 10 || g % 50 == 0 || g == games) {
            (void)e.sync();
            rss.emplace_back(g, residentKb(e.pid()));
        }
    }
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
    std::cout << "[ memory   ] " << games << " games, " << engineMoves << " engine moves, " << endedByRule
              << " ended by the engine's move, " << engineResults << " by the opponent's; resident kB after game:";
    for (const auto& [g, kb] : rss) std::cout << " " << g << ": " << kb;
    std::cout << std::endl;
    long afterTen = -1;
    for (const auto& [g, kb] : rss)
        if (g == 10) afterTen = kb;
    ASSERT_GT(afterTen, 0);
    // Noise: a page or two of the allocator here and there, and the stack of
    // the search thread; 1 MB is far below what a per-game leak of the game's
    // arrays (or a per-search one) over 190 games would add.
    EXPECT_LE(rss.back().second - afterTen, 1024) << "resident memory grew";
}

}  // namespace
