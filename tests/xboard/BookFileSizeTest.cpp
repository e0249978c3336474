// A book file far larger than any book, through the real engine in both
// protocols: refused at once with its size named, never read, and the engine
// plays on without a book.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineProcess.h"
#include "book/Book.h"

namespace fs = std::filesystem;

namespace {

// Bytes the process has read through read() so far (the kernel's count).
int64_t bytesReadBy(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        int64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

// A sparse file of 3 GiB in `dir`: no disk space, but its size says it all.
std::string hugeFile(const WorkDir& dir) {
    const std::string path = dir.path() + "/huge.bin";
    { std::ofstream(path, std::ios::binary); }
    fs::resize_file(path, std::uintmax_t{3} << 30);
    return path;
}

const std::string REASON = "file too large for a book (3221225472 bytes, at most " +
                           std::to_string(Book::MAX_FILE_BYTES) + ")";

TEST(BookFileSize, XboardStartRefusesAHugeBookUnreadAndSearches) {
    WorkDir dir;
    const std::string path = hugeFile(dir);
    dir.standard({"useBook=true", "bookFile=" + path});
    EngineProcess engine(dir.path());
    std::string first;
    ASSERT_TRUE(engine.readLine(first));
    EXPECT_EQ(first, "reading bookfile: " + path + "...ERROR: Could not read" + path);
    engine.send("xboard");
    engine.sync();
    // The start-up read the move tables and the settings: well under the book.
    const int64_t read = bytesReadBy(engine.pid());
    ASSERT_GE(read, 0);
    EXPECT_LT(read, int64_t{64} << 20);
    EXPECT_NE(engine.errorOutput().find("Opening book " + path + ": " + REASON), std::string::npos)
        << engine.errorOutput();
    GameTracker game;
    engine.send("new");
    engine.send("st 1");
    engine.send("go");
    const std::vector<std::string> lines = engine.readUntilPrefix("move ");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(game.play(lines.back().substr(5))) << lines.back();
}

TEST(BookFileSize, UciBookFileOptionRefusesAHugeBookWithItsReason) {
    WorkDir dir;
    const std::string path = hugeFile(dir);
    dir.standard();
    EngineProcess engine(dir.path());
    engine.send("uci");
    engine.readUntil([](const std::string& l) { return l == "uciok"; });
    engine.send("setoption name BookFile value " + path);
    engine.send("isready");
    const std::vector<std::string> lines = engine.readUntil([](const std::string& l) { return l == "readyok"; });
    const int64_t read = bytesReadBy(engine.pid());
    ASSERT_GE(read, 0);
    EXPECT_LT(read, int64_t{64} << 20);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_NE(all.find("info string Opening book " + path + ": " + REASON), std::string::npos) << all;
    EXPECT_NE(all.find("info string setoption BookFile: cannot read the book " + path + "; nothing changed"),
              std::string::npos)
        << all;
}

}  // namespace
