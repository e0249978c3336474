// The stopwatch against the standard library's monotonic clock: its readings
// are that clock in milliseconds, and elapsed, reset and the printed line
// count from its start instant.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>

#include "core/Timer.h"

namespace {

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Each reading lies between the peer's readings just before and just after it,
// so a wrong clock (the wall clock has another epoch), a wrong unit or a wrong
// sign falls outside that bracket whatever the machine's speed.
TEST(Timer, ReadsTheMonotonicClockInMilliseconds) {
    const int64_t before = steadyMilliseconds();
    const int64_t now = Timer::now();
    const int64_t after = steadyMilliseconds();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(Timer, ElapsedAndResetCountFromTheStartInstant) {
    Timer t;
    t.t -= 5000;  // as if started five seconds earlier
    const int64_t start = t.t;
    const int64_t before = Timer::now();
    const int64_t elapsed = t.elapsed();
    const int64_t after = Timer::now();
    EXPECT_LE(before - start, elapsed);
    EXPECT_LE(elapsed, after - start);
    EXPECT_GE(elapsed, 5000);

    const int64_t beforeReset = Timer::now();
    t.reset();
    const int64_t afterReset = Timer::now();
    EXPECT_LE(beforeReset, t.t);  // restarted at the present
    EXPECT_LE(t.t, afterReset);
}

TEST(Timer, PrintsItsLabelAndTheElapsedMilliseconds) {
    Timer t;
    t.t -= 3000;
    const int64_t start = t.t;
    const int64_t before = Timer::now();
    testing::internal::CaptureStdout();
    t.print("timer");
    const std::string out = testing::internal::GetCapturedStdout();
    const int64_t after = Timer::now();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m, std::regex("timer: ([0-9]+)\n"))) << out;
    const int64_t printed = std::stoll(m[1]);
    EXPECT_LE(before - start, printed);
    EXPECT_LE(printed, after - start);
}

}  // namespace
