#pragma once
// Immutable snapshot of the four castling rights; the board builds the sixteen
// combinations once and its per-position history refers to those only.

struct CastleStatus {
    const int wsc, wlc, bsc, blc;  // 1 = right still held
    CastleStatus(int wsc_, int wlc_, int bsc_, int blc_) : wsc(wsc_), wlc(wlc_), bsc(bsc_), blc(blc_) {}
};
