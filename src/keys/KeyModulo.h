#pragma once
// The bucket of a 64-bit key in a table of `mod` buckets: the key modulo
// `mod`, rounding down (so never negative), by multiplications in place of a
// division.

#include <cstdint>

class KeyModulo {
public:
    explicit KeyModulo(int mod_) : mod(mod_) {
#ifdef __SIZEOF_INT128__
        inverse = ~static_cast<unsigned __int128>(0) / static_cast<unsigned>(mod) + 1;
        wrap = static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 64) % static_cast<unsigned>(mod));
#endif
    }

    int divisor() const { return mod; }

    // The remainder with the key's sign, made non-negative.
    int of(int64_t key) const {
#ifdef __SIZEOF_INT128__
        // The remainder of the key read as unsigned, by multiplications (a
        // division is slow); a negative key read so is 2^64 too large.
        const uint64_t u = static_cast<uint64_t>(key);
        const unsigned __int128 low = inverse * u;  // modulo 2^128
        const uint64_t r = static_cast<uint64_t>((((low & UINT64_MAX) * mod >> 64) + (low >> 64) * mod) >> 64);
        if (key >= 0) return static_cast<int>(r);
        return static_cast<int>(r >= wrap ? r - wrap : r + mod - wrap);
#else
        int64_t r = key % mod;
        if (r < 0) r += mod;
        return static_cast<int>(r);
#endif
    }

private:
    int mod;
#ifdef __SIZEOF_INT128__
    unsigned __int128 inverse = 0;  // 2^128 / mod, rounded up
    uint64_t wrap = 0;              // 2^64 modulo mod
#endif
};
