#pragma once
// The tables a search works with besides its board: the transposition table,
// and the opening book when one is loaded.

#include <iosfwd>
#include <memory>

#include "book/Book.h"
#include "core/Settings.h"
#include "keys/Hashtable64.h"
#include "search/PositionTable.h"

struct SearchTables {
    std::unique_ptr<PositionTable> table;
    std::unique_ptr<Book> book;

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
