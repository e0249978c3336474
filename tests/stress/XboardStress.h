#pragma once
// A seeded random xboard session against the real engine, checked after
// every line: see XboardStress.cpp.

#include <deque>
#include <random>
#include <string>

#include "StressSupport.h"

namespace stress {

class XboardStress : public Session {
public:
    XboardStress(const std::string& name, int threads, uint64_t seed);
    // The handshake; then steps until `steps` commands have gone out; then
    // the end of the process (quit, or the input closed).
    void run(int steps);

    int commands = 0;
    // Commands that dropped a running search, and those of them after which
    // a line of the dropped search still came.
    int drops = 0, lateDrops = 0;
    std::string lateExample;

private:
    std::mt19937_64 rng;
    int threads;
    Game game;
    bool force = true;  // the engine plays neither side (also after "result")
    bool analyzing = false;
    bool hard = false;
    bool mustReset = false;  // the game is over: a new one before anything else
    int stMs = -1;           // a fixed time per move, or -1: the clock
    int timeMs = 0;          // the engine's clock as last sent
    enum class Search { None, Think, Analysis } search = Search::None;
    std::string root;  // the position the running search started from
    int64_t moveDeadline = 0;
    bool ponderMaybe = false;  // after the engine's move with "hard": it may ponder
    std::string expected;      // the reply it ponders on, when standard error named it
    int pondersSeen = 0;
    bool pondering = false;              // a pondering line came before the note of its reply
    std::deque<std::string> ponderFrom;  // the game after the engine's last moves, where it may ponder
    struct Pong {
        int n;
        bool afterMove;    // sent during a think: answered only after its move
        int64_t deadline;  // 0 while the move is still to come
    };
    std::deque<Pong> pongs;
    int pingNumber = 0;
    std::deque<std::string> echoes;  // moves sent, which the engine may echo
    int errorsExpected = 0;          // refusals the last command must get
    int statsExpected = 0;
    // A drop under way: lines of the dropped search are counted as late.
    bool dropOpen = false;
    int lateLines = 0;
    std::string dropRoot, dropWhat;

    template <class T>
    T pick(std::initializer_list<T> options);
    int uniform(int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1)); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    void command(const std::string& line);
    void onLine(const std::string& line) override;
    void onThinking(const std::string& line, const Lines& w);
    void checkDeadlines() override;
    int64_t nextDeadline(int64_t until) const override;
    void sync();
    void quiet();
    void ponderCheck();
    void beginDrop(const std::string& what);
    void endDrop();

    void step();
    void stepIdle();
    void stepAnalysis();
    void startThink(const std::string& line, int cap);
    void awaitMove();
    void opponentMove();
    void resetGame();
    void setBoard(const std::string& fen);
    void edit(Game& source);
    void undoOrRemove(bool remove);
};

}  // namespace stress
