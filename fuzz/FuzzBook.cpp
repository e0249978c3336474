// Book files from outside. The loader must refuse anything but a sound book;
// a book it accepts must write back to the very same bytes, and its moves
// must be safe to draw and to try on a board.
//
// Random bytes almost never carry the right checksum, so each input is read
// twice: as it is, and as the body of a file whose checksum is then made to
// fit, which lets the fuzzer reach the table inside.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "book/Book.h"
#include "core/Checksum.h"

namespace {

uint64_t le(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

[[noreturn]] void fail(const char* what) {
    std::cerr << "FuzzBook: " << what << std::endl;
    std::abort();
}

// Every list of a book read from `bytes` (the layout of Book.h): each draw
// gives one of the list's moves, and trying the move on the start position
// does no harm.
void tryLists(Book& book, const std::string& bytes, Chessboard& cb) {
    const int mod = static_cast<int>(le(bytes, 24, 4));
    size_t at = 8 + 4 + 8 + 16;
    for (int b = 0; b < mod; b++) {
        const uint32_t count = static_cast<uint32_t>(le(bytes, at, 4));
        at += 4;
        for (uint32_t k = 0; k < count; k++) {
            const int64_t key = static_cast<int64_t>(le(bytes, at, 8));
            const uint32_t n = static_cast<uint32_t>(le(bytes, at + 8, 4));
            at += 12 + size_t{n} * 15;
            // With two entries of one key, the first one answers.
            auto* list = static_cast<Book::MoveList*>(book.table().get(key));
            if (!list) fail("a key of the file is missing from the table");
            for (int r : {0, 1 << 30}) {
                Move* m = Book::chooseBookMove(*list, [r](int total) { return r % total; });
                if (m && (m < list->data() || m >= list->data() + list->size()))
                    fail("a draw gave a move outside its list");
                if (m) Book::isPlayable(cb, *m);
            }
        }
    }
    BookRandom random(1);
    Book::probe(&book.table(), cb, random);
}

void readBack(const std::string& bytes, Chessboard& cb) {
    std::string error;
    std::unique_ptr<Book> book = Book::fromBytes(bytes, error);
    if (!book) {
        if (error.empty()) fail("a refused book without a reason");
        return;
    }
    if (book->toBytes() != bytes) fail("a book read back writes other bytes");
    tryLists(*book, bytes, cb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Chessboard* cb = new Chessboard();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readBack(bytes, *cb);
    std::string sealed = bytes;
    const uint64_t h = fnv1a(sealed.data(), sealed.size());
    for (int i = 0; i < 8; i++) sealed.push_back(static_cast<char>(h >> (8 * i)));
    readBack(sealed, *cb);
    return 0;
}
