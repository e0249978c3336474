// SearchThreads: the helper searches of the engine. Declared in engine/SearchThreads.h.

#include "engine/SearchThreads.h"

#include <algorithm>

#include "board/Position.h"

SearchThreads::SearchThreads(const Settings& settings, SearchTables& searchTables)
    : conf(settings), tables(searchTables) {}

SearchThreads::~SearchThreads() { end(); }

void SearchThreads::resize(int n) {
    end();
    if (n < 0) n = 0;
    while (static_cast<int>(helpers.size()) > n) helpers.pop_back();
    while (static_cast<int>(helpers.size()) < n) {
        auto h = std::make_unique<Helper>();
        h->zorv = std::make_unique<Zorv>(conf, tables);
        h->zorv->shared = &locks;
        h->zorv->abortFlag = &abort;
        h->zorv->storesRoot = false;
        h->zorv->setPost(false);
        helpers.push_back(std::move(h));
    }
}

void SearchThreads::forgetGame() {
    for (auto& h : helpers) h->zorv->forgetGame();
}

void SearchThreads::sync(const std::string& base, const std::vector<std::string>& moves, int64_t key) {
    for (auto& hp : helpers) {
        Helper& h = *hp;
        bool ok = false;
        if (h.synced && h.base == base) {
            // Back to the last move both agree on, then forward along the game.
            size_t common = 0;
            while (common < h.moves.size() && common < moves.size() && h.moves[common] == moves[common]) common++;
            for (size_t i = h.moves.size(); i > common; i--) h.board.undoMove();
            h.moves.resize(common);
            ok = true;
            for (size_t i = common; ok && i < moves.size(); i++) {
                Move* m = findMove(h.board, moves[i]);
                if (!m) {
                    ok = false;
                    break;
                }
                h.board.doMove(m);
                h.moves.push_back(moves[i]);
            }
        }
        if (!ok || h.board.getHashKey() != key) {
            std::string text = base;
            if (!moves.empty()) {
                text += " moves";
                for (const std::string& m : moves) text += " " + m;
            }
            std::string error;
            h.synced = false;
            if (!setUpPosition(h.board, text, error))
                throw BoardError("a search thread's board cannot be set up: " + error);
            h.base = base;
            h.moves = moves;
        }
        if (h.board.getHashKey() != key) throw BoardError("a search thread's board is not the game's");
        h.synced = true;
    }
}

void SearchThreads::begin(const Zorv& main) {
    end();
    abort = false;
    for (size_t i = 0; i < helpers.size(); i++) {
        Helper& h = *helpers[i];
        h.zorv->nodes = 0;
        h.zorv->qnodes = 0;
        // The main search's settings (the pruning switches may have changed since).
        *h.zorv->confStore = *main.conf;
        h.zorv->cb = &h.board;
        // The engine's table as it is now: it may have been replaced since this helper last searched.
        h.zorv->useTables();
        // Each helper a ply or two ahead of the main search: what it stores
        // is what the main search's next iteration asks for.
        const int deeper = 1 + static_cast<int>(i % 2);
        h.thread = std::thread([&h, &main, deeper] {
            try {
                h.zorv->searchBeside(main, deeper);
            } catch (...) {
                // A helper that fails leaves the main search to go on alone;
                // its board is set up afresh before the next search.
                h.synced = false;
            }
        });
    }
}

void SearchThreads::end() {
    abort = true;
    for (auto& h : helpers)
        if (h->thread.joinable()) h->thread.join();
}

int64_t SearchThreads::nodes() const {
    int64_t n = 0;
    for (const auto& h : helpers) n += h->zorv->nodes + h->zorv->qnodes;
    return n;
}
