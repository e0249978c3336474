// Whole numbers read from text, range checked. Declared in core/Numbers.h.

#include "core/Numbers.h"

#include <cstdint>

// The value is built in 64 bits and range checked after the sign, so -2147483648 passes and
// 2147483648 does not.
bool parseInt(const std::string& s, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stops here so that a long run of digits cannot overflow v.
        if (v > int64_t{1} << 32) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
