// Book names that are not regular files (a directory, a named pipe, a
// device) are refused without being opened, and files far larger than any
// book without being read, with the engine's error line: none may block the
// start-up, take its memory or be read as a book.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "FifoTrap.h"
#include "TestSupport.h"
#include "book/Book.h"

namespace fs = std::filesystem;

namespace {

TEST(BookFileKinds, NamesThatAreNotRegularFilesAreRefusedUnopened) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_book_kinds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "directory.bin");
    FifoTrap fifo((dir / "pipe.bin").string());
    fs::create_symlink("/dev/zero", dir / "zero.bin");
    fs::create_symlink("/dev/null", dir / "null.bin");
    for (const char* name : {"directory.bin", "pipe.bin", "zero.bin", "null.bin"}) {
        const std::string path = (dir / name).string();
        std::string error;
        EXPECT_FALSE(Book::read(path, error)) << name;
        EXPECT_EQ(error, "not a regular file") << name;
        // The engine's loading line, completed by its error form.
        std::ostringstream out, err;
        EXPECT_EQ(Book::load(path, out, err), nullptr) << name;
        EXPECT_EQ(out.str(), "reading bookfile: " + path + "...ERROR: Could not read" + path + "\n");
    }
    EXPECT_FALSE(fifo.opened) << "the named pipe was opened";
    fs::remove_all(dir);
}

// Bytes this process has read through read() so far (the kernel's count).
int64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        int64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

TEST(BookFileKinds, FilesLargerThanABookAreRefusedByTheirSizeUnread) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_book_size_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::uintmax_t bytes;
    };
    const Case cases[] = {
        {"over.bin", static_cast<std::uintmax_t>(Book::MAX_FILE_BYTES) + 1},
        {"huge.bin", std::uintmax_t{3} << 30},  // 3 GiB
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        { std::ofstream(path, std::ios::binary); }
        fs::resize_file(path, c.bytes);  // sparse: no disk space, but its size says it all
        const int64_t before = bytesRead();
        ASSERT_GE(before, 0) << "no /proc/self/io";
        std::string error;
        EXPECT_EQ(Book::read(path, error), nullptr) << c.name;
        EXPECT_EQ(error, "file too large for a book (" + std::to_string(c.bytes) + " bytes, at most " +
                             std::to_string(Book::MAX_FILE_BYTES) + ")");
        EXPECT_LT(bytesRead() - before, 1 << 20) << c.name << " was read";
        std::ostringstream out, err;
        EXPECT_EQ(Book::load(path, out, err), nullptr) << c.name;
        EXPECT_EQ(out.str(), "reading bookfile: " + path + "...ERROR: Could not read" + path + "\n");
        EXPECT_EQ(err.str(), "Opening book " + path + ": " + error + "\n");
    }
    // The real book is far below the bound.
    EXPECT_LT(static_cast<int64_t>(fs::file_size(runDir() + "/book106.bin")) * 100, Book::MAX_FILE_BYTES);
    fs::remove_all(dir);
}

}  // namespace
