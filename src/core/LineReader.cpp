// LineReader: the reading thread and its queue. Declared in core/LineReader.h.

#include "core/LineReader.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct LineReader::Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool end = false;
};

LineReader::LineReader(std::istream& in) : shared(std::make_shared<Shared>()) {
    // The thread owns a share of the queue: a reader blocked on an input that
    // never ends is detached by the destructor and may outlive this object.
    std::thread([s = shared, &in] {
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::lock_guard<std::mutex> lock(s->mutex);
            s->lines.push_back(std::move(line));
            s->ready.notify_all();
        }
        std::lock_guard<std::mutex> lock(s->mutex);
        s->end = true;
        s->ready.notify_all();
    }).detach();
}

LineReader::~LineReader() {
    // A stream that is read to its end at once (a string) is left alone only
    // after the thread is done with it; a terminal or a pipe that stays open
    // is not waited for.
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->ready.wait_for(lock, std::chrono::milliseconds(50), [this] { return shared->end; });
}

LineReader::Status LineReader::pop(std::string& line, int64_t timeoutMs) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    auto available = [this] { return !shared->lines.empty() || shared->end; };
    if (timeoutMs < 0)
        shared->ready.wait(lock, available);
    else if (!shared->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), available))
        return Status::Timeout;
    if (shared->lines.empty()) return Status::End;
    line = std::move(shared->lines.front());
    shared->lines.pop_front();
    return Status::Line;
}
