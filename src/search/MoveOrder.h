#pragma once
// The order of QuickSort, produced one position at a time. QuickSort sorts the
// left part of a partition completely before it touches the right part, and
// the two parts never exchange entries; so partitioning only the pending range
// that starts at the next position, as that position is asked for, gives every
// position exactly the entry the whole sort would put there. A node that cuts
// off after its first moves then pays for little more than one partition.
// The moves' scores, and optionally their check flags, travel beside them.

#include "core/Move.h"

class MoveOrder {
public:
    // Ranges pending at once for a row of moves: at most one per two entries.
    static constexpr int MAX_RANGES = 151;
    struct Range {
        int lo, hi;
    };

    // a[0..n-1] with scores s (and flags c, or null) to be put in order;
    // `ranges` has room for (n + 1) / 2 pending ranges.
    void start(Move** a_, float* s_, bool* c_, int n, Range* ranges_) {
        a = a_;
        s = s_;
        c = c_;
        ranges = ranges_;
        top = 0;
        if (n > 1) push(0, n - 1);
    }

    // Makes position p final; positions must be asked for as 0, 1, 2, ...
    void settle(int p) {
        while (top > 0 && ranges[top - 1].lo == p) {
            top--;
            const int lo = ranges[top].lo, hi = ranges[top].hi;
            const float pivot = s[(lo + hi) / 2];
            int i = lo, j = hi;
            while (i <= j) {
                while (i < hi && s[i] < pivot) i++;
                while (j > lo && pivot < s[j]) j--;
                if (i <= j) {
                    exchange(i, j);
                    i++;
                    j--;
                }
            }
            if (i < hi) push(i, hi);
            if (lo < j) push(lo, j);
        }
    }

    // The whole order at once.
    void settleAll(int n) {
        for (int p = 0; p < n; p++) settle(p);
    }

private:
    void push(int lo, int hi) { ranges[top++] = Range{lo, hi}; }
    void exchange(int i, int j) {
        Move* m = a[i];
        a[i] = a[j];
        a[j] = m;
        const float t = s[i];
        s[i] = s[j];
        s[j] = t;
        if (c) {
            const bool b = c[i];
            c[i] = c[j];
            c[j] = b;
        }
    }

    Move** a = nullptr;
    float* s = nullptr;
    bool* c = nullptr;
    Range* ranges = nullptr;
    int top = 0;
};
