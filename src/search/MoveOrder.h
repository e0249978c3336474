#pragma once
// The order of QuickSort, produced one position at a time. QuickSort sorts the
// left part of a partition completely before it touches the right part, and
// the two parts never exchange entries; so partitioning only the pending range
// that starts at the next position, as that position is asked for, gives every
// position exactly the entry the whole sort would put there. A node that cuts
// off after its first moves then pays for little more than one partition.
// The order is made of the row's indices: an entry holds a move's score and
// its index in the row, so that an exchange moves one entry and the row of
// moves (and whatever stands beside it) stays as it was generated.

#include "core/Move.h"

class MoveOrder {
public:
    // Ranges pending at once for a row of moves: at most one per two entries.
    static constexpr int MAX_RANGES = 151;
    struct Range {
        int lo, hi;
    };
    struct Entry {
        float score;
        int index;  // in the row
    };

    // The row's n scores s to be put in order; `entries` has room for n,
    // `ranges` for (n + 1) / 2 pending ranges.
    void start(const float* s, int n, Entry* entries_, Range* ranges_) {
        e = entries_;
        ranges = ranges_;
        top = 0;
        for (int k = 0; k < n; k++) e[k] = Entry{s[k], k};
        if (n > 1) push(0, n - 1);
    }

    // Makes position p final; positions must be asked for as 0, 1, 2, ...
    void settle(int p) {
        while (top > 0 && ranges[top - 1].lo == p) {
            top--;
            const int lo = ranges[top].lo, hi = ranges[top].hi;
            if (hi - lo < 3) {
                // Two or three entries, most of the ranges a sort meets: the
                // arrangement the partitions would leave, from their own tests.
                arrangeSmall(lo, hi);
                continue;
            }
            const float pivot = e[(lo + hi) / 2].score;
            int i = lo, j = hi;
            // The scans need no guard at the range's ends: an entry that stops
            // each always lies ahead of it inside the range. On the first pass
            // the pivot's own entry stops both; after an exchange the entry put
            // at j stopped the upward scan and the one put at i the downward
            // scan, and the passes go on only while both lie beyond the next
            // start. The scans stop where the guarded ones stopped, NaNs and
            // all, so the order is the same.
            while (i <= j) {
                while (e[i].score < pivot) i++;
                while (pivot < e[j].score) j--;
                if (i <= j) {
                    const Entry t = e[i];
                    e[i] = e[j];
                    e[j] = t;
                    i++;
                    j--;
                }
            }
            if (i < hi) push(i, hi);
            if (lo < j) push(lo, j);
        }
    }

    // The row index of the move at a settled position.
    int at(int p) const { return e[p].index; }

    // The whole order at once: the row a[0..n-1] put in it (`spare` holds n moves).
    void settleAll(Move** a, int n, Move** spare) {
        for (int p = 0; p < n; p++) settle(p);
        for (int k = 0; k < n; k++) spare[k] = a[k];
        for (int p = 0; p < n; p++) a[p] = spare[e[p].index];
    }

private:
    void push(int lo, int hi) { ranges[top++] = Range{lo, hi}; }

    // The range lo..hi of two or three entries as the partitions leave it
    // once it is settled. Two: the pivot is the first, and the pair is
    // exchanged unless the first scores below the second. Three (a, b, c,
    // the pivot b): both scans stop at once or after one step, and at most
    // one pair is left to partition, which then goes as two do.
    void arrangeSmall(int lo, int hi) {
        const Entry a = e[lo], b = e[lo + 1];
        if (hi == lo + 1) {
            if (!(a.score < b.score)) {
                e[lo] = b;
                e[lo + 1] = a;
            }
            return;
        }
        const Entry c = e[hi];
        const bool ab = a.score < b.score, bc = b.score < c.score, ac = a.score < c.score;
        if (ab && bc) return;  // a b c
        if (ab) {
            set3(lo, ac ? a : c, ac ? c : a, b);  // a c b or c a b
        } else if (bc) {
            set3(lo, b, ac ? a : c, ac ? c : a);  // b a c or b c a
        } else {
            set3(lo, c, b, a);
        }
    }
    void set3(int lo, Entry x, Entry y, Entry z) {
        e[lo] = x;
        e[lo + 1] = y;
        e[lo + 2] = z;
    }

    Entry* e = nullptr;
    Range* ranges = nullptr;
    int top = 0;
};
