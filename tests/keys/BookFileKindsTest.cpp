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

#include "keys/Book.h"

namespace fs = std::filesystem;

namespace {

// A named pipe nobody writes to: a reader that opens it blocks until a writer
// comes. While the trap lives, a watcher opens the write end whenever a
// reader is waiting (and closes it at once), so that a loader that should
// have left the pipe alone reads an empty file instead of hanging the test;
// `opened` tells whether that happened.
class FifoTrap {
public:
    explicit FifoTrap(std::string p) : path(std::move(p)) {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
        watcher = std::thread([this] {
            while (!done) {
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoTrap() {
        done = true;
        watcher.join();
    }
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    const std::string path;
    std::atomic<bool> opened{false};

private:
    std::atomic<bool> done{false};
    std::thread watcher;
};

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
