// Zorv: probing and storing transposition entries. Declared in search/Zorv.h.

#include "search/Zorv.h"

#include <cstdint>
#include <mutex>

// An entry keeps its depth in 16 bits: a search starts at most DEPTH_CEILING
// deep and each of its plies (ALL_ROWS at most) extends by at most one.
static_assert(Zorv::DEPTH_CEILING + Zorv::ALL_ROWS <= INT16_MAX);

float Zorv::probeHash(int depth, float alpha, float beta) {
    HashValue copy;
    return probeEntry(shared ? copyOfEntry(copy) : entryOfPosition(), depth, alpha, beta);
}

float Zorv::probeEntry(const HashValue* e, int depth, float alpha, float beta) {
    if (!e || e->depth < depth) return NOHASH;
    switch (e->nodetype) {
        case HashValue::PVNODE: return e->score;
        case HashValue::ALPHANODE: return alpha >= e->score ? alpha : NOHASH;
        case HashValue::BETANODE: return e->score >= beta ? beta : NOHASH;
        default: return NOHASH;
    }
}

const HashValue* Zorv::copyOfEntry(HashValue& out) const {
    const int64_t key = cb->getHashKey();
    bool found = false;
    shared->stripe(htable64->hashFunction(key)).readStable([&] {
        const HashValue* e = htable64->find(key);
        found = e != nullptr;
        if (found) e->copyTo(out);
    });
    return found ? &out : nullptr;
}

Move* Zorv::sameMove(const Move* m, Move* const moves[], int n) {
    if (!m) return nullptr;
    for (int k = 0; k < n; k++)
        if (moves[k] == m) return moves[k];
    for (int k = 0; k < n; k++) {
        Move* c = moves[k];
        if (c->orow == m->orow && c->ocol == m->ocol && c->drow == m->drow && c->dcol == m->dcol &&
            c->piece == m->piece && c->capture == m->capture && c->promotion == m->promotion &&
            c->enpassant == m->enpassant && c->castle == m->castle)
            return c;
    }
    return nullptr;
}

inline bool Zorv::updateEntry(int64_t key, float score, int depth, Move* move, int nodetype, Move* nextBestMove) {
    HashValue* e = htable64->find(key);
    if (!e) return false;
    // As deep or deeper, or a move where there was none, replaces.
    if (e->depth <= depth || (e->move == nullptr && move != nullptr)) {
        e->set(move, nextBestMove, score, depth, nodetype);
        tableWrites++;
    }
    return true;
}

inline void Zorv::addEntry(int64_t key, float score, int depth, Move* move, int nodetype, Move* nextBestMove) {
    htable64->add(key)->set(move, nextBestMove, score, depth, nodetype);
    tableWrites++;
}

void Zorv::storeHash(float score, int depth, Move* move, int nodetype, Move* nextBestMove) {
    const int64_t key = cb->getHashKey();
    // Beyond the pool only positions near the root, and only with a move.
    const bool nearRoot = move != nullptr && conf->bestMovesDepth > comdepth - depth;
    if (!shared) {
        if (updateEntry(key, score, depth, move, nodetype, nextBestMove)) return;
        if (!htable64->takePooled() && !nearRoot) return;
        addEntry(key, score, depth, move, nodetype, nextBestMove);
        return;
    }
    // The same steps under the bucket's lock, and the insertion lock for a new entry.
    SharedTable::Stripe::Writing hold(shared->stripe(htable64->hashFunction(key)));
    if (updateEntry(key, score, depth, move, nodetype, nextBestMove)) return;
    if (!nearRoot && shared->full.load(std::memory_order_relaxed)) return;
    std::lock_guard<SharedTable::SpinLock> insert(shared->insertion);
    if (!htable64->takePooled()) {
        if (!shared->full.load(std::memory_order_relaxed)) shared->full.store(true, std::memory_order_relaxed);
        if (!nearRoot) return;
    }
    addEntry(key, score, depth, move, nodetype, nextBestMove);
}
