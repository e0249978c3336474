/*
 * One producer thread and the caller of next() share a queue and an end flag, both guarded by the
 * mutex and signalled through one condition variable.
 */
#include "uci/InputQueue.h"

#include <chrono>

InputQueue::~InputQueue() {
    // The reader may be blocked in a read for good: the process ends with it.
    if (reader.joinable()) reader.detach();
}

void InputQueue::start(std::istream& in) {
    reader = std::thread([this, &in] {
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Locked only after the read returns, so a blocked read never keeps next() from timing
            // out.
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(std::move(line));
            ready.notify_one();
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        ready.notify_one();
    });
}

InputQueue::Next InputQueue::next(std::string& line, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto waiting = [this] { return !lines.empty() || ended; };
    if (timeoutMs < 0)
        ready.wait(lock, waiting);
    else if (!ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), waiting))
        return Next::Timeout;
    // Tests the queue, not `ended`, so lines still queued at the stream's end are delivered first.
    if (lines.empty()) return Next::End;
    line = std::move(lines.front());
    lines.pop_front();
    return Next::Line;
}
