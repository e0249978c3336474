#pragma once
// Helpers of the opening-book tests: scratch directories and files, and book
// moves copied from a position's legal moves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/Position.h"
#include "book/Book.h"

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvbook-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        EXPECT_FALSE(dir.empty()) << "cannot make a scratch directory";
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A book move: a separate copy of the legal move of cb with these coordinates.
inline Move bookMove(Chessboard& cb, const std::string& coordinates, float score) {
    const Move* m = findMove(cb, coordinates);
    EXPECT_NE(m, nullptr) << coordinates;
    if (!m) return Move(2, 2, 2, 2, u'p', u'.', u' ', false, false, false);
    Move copy(m->orow, m->ocol, m->drow, m->dcol, m->piece, m->capture, m->promotion, m->enpassant,
              m->promote, m->castle);
    copy.score = score;
    return copy;
}

// Every field of a move, for comparisons.
inline std::string fields(const Move& m) {
    std::ostringstream s;
    s << m.orow << ' ' << m.ocol << ' ' << m.drow << ' ' << m.dcol << ' ' << int(m.piece) << ' '
      << int(m.capture) << ' ' << int(m.promotion) << ' ' << m.enpassant << m.promote << m.castle
      << m.check << ' ' << m.score;
    return s.str();
}
