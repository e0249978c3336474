#pragma once
// The engine's protocol output: every line of either front end and of the
// thinking goes out here, whole and flushed, one line at a time, whichever
// thread writes it.

#include <string>

namespace OutputSink {

void writeLine(const std::string& line);

}  // namespace OutputSink
