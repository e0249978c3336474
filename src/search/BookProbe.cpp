// Zorv: the opening-book step of the search driver. Declared in search/Zorv.h.

#include "search/Zorv.h"

#include "book/Book.h"

// The book's move for the position of cb, or null to search it. Consulted only
// with conf->useBook, before move 24 and when `book` holds cb's key; the move
// is then drawn from the book's entries (book/Book.cpp) with bookRandom.
Move* Zorv::probeBook() {
    return conf && conf->useBook && bookAllowed && bookRandom ? Book::probe(book, *cb, *bookRandom) : nullptr;
}
