// Zorv: construction and reset of a search.

#include "search/Zorv.h"

#include <climits>

// Sets up a search on its own copy of the settings and brings it back to a starting state, either
// in full or just between games. The order matters in both constructors: the settings are copied
// first, the tables are chosen next, and only then does useTables() take its raw pointers out of
// them.
Zorv::Zorv(const Settings& settings) : confStore(std::make_unique<Settings>(settings)) {
    conf = confStore.get();
    ownTables = std::make_unique<SearchTables>(*conf);
    tables = ownTables.get();
    ownBookRandom = std::make_unique<BookRandom>(BookRandom::seedFor(conf->bookSeed));
    bookRandom = ownBookRandom.get();
    useTables();
    contempt = contemptBase = conf->contempt;
    postThinking = conf->postThinking;
}

Zorv::Zorv(const Settings& settings, SearchTables& searchTables)
    : confStore(std::make_unique<Settings>(settings)), tables(&searchTables) {
    conf = confStore.get();
    useTables();
    contempt = contemptBase = conf->contempt;
    postThinking = conf->postThinking;
}

void Zorv::resetState() {
    comdepth = 0;
    zorvsTime = oppTime = time_moves = time_base = time_inc = 0;
    timedGame = false;
    maximumTime = INT_MAX;
    timer.reset();
    stop = false;
    done = false;
    currmove = computers_move = bestSoFar = nullptr;
    poseval = 0.0f;
    alphagood = bookmove = false;
    castle = 0.0f;
    topcaller = false;
    nodes = qnodes = horizonNodes = 0;
    clockCountdown = CLOCK_PERIOD;
    // Empties whichever table is in use, so other searches handed the same one lose its entries
    // too.
    if (htable64) htable64->clear();
    if (htable64) htable64->resetPool();
    killermoves.clear();
    history.clear();
    oldcs = newcs = nullptr;
    fixedMoveTime = -1;
    depthLimit = MAX_DEPTH;
    // Negative rather than 0, because budget() takes 0 as a real count of moves left.
    movesLeftInPeriod = -1;
    nodeLimit = INT64_MAX;
    halt = false;
    contempt = contemptBase = conf->contempt;
    postThinking = conf->postThinking;
}

void Zorv::forgetGame() {
    killermoves.clear();
    currmove = nullptr;
    poseval = 0.0f;
    // Goes back to contemptBase, not conf->contempt, so a base changed since construction carries
    // into the new game.
    contempt = contemptBase;
}
