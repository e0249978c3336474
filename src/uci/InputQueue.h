#pragma once
// The UCI front end's input: a thread of its own reads the lines of a stream
// into a queue, so that the command loop can take them while a search runs
// and watch the search between them.

#include <condition_variable>
#include <deque>
#include <istream>
#include <mutex>
#include <string>
#include <thread>

class InputQueue {
public:
    enum class Next { Line, Timeout, End };

    InputQueue() = default;
    ~InputQueue();
    InputQueue(const InputQueue&) = delete;
    InputQueue& operator=(const InputQueue&) = delete;

    // Starts reading `in`, which must outlive the queue (a trailing '\r' is
    // dropped from each line).
    void start(std::istream& in);
    // The next line; waits at most `timeoutMs` (negative: as long as it takes).
    // End once the stream has ended and every line has been taken.
    Next next(std::string& line, int timeoutMs);

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool ended = false;
    std::thread reader;
};
