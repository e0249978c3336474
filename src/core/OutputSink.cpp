// The protocol output under its one lock. Declared in core/OutputSink.h.

#include "core/OutputSink.h"

#include <iostream>
#include <mutex>

namespace {

std::mutex outputMutex;

}  // namespace

void OutputSink::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
}
