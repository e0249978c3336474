// Settings names that are not files to read line by line: a named pipe and a
// directory are not opened, and no more than a settings file's worth is read
// (a device such as /dev/zero would be one endless line). Each gives the
// error line and the defaults; /dev/null reads as an empty file.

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

#include "frontend/Settings.h"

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

TEST(SettingsFileKinds, PipesDirectoriesAndEndlessFilesGiveTheErrorLineAndDefaults) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_settings_kinds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "directory.ini");
    FifoTrap fifo((dir / "pipe.ini").string());
    // A file of a megabyte and one byte of zeros, a line without end in effect,
    // that begins with a valid setting: nothing of it is taken.
    {
        std::ofstream big(dir / "big.ini", std::ios::binary);
        big << "hashsize=1000\n";
    }
    fs::resize_file(dir / "big.ini", (std::uintmax_t{1} << 20) + 1);
    fs::create_symlink("/dev/null", dir / "null.ini");
    struct Case {
        const char* name;
        bool errorLine;
    };
    for (const Case& c : {Case{"directory.ini", true}, Case{"pipe.ini", true}, Case{"big.ini", true},
                          Case{"null.ini", false}}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Settings s((dir / c.name).string());
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.errorLine ? std::string(Settings::ERROR_LINE) + "\n" : "") << c.name;
        EXPECT_EQ(s.hashsize, Settings::DEFAULT_HASHSIZE) << c.name;
    }
    EXPECT_FALSE(fifo.opened) << "the named pipe was opened";
    fs::remove_all(dir);
}

}  // namespace
