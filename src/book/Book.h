#pragma once
// The opening book: a Hashtable64 from position keys to the list of moves the
// book offers there. Each book move is a Move of its own (not one of the
// MoveTable's shared objects) whose `score` is its drawing weight minus 1.
//
// The book file holds the table as it stands after its puts: the requested
// size and bucket count, then every bucket in order with its entries in
// order, each entry's key and its moves with all their fields. The file is
// versioned, tied to this build's Zobrist numbers and checksummed, so a
// truncated, damaged or foreign file is refused whole.

#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Chessboard.h"
#include "book/BookRandom.h"
#include "keys/Hashtable64.h"

class Book {
public:
    using MoveList = std::vector<Move>;  // the value of a book entry

    // The default book file of the engine.
    static constexpr const char* DEFAULT_FILE = "./book106.bin";
    // The book serves positions numbered up to this (the start position is 1).
    static constexpr int LAST_POSITION = 23;

    // File layout (all numbers little-endian):
    //   8 bytes   "ZorvBook"
    //   u32       format version
    //   i64       key of the start position (the Zobrist numbers it was built with)
    //   i32       requested table size, i32 bucket count (mod),
    //   i32       nextEntry, i32 entries
    //   per bucket: u32 entry count; per entry: i64 key, u32 move count; per move:
    //             u8 orow, ocol, drow, dcol; u16 piece, capture, promotion;
    //             u8 flags (1 enpassant, 2 promote, 4 castle, 8 check); f32 score
    //   u64       FNV-1a hash of every byte before it
    static constexpr char MAGIC[8] = {'Z', 'o', 'r', 'v', 'B', 'o', 'o', 'k'};
    static constexpr uint32_t VERSION = 1;
    // Files larger than this are refused by their size, unread: 64 MiB, some
    // 600 times the book the build makes from the ECO lines (105 KB), room
    // for a book of a million positions with a few moves each.
    static constexpr int64_t MAX_FILE_BYTES = int64_t{64} << 20;

    // An empty book whose table is made for `size` positions.
    explicit Book(int size);
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // Puts a position's moves at the end of its key's bucket (as Hashtable64::put).
    void put(int64_t key, MoveList moves);

    Hashtable64& table() { return tbl; }
    const Hashtable64& table() const { return tbl; }
    int requestedSize() const { return size; }
    int positions() const { return static_cast<int>(order.size()); }
    int moves() const { return moveCount; }

    // The file's bytes, and the book read back from them (null with `error` set
    // when the bytes are not a sound book of this build).
    std::string toBytes() const;
    static std::unique_ptr<Book> fromBytes(const std::string& bytes, std::string& error);
    // The same through a file.
    bool write(const std::string& path, std::string& error) const;
    static std::unique_ptr<Book> read(const std::string& path, std::string& error);

    // The engine's loading: writes "reading bookfile: <path>..." and then either
    // "done." or "ERROR: Could not read<path>" on the same line (with the reason on
    // `err`), where <path> is the file DataPath::locate chose for the name.
    // Returns the book, or null when the file cannot be used.
    static std::unique_ptr<Book> load(const std::string& path, std::ostream& out = std::cout,
                                      std::ostream& err = std::cerr);

    // One move of a book list, drawn in proportion to the weights (score + 1):
    // the only move of a one-move list; otherwise the first move whose running
    // total exceeds draw(total), where draw(n) is uniform in 0..n-1. Null when
    // the list is empty or its total weight is not positive (the position is
    // then searched).
    static Move* chooseBookMove(MoveList& list, const std::function<int(int)>& draw);
    // The same with draws from `random`.
    static Move* chooseBookMove(MoveList& list, BookRandom& random);

    // The book's move for the position of cb, or null: only with a book, below
    // position number 24, when the book holds cb's key and when the move drawn
    // (from `random`) is playable there.
    static Move* probe(const Hashtable64* book, Chessboard& cb, BookRandom& random);
    // Whether a book move can be played in cb's position: isLegalMove, and one
    // of the legal moves has its squares (and its promotion).
    static bool isPlayable(Chessboard& cb, const Move& m);

private:
    int size;
    Hashtable64 tbl;
    std::deque<MoveList> lists;                        // the values, at fixed addresses
    std::vector<std::pair<int64_t, MoveList*>> order;  // puts, in order
    int moveCount = 0;
};
