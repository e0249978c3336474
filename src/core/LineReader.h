#pragma once
// LineReader: the front ends' input (xboard's and UCI's alike). A thread of its
// own reads an input stream line by line into a queue, so that a front end can
// take its commands while it is busy with something else (a search) and wait
// for the next one with a timeout.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

class LineReader {
public:
    enum class Status { Line, Timeout, End };

    // Starts reading `in` at once; `in` must outlive the reader's thread, which
    // ends at the end of the input (std::cin: with the process). The thread
    // shares the queue with this object, so that a thread blocked on an input
    // that stays open may outlive it.
    explicit LineReader(std::istream& in);
    // Waits briefly for the end of an input read to its end at once (a
    // string); one that stays open (a terminal, a pipe) is not waited for.
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, of any length, its terminator and one trailing carriage
    // return removed (so CR LF ends a line as LF does); a last line without a
    // terminator is a line too. Waits at most `timeoutMs` milliseconds
    // (negative: as long as it takes); End once the input has ended and every
    // line was taken.
    Status pop(std::string& line, int64_t timeoutMs = -1);

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
