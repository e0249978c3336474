#pragma once
// Millisecond stopwatch. The front end keeps one for its cap on the search,
// the search one for its own budget.

#include <cstdint>
#include <string>

class Timer {
public:
    int64_t t = 0;  // start instant, milliseconds of a monotonic clock

    Timer() { reset(); }
    void reset();
    int64_t elapsed() const;
    // Writes "label: <elapsed>" as a line on standard output.
    void print(const std::string& label) const;

    // Milliseconds of the clock the stopwatch reads.
    static int64_t now();
};
