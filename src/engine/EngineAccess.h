#pragma once
// The engine's parts behind its door, for the tools and the tests that set up
// or inspect what a front end must not reach (the search's counters, the
// helpers' boards, the board itself). No front end includes this.

#include "engine/Engine.h"

struct EngineAccess {
    static Zorv& search(Engine& e) { return *e.zorv; }
    static Chessboard& board(Engine& e) { return e.cb; }
    static Settings& settings(Engine& e) { return e.conf; }
    static SearchThreads& threads(Engine& e) { return e.helpers; }
    static SearchTables& tables(Engine& e) { return e.searchTables; }
    // The evaluation the next think's clock budget starts from, and the
    // budget in ms the last think had.
    static void setLastEvaluation(Engine& e, float v) { e.zorv->poseval = v; }
    static int lastBudget(Engine& e) { return e.zorv->maximumTime; }
    // The search as a new one (the fuzzers' fresh sessions), and a book
    // table of the caller's for it.
    static void resetSearch(Engine& e) { e.zorv->resetState(); }
    static void setBookTable(Engine& e, const Hashtable64* book) { e.zorv->book = book; }
};
