#pragma once
// Reading a whole data file of the engine (move tables, book, settings), bounded
// in size: a named pipe under the file's name would block the start-up for
// good, a directory fails inside the stream, and a device such as /dev/zero
// would never end.

#include <cstddef>
#include <string>

enum class FileRead { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Reads the file at `path` into `bytes`. A directory, a named pipe or a socket
// is NotAFile; so is any other file that is not a regular one when
// `regularOnly` is set (otherwise a device such as /dev/null is read). More
// than `maxBytes` bytes is TooLarge: a regular file larger than that is
// refused by its size, unread.
FileRead readFile(const std::string& path, size_t maxBytes, bool regularOnly, std::string& bytes);
