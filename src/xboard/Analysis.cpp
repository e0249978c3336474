// WBZorv: analyze mode. Declared in xboard/WBZorv.h.

#include <climits>
#include <string>

#include "xboard/WBZorv.h"

void WBZorv::analyze() {
    analysisDue = false;
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        stats = Stats();
    }
    // Nothing to think about in a finished game.
    if (engine.legalMoves().empty()) return;
    Engine::Limits limits;
    limits.moveTime = INT_MAX;  // until told otherwise
    limits.depth = Zorv::MAX_DEPTH;
    // The book would answer at once and end the thinking.
    limits.book = false;
    // Thinking lines are what analysis is for.
    const bool wasPosting = engine.posting();
    engine.setPost(true);
    analysisTimer.reset();
    engine.start(limits);
    // A command that ended the analysis has already stopped the search.
    awaitSearch(0, true);
    if (engine.thinking()) {
        engine.drop();
        engine.finish();
    }
    engine.setPost(wasPosting);
}

std::string WBZorv::statLine() {
    // stat01: time nodes ply moves-left moves-total current-move
    std::lock_guard<std::mutex> lock(statsMutex);
    const int total = stats.count;
    const int left = total > stats.number ? total - stats.number : 0;
    std::string line = "stat01: " + std::to_string(analysisTimer.elapsed() / 10) + " " +
                       std::to_string(stats.nodes) + " " + std::to_string(stats.depth) + " " +
                       std::to_string(left) + " " + std::to_string(total);
    if (!stats.move.empty()) line += " " + stats.move;
    return line;
}
