#pragma once
// The engine's search threads: helper searches that run beside the main one
// on the same root position and the same transposition table. Each helper has
// a Zorv of its own (killers, history, move lists and counters) and a board of
// its own, kept in step with the game: its moves and scratch fields are never
// touched by another thread, and the table's moves of other boards are read
// for their squares only. Only the main search's move is played.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/Chessboard.h"
#include "core/Settings.h"
#include "search/SearchTables.h"
#include "search/SharedTable.h"
#include "search/Zorv.h"

class SearchThreads : public Zorv::Helpers {
public:
    SearchThreads(const Settings& settings, SearchTables& tables);
    ~SearchThreads() override;
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    // `n` helpers (boards are built for new ones; the table must hold none
    // of a dropped helper's moves when it is next read: the caller clears it).
    void resize(int n);
    int count() const { return static_cast<int>(helpers.size()); }
    // A new game: each helper's carried search state forgotten (Zorv::forgetGame).
    void forgetGame();

    // Brings every helper's board to the game `base` (a FEN or "startpos")
    // followed by `moves` (coordinate texts): by taking back and playing the
    // moves since the board last agreed with the game, or by setting it up
    // afresh. Throws BoardError when a board does not reach `key`.
    void sync(const std::string& base, const std::vector<std::string>& moves, int64_t key);

    // Zorv::Helpers: helpers 0, 2, 4, ... search one ply deeper than the
    // main search, helpers 1, 3, 5, ... two.
    void begin(const Zorv& main) override;
    void end() override;
    int64_t nodes() const override;

    SharedTable& table() { return locks; }
    Chessboard& board(int i) { return helpers[i]->board; }
    Zorv& search(int i) { return *helpers[i]->zorv; }

private:
    struct Helper {
        Chessboard board;
        std::unique_ptr<Zorv> zorv;
        std::thread thread;
        std::string base;                // what the board was set up from
        std::vector<std::string> moves;  // and the moves played on it since
        bool synced = false;
    };
    const Settings& conf;
    SearchTables& tables;
    SharedTable locks;
    std::vector<std::unique_ptr<Helper>> helpers;
    std::atomic<bool> abort{false};
};
