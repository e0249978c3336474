// Move-table files from outside: the loader must refuse anything but a sound file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/MoveTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MoveTable* table = new MoveTable();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    // The first byte picks the table the bytes claim to be.
    const MoveTable::TableFile& file = MoveTable::FILES[size ? data[0] % 10 : 0];
    Move* (*moves)[64] = table->wqmoves;
    Move* (*cmoves)[64][5] = table->wqcmoves;
    table->loadTableBytes(size ? bytes.substr(1) : bytes, file, moves, cmoves, why);
    return 0;
}
