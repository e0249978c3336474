// Timer: millisecond stopwatch. Declared in core/Timer.h.

#include "core/Timer.h"

#include <chrono>
#include <iostream>

// Elapsed time is the difference of two steady clock readings, so setting the system's time does
// not disturb a running measurement.
int64_t Timer::now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Timer::reset() { t = now(); }

int64_t Timer::elapsed() const { return now() - t; }

void Timer::print(const std::string& label) const { std::cout << label << ": " << elapsed() << std::endl; }
