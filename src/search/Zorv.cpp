// Zorv: class-wide state of the search. Declared in search/Zorv.h.

#include "search/Zorv.h"

#include <climits>
#include <fstream>
#include <iostream>
#include <string>
#include <new>

#include "keys/Book.h"

Chessboard* Zorv::cb = nullptr;

Settings* Zorv::conf = nullptr;
int Zorv::comdepth = 0;
int Zorv::zorvsTime = 0;
int Zorv::oppTime = 0;
int Zorv::time_moves = 0;
int Zorv::time_base = 0;
int Zorv::time_inc = 0;
bool Zorv::timedGame = false;
int Zorv::maximumTime = INT_MAX;
Timer Zorv::timer;
std::atomic<bool> Zorv::stop{false};
std::atomic<bool> Zorv::done{false};
Move* Zorv::currmove = nullptr;
Move* Zorv::computers_move = nullptr;
Move* Zorv::bestSoFar = nullptr;
float Zorv::poseval = 0.0f;
bool Zorv::alphagood = false;
bool Zorv::bookmove = false;
bool Zorv::postThinking = true;
float Zorv::contempt = 0.0f;
float Zorv::contemptBase = 0.0f;
int64_t Zorv::nodes = 0;
int64_t Zorv::qnodes = 0;
Hashtable64* Zorv::htable64 = nullptr;
unsigned Zorv::tableWrites = 0;
HashValPool* Zorv::hashpool = nullptr;
Hashtable64* Zorv::book = nullptr;
Move* Zorv::movelists[ROWS][ROW_MOVES + 1] = {};
bool Zorv::checkingMove[ROWS][ROW_MOVES + 1] = {};
float Zorv::moveScores[ROWS][ROW_MOVES + 1] = {};
MoveOrder::Range Zorv::orderRanges[ROWS][MoveOrder::MAX_RANGES] = {};
KillerMoves Zorv::killermoves;
History Zorv::history;
const CastleStatus* Zorv::oldcs = nullptr;
const CastleStatus* Zorv::newcs = nullptr;
int Zorv::fixedMoveTime = -1;
int Zorv::depthLimit = MAX_DEPTH;

namespace {
// Bytes of memory the machine has (MemTotal of /proc/meminfo), 0 when unknown.
int64_t machineMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    int64_t kb = 0;
    while (in >> key >> kb >> unit)
        if (key == "MemTotal:") return kb * 1024;
    return 0;
}

// Owners of what the constructor creates; the class-wide pointers refer to these.
std::unique_ptr<Settings> confStore;
std::unique_ptr<Hashtable64> tableStore;
std::unique_ptr<HashValPool> poolStore;
}  // namespace

Zorv::Zorv(const Settings& settings) {
    confStore = std::make_unique<Settings>(settings);
    conf = confStore.get();
    htable64 = nullptr;
    hashpool = nullptr;
    poolStore.reset();
    tableStore.reset();
    try {
        // A table beyond half the machine's memory is refused up front: the
        // system would hand it out and then take seconds (or the process) to
        // fill it at the first search.
        const int64_t buckets = Hashtable64::getPrime(Hashtable64::getNotPowerOfTwo(conf->hashsize));
        const int64_t bytes = buckets * static_cast<int64_t>(2 * sizeof(Hashtable64::HashEntry) +
                                                             sizeof(HashValue));
        const int64_t memory = machineMemory();
        if (memory > 0 && bytes > memory / 2) throw std::bad_alloc();
        tableStore = std::make_unique<Hashtable64>(conf->hashsize);
        poolStore = std::make_unique<HashValPool>(tableStore->slots());
    } catch (const std::bad_alloc&) {
        // A size the machine cannot hold: say so and play with the default size.
        tableStore.reset();
        poolStore.reset();
        const int fallback = Settings::DEFAULT_HASHSIZE;
        std::cout << "Error: hashsize=" << conf->hashsize
                  << " is more than this machine can hold; using hashsize=" << fallback << std::endl;
        tableStore = std::make_unique<Hashtable64>(fallback);
        poolStore = std::make_unique<HashValPool>(tableStore->slots());
    }
    htable64 = tableStore.get();
    hashpool = poolStore.get();
    contempt = conf->contempt;
    contemptBase = contempt;
    postThinking = conf->postThinking;
    // The opening book (keys/Book.cpp): nothing is read or written without useBook.
    book = conf->useBook ? Book::load(conf->book) : nullptr;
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
    nodes = qnodes = 0;
    if (htable64) htable64->clear();
    if (hashpool) hashpool->reset();
    killermoves.clear();
    history.clear();
    oldcs = newcs = nullptr;
    fixedMoveTime = -1;
    depthLimit = MAX_DEPTH;
    if (conf) {
        contempt = contemptBase = conf->contempt;
        postThinking = conf->postThinking;
    }
}
