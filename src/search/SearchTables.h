#pragma once
// The tables a search works with besides its board: the transposition table,
// and the opening book when one is loaded.

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "book/Book.h"
#include "core/Settings.h"
#include "keys/Hashtable64.h"
#include "search/PositionTable.h"

struct SearchTables {
    std::unique_ptr<PositionTable> table;
    std::unique_ptr<Book> book;

    // Bytes the table is counted at for each position: its bucket, the
    // bucket's link to its later entries and a spare entry for them. The
    // sizes by memory (a table of N MB, the MB a table takes) and the
    // machine's limit all count with it.
    static constexpr int64_t POSITION_BYTES = PositionTable::POSITION_BYTES;
    // The bytes so counted of a table asked for `size` positions (it rounds
    // its bucket count up to a prime away from the powers of two).
    static int64_t tableBytes(int64_t size) {
        return Hashtable64::getPrime(Hashtable64::getNotPowerOfTwo(size)) * POSITION_BYTES;
    }

    // The table of settings.hashsize positions (a size the machine cannot
    // hold writes an error line and gets the default size), then the book of
    // settings.book when settings.useBook (writing the book's loading line).
    explicit SearchTables(const Settings& settings);

    // A new table for `size` positions, with the same rules (the
    // error line to `out`); the book stays.
    void resize(int size, std::ostream& out);
    void resize(int size);

    const Hashtable64* bookTable() const { return book ? &book->table() : nullptr; }
};
