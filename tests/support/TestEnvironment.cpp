// The test programs' view of the build and of the machine. Declared in TestEnvironment.h.

#include "TestEnvironment.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

int runCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string toolPath() { return ZORV_TOOL_PATH; }
std::string runDir() { return ZORV_RUN_DIR; }

bool inCi() {
    const char* v = std::getenv("ZORV_CI");
    return v && std::strcmp(v, "1") == 0;
}
