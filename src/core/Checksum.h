#pragma once
// The checksum that seals the engine's binary files: 64-bit FNV-1a.

#include <cstddef>
#include <cstdint>

inline uint64_t fnv1a(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 0xCBF29CE484222325ULL;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3ULL;
    return h;
}
