#pragma once
// Reads and writes of memory that one thread may read while another writes
// it, for readers that check afterwards, by a version count the writer keeps
// odd while it writes, that nothing was written in between (and drop what they
// read if it was). Each word is read and written whole; a read that sees a
// write also sees what the writer did before it, the version's odd count
// included, and a read stays ahead of the version read after it. On x86 they
// are plain moves.

#include <atomic>

template <class T>
inline T loadShared(const T& x) {
    return std::atomic_ref<T>(const_cast<T&>(x)).load(std::memory_order_acquire);
}

template <class T>
inline void storeShared(T& x, T value) {
    std::atomic_ref<T>(x).store(value, std::memory_order_release);
}
