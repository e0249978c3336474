// Settings files from outside.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/Settings.h"

// Parses the input as settings lines and ignores the outcome, so only a crash or an escaping
// exception fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Settings* defaults = new Settings(std::string("/nonexistent/settings.ini"));
    // Work on a copy, so that one input's values don't carry over into the next.
    Settings s = *defaults;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    s.readLines(in, error);
    return 0;
}
