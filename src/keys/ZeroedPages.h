#pragma once
// Zeroed memory for the large tables (transposition buckets and entries). The
// system hands it out untouched, so a large table costs no time until the
// search uses it; on Linux a region of several megabytes is asked for in
// 2 MiB pages, so that the random probes of a table find their address
// translation cached instead of walking the page tables on almost every probe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

class ZeroedPages {
public:
    // Frees what allocate() returned for the same byte count.
    struct Release {
        size_t bytes = 0;
        bool randomAccess = false;
        void operator()(void* p) const { release(p, bytes, randomAccess); }
    };

    // `bytes` zeroed bytes, or null when the system refuses them. Huge pages
    // only for memory probed at random: memory handed out in order touches
    // few pages anyway, and a huge page is zeroed whole when first touched.
    static void* allocate(size_t bytes, bool randomAccess) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (randomAccess && bytes >= LARGE) {
            // Mapped with a huge page's worth of slack, so that the region
            // can start on a huge-page boundary; the slack is given back.
            const size_t length = roundUp(bytes) + HUGE_PAGE;
            void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (raw == MAP_FAILED) return nullptr;
            const auto base = reinterpret_cast<uintptr_t>(raw);
            const uintptr_t start = (base + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
            if (start > base) munmap(raw, start - base);
            const size_t tail = length - (start - base) - roundUp(bytes);
            if (tail > 0) munmap(reinterpret_cast<void*>(start + roundUp(bytes)), tail);
            madvise(reinterpret_cast<void*>(start), roundUp(bytes), MADV_HUGEPAGE);  // a hint only
            return reinterpret_cast<void*>(start);
        }
#endif
        (void)randomAccess;
        return std::calloc(bytes > 0 ? bytes : 1, 1);
    }

    static void release(void* p, size_t bytes, bool randomAccess) {
        if (!p) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (randomAccess && bytes >= LARGE) {
            munmap(p, roundUp(bytes));
            return;
        }
#endif
        (void)bytes;
        (void)randomAccess;
        std::free(p);
    }

private:
    static constexpr size_t HUGE_PAGE = size_t{1} << 21;
    static constexpr size_t LARGE = 4 * HUGE_PAGE;  // smaller regions: the ordinary allocator
    static size_t roundUp(size_t bytes) { return (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1); }
};
