#pragma once
// The move the ordering puts first, found without sorting when it can be: the
// sort is ascending, so a single lowest score is the first position. A node
// that cuts off on its first move then never pays for the sort; for a second
// move the sort runs from the untouched row and agrees with this choice.

// The index of the single lowest of s[0..n-1], or -1 when it is shared (or a
// score is not a number), when the sort's own tie order decides.
inline int soleLowest(const float* s, int n) {
    int best = 0;
    bool shared = false;
    for (int k = 1; k < n; k++) {
        if (s[k] < s[best]) {
            best = k;
            shared = false;
        } else if (!(s[best] < s[k])) {
            shared = true;
        }
    }
    return shared ? -1 : best;
}
