// Move-table files from outside: the loader must refuse anything but a sound
// file, say why it refuses, and a file it accepts must give exactly the moves
// of the content rule.
//
// Random bytes almost never carry the right checksum, so each input is read
// twice: as it is, and with its last eight bytes replaced by the checksum of
// the bytes before them, which lets mutated records reach the record checks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "board/MoveTable.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::cerr << "FuzzTables: " << what << std::endl;
    std::abort();
}

void reseal(std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ULL;
    const size_t body = bytes.size() - 8;
    for (size_t i = 0; i < body; i++) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ULL;
    for (int i = 0; i < 8; i++) bytes[body + i] = static_cast<char>(h >> (8 * i));
}

bool same(const Move& a, const Move& b) {
    return a.orow == b.orow && a.ocol == b.ocol && a.drow == b.drow && a.dcol == b.dcol && a.piece == b.piece &&
           a.capture == b.capture && a.promotion == b.promotion && a.enpassant == b.enpassant &&
           a.promote == b.promote && a.castle == b.castle && a.check == b.check && a.score == b.score;
}

void load(MoveTable& table, const std::string& bytes, const MoveTable::TableFile& file) {
    std::string why;
    if (!table.loadTableBytes(bytes, file, why)) {
        if (why.empty()) fail("a refused file without a reason");
        return;
    }
    // Accepted: every move of the rule sits in its slot, as the table's own lookup finds it.
    for (const Move& r : tableRecords(file.piece)) {
        const Move* m = table.getMove(r.orow, r.ocol, r.drow, r.dcol, file.piece, r.capture);
        if (!m || !same(*m, r)) fail("an accepted file gives a table other than the rule's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MoveTable* table = new MoveTable();
    if (size == 0) return 0;
    // The first byte picks the table the bytes claim to be.
    const MoveTable::TableFile& file = MoveTable::FILES[data[0] % 10];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    load(*table, bytes, file);
    if (bytes.size() >= 8) {
        reseal(bytes);
        load(*table, bytes, file);
    }
    return 0;
}
