// SearchTables: the table made within the machine's memory, and the book. Declared in search/SearchTables.h.

#include "search/SearchTables.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

namespace {

// Bytes of memory the machine has (MemTotal of /proc/meminfo), 0 when unknown.
int64_t machineMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    int64_t kb = 0;
    while (in >> key >> kb >> unit)
        if (key == "MemTotal:") return kb * 1024;
    return 0;
}

}  // namespace

SearchTables::SearchTables(const Settings& settings) {
    resize(settings.hashsize);
    // Nothing is read without useBook.
    if (settings.useBook) book = Book::load(settings.book);
}

void SearchTables::resize(int size) { resize(size, std::cout); }

void SearchTables::resize(int size, std::ostream& out) {
    table.reset();
    try {
        // A table beyond half the machine's memory is refused up front: the
        // system would hand it out and then take seconds (or the process) to
        // fill it at the first search.
        const int64_t bytes = tableBytes(size);
        const int64_t memory = machineMemory();
        if (memory > 0 && bytes > memory / 2) throw std::bad_alloc();
        table = std::make_unique<PositionTable>(size);
    } catch (const std::bad_alloc&) {
        // A size the machine cannot hold: say so and play with the default size.
        table.reset();
        const int fallback = Settings::DEFAULT_HASHSIZE;
        out << "Error: hashsize=" << size << " is more than this machine can hold; using hashsize=" << fallback
            << std::endl;
        table = std::make_unique<PositionTable>(fallback);
    }
}
