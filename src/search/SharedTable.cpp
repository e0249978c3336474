// SharedTable: the locks of a transposition table shared by threads.
// Declared in search/SharedTable.h.

#include "search/SharedTable.h"

#include <thread>

void SharedTable::SpinLock::pause(int spins) {
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        std::this_thread::yield();
    }
}
