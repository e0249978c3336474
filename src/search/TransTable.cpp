// Zorv: probing and storing transposition entries. Declared in search/Zorv.h.

#include "search/Zorv.h"

float Zorv::probeHash(int depth, float alpha, float beta) {
    return probeEntry(entryOfPosition(), depth, alpha, beta);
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

void Zorv::storeHash(float score, int depth, Move* move, int nodetype, Move* nextBestMove) {
    const int64_t key = cb->getHashKey();
    if (Hashtable64::HashEntry* entry = htable64->find(key)) {
        HashValue* e = static_cast<HashValue*>(entry->value);
        if (e->depth <= depth || (e->move == nullptr && move != nullptr)) {
            e->set(move, nextBestMove, score, depth, nodetype);
            tableWrites++;
        }
        return;
    }
    HashValue* e = hashpool->getNext();
    if (!e) {
        // Beyond the pool only positions near the root, and only with a move.
        if (move == nullptr || conf->bestMovesDepth <= comdepth - depth) return;
        e = hashpool->newEntry();
    }
    e->set(move, nextBestMove, score, depth, nodetype);
    htable64->put(key, e);
    tableWrites++;
}
