// Reading a whole data file, bounded in size.

#include "core/FileRead.h"

#include <filesystem>
#include <fstream>

FileRead readFile(const std::string& path, size_t maxBytes, bool regularOnly, std::string& bytes) {
    namespace fs = std::filesystem;
    bytes.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return FileRead::Missing;
    if (fs::is_directory(status) || fs::is_fifo(status) || fs::is_socket(status) ||
        (regularOnly && !fs::is_regular_file(status)))
        return FileRead::NotAFile;
    // A regular file says its size: one too large is refused before a byte of
    // it is read (a file of gigabytes would otherwise take seconds and the
    // memory of the bound). The bound on the reading below still holds for a
    // file that grows meanwhile and for the devices that report no size.
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > maxBytes) return FileRead::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Missing;
    char chunk[1 << 16];
    while (bytes.size() <= maxBytes) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) return FileRead::Unreadable;
    if (bytes.size() > maxBytes) return FileRead::TooLarge;
    return FileRead::Ok;
}
