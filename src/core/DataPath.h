#pragma once
// Where the engine's data files (the move tables, the opening book and the
// settings file) are read from.
//
// A relative name is looked up, in this order:
//   1. in the working directory (an entry of any kind there under that name);
//   2. in the folder named by the environment variable ZORV_DATA, when it is
//      set and not empty;
//   3. in the installed data folder (share/zorv of the installation the
//      running program belongs to).
// An absolute name is used as given.

#include <string>
#include <vector>

namespace DataPath {

inline constexpr const char* ENV_VAR = "ZORV_DATA";

// The folders searched after the working directory, in order.
std::vector<std::string> folders();

// The installed data folder: the one the build configured, found from the
// running program's own location (so that an installation under any prefix
// finds its files).
std::string installedFolder();

// The path to open for the data file `name`: `name` itself when it is
// absolute or when the working directory has it (so that an engine started
// there reads, and names, exactly what it always did), otherwise the file in
// the first folder that has it; `name` itself again when none does, so that
// a missing file is reported under the name it was asked for.
std::string locate(const std::string& name);

}  // namespace DataPath
