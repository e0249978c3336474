#pragma once
// A seeded random UCI session against the real engine, checked after every
// line: see UciStress.cpp.

#include <deque>
#include <random>
#include <string>

#include "StressSupport.h"

namespace stress {

class UciStress : public Session {
public:
    UciStress(const std::string& name, int threads, uint64_t seed);
    void run(int steps);

    int commands = 0;

private:
    std::mt19937_64 rng;
    int threads;
    Game game;
    enum class Search { None, Finite, Infinite, Ponder } search = Search::None;
    std::string root;
    int64_t deadline = 0;   // of the bestmove of a finite search
    int hitBudget = 0;      // a pondering search's limit once the reply comes
    bool released = false;  // stop or ponderhit sent to an infinite or pondering search
    std::deque<int64_t> readies;
    int refusals = 0;          // info strings the commands so far must get
    std::string best, ponder;  // of the last bestmove
    bool handshakeDone = false;

    int uniform(int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1)); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    void command(const std::string& line);
    void onLine(const std::string& line) override;
    void checkDeadlines() override;
    int64_t nextDeadline(int64_t until) const override;
    void ready();
    void awaitBest();

    void step();
    // A position command by any path; some are refused when `mayRefuse`.
    void position(bool mayRefuse = true);
    void go();
    void ponderOnReply();
    void ignoredWhileThinking();
};

}  // namespace stress
