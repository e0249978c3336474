// Move-table names that are not regular files: a directory, a named pipe and
// a device (/dev/null) under a table's name, and a file far too large. Each
// is reported and built in code like a missing file; none makes the start-up
// fail, block or read without end (a device is never read, so /dev/zero
// cannot be either).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "FifoTrap.h"
#include "TestSupport.h"
#include "board/Chessboard.h"
#include "board/MoveTable.h"

namespace fs = std::filesystem;

namespace {

uint64_t perft2(Chessboard& cb) {
    uint64_t n = 0;
    for (Move* m : cb.legalMoves()) {
        cb.doMove(m);
        n += cb.legalMoves().size();
        cb.undoMove();
    }
    return n;
}

TEST(MoveTableFiles, NamesThatAreNotRegularFilesAreBuiltInCode) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_table_kinds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(MoveTable::writeTables(dir.string()));
    // The first four files become the odd kinds; the other six stay sound.
    const std::string name[4] = {"wqmoves.bin", "bqmoves.bin", "wrmoves.bin", "brmoves.bin"};
    for (const std::string& n : name) fs::remove(dir / n);
    fs::create_directory(dir / name[0]);
    FifoTrap fifo((dir / name[1]).string());
    fs::create_symlink("/dev/null", dir / name[2]);
    { std::ofstream(dir / name[3]); }
    fs::resize_file(dir / name[3], MoveTable::MAX_FILE_BYTES + 1);  // sparse

    const fs::path here = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string out, err;
    uint64_t nodes = 0;
    {
        Chessboard cb;
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        setPosition(cb, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        nodes = perft2(cb);
    }
    fs::current_path(here);
    EXPECT_FALSE(fifo.opened) << "the named pipe was opened";
    std::string expected;
    for (const std::string& n : name) expected += "ERROR: could not read " + n + "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(nodes, 2039u);  // kiwipete, two plies
    for (const char* why : {"./wqmoves.bin: not a regular file", "./bqmoves.bin: not a regular file",
                            "./wrmoves.bin: not a regular file", "./brmoves.bin: file too large"})
        EXPECT_NE(err.find(why), std::string::npos) << why << " in\n" << err;
    fs::remove_all(dir);
}

}  // namespace
