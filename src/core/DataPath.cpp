// Data files: the folders they are looked up in and the first that has one. Declared in core/DataPath.h.

#include "core/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// From the build: the data folder relative to the folder of the installed
// programs (or absolute), and the absolute data folder of the configured
// installation prefix, used when the program cannot find its own location.
#if !defined(ZORV_DATA_FROM_PROGRAM) || !defined(ZORV_INSTALL_DATA_DIR)
#error "ZORV_DATA_FROM_PROGRAM and ZORV_INSTALL_DATA_DIR come from cmake/Install.cmake"
#endif

namespace fs = std::filesystem;

namespace DataPath {

std::string installedFolder() {
    const fs::path fromProgram(ZORV_DATA_FROM_PROGRAM);
    if (fromProgram.is_absolute()) return fromProgram.lexically_normal().string();
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return ZORV_INSTALL_DATA_DIR;
    return (program.parent_path() / fromProgram).lexically_normal().string();
}

std::vector<std::string> folders() {
    std::vector<std::string> result;
    const char* env = std::getenv(ENV_VAR);
    if (env && *env) result.emplace_back(env);
    result.push_back(installedFolder());
    return result;
}

std::string locate(const std::string& name) {
    const fs::path given(name);
    if (name.empty() || given.is_absolute()) return name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(given, ec))) return name;
    const fs::path relative = given.lexically_normal();
    for (const std::string& folder : folders()) {
        const fs::path candidate = fs::path(folder) / relative;
        if (fs::exists(fs::status(candidate, ec))) return candidate.string();
    }
    return name;
}

}  // namespace DataPath
