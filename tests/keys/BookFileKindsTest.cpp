// Book names that are not regular files (a directory, a named pipe, a
// device) are refused without being opened, with the engine's error line:
// none may block the start-up or be read as a book.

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

}  // namespace
