// WBZorv: analyze mode. Declared in xboard/WBZorv.h.

#include <algorithm>
#include <climits>
#include <string>

#include "xboard/WBZorv.h"

void WBZorv::analyze() {
    analysisDue = false;
    {
        std::lock_guard<std::mutex> lock(statsMutex);
        stats = Stats();
    }
    // Nothing to think about in a finished game, nor with every root move excluded.
    if (engine.legalMoves().empty()) return;
    bool none = false;
    const std::vector<std::string> choice = rootChoice(none);
    if (none) return;
    Engine::Limits limits;
    limits.moveTime = INT_MAX;  // until told otherwise
    limits.depth = Zorv::DEPTH_CEILING;
    limits.lines = options.lines();
    limits.rootMoves = choice;
    // The book would answer at once and end the thinking.
    limits.book = false;
    // Thinking lines are what analysis is for.
    const bool wasPosting = engine.posting();
    engine.setPost(true);
    analysisTimer.reset();
    if (protocol2()) followGame();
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
    std::string line = "stat01: " + std::to_string(analysisTimer.elapsed() / MS_PER_CENTISECOND) + " " +
                       std::to_string(stats.nodes) + " " + std::to_string(stats.depth) + " " + std::to_string(left) +
                       " " + std::to_string(total);
    if (!stats.move.empty()) line += " " + stats.move;
    return line;
}

bool WBZorv::rootMoveCommand(const std::vector<std::string>& w) {
    const bool exclude = w[0] == "exclude";
    if (w.size() != 2) {
        error("bad " + w[0] + " command", cmd);
        return false;
    }
    if (w[1] == "all") {
        excluded.clear();
        if (exclude)
            for (const Move* m : engine.legalMoves()) excluded.push_back(m->toCoordinates());
        return true;
    }
    std::string text = w[1];
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const Move* m = engine.findMove(text);
    if (!m) {
        writeLine("Illegal move: " + w[1]);
        return false;
    }
    const auto at = std::find(excluded.begin(), excluded.end(), text);
    if (exclude && at == excluded.end()) excluded.push_back(text);
    if (!exclude && at != excluded.end()) excluded.erase(at);
    return true;
}

std::vector<std::string> WBZorv::rootChoice(bool& none) {
    none = false;
    if (excluded.empty()) return {};
    std::vector<std::string> choice;
    for (const Move* m : engine.legalMoves()) {
        const std::string text = m->toCoordinates();
        if (std::find(excluded.begin(), excluded.end(), text) == excluded.end()) choice.push_back(text);
    }
    none = choice.empty();
    return choice;
}
