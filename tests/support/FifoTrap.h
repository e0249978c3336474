#pragma once
// A named pipe for tests of loaders that must not read one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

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
