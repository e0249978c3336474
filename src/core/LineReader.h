#pragma once
// LineReader: a thread that reads an input stream line by line into a queue,
// so that a front end can take its commands while it is busy with something
// else (a search) and wait for the next one with a timeout.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

class LineReader {
public:
    enum class Status { Line, Timeout, End };

    // Starts reading `in` at once; `in` must outlive the reader's thread, which
    // ends at the end of the input (std::cin: with the process).
    explicit LineReader(std::istream& in);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line (its terminator and a trailing carriage return removed).
    // Waits at most `timeoutMs` milliseconds (negative: as long as it takes);
    // End once the input has ended and every line was taken.
    Status pop(std::string& line, int64_t timeoutMs = -1);
    // Puts a line back in front of the queue: the next pop returns it.
    void unread(const std::string& line);
    // True once the input has ended (lines may still be queued).
    bool ended() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
