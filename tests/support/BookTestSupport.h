#pragma once
// Helpers of the opening-book tests (the book's own and the search's book
// step): scratch directories and files, a small book, settings files, and
// book moves copied from a position's legal moves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "board/Position.h"
#include "book/Book.h"
#include "core/Settings.h"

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
    Move copy(m->orow, m->ocol, m->drow, m->dcol, m->piece, m->capture, m->promotion, m->enpassant, m->promote,
              m->castle);
    copy.score = score;
    return copy;
}

// Every field of a move, for comparisons.
inline std::string fields(const Move& m) {
    std::ostringstream s;
    s << m.orow << ' ' << m.ocol << ' ' << m.drow << ' ' << m.dcol << ' ' << int(m.piece) << ' ' << int(m.capture)
      << ' ' << int(m.promotion) << ' ' << m.enpassant << m.promote << m.castle << m.check << ' ' << m.score;
    return s.str();
}

// A table of 5 buckets (requested size 4) with keys chosen for their buckets:
// 0 -> 0, the smallest key -> 2 (-2^63 leaves -3), and 8, -2, 3 -> 3.
struct SmallBook {
    std::unique_ptr<Book> book = std::make_unique<Book>(4);
    std::map<int64_t, Book::MoveList> lists;

    SmallBook() {
        const int64_t minKey = std::numeric_limits<int64_t>::min();
        Move e4(3, 6, 5, 6, u'p', u'.', u' ', false, false, false);
        Move castle(2, 6, 2, 8, u'k', u'.', u' ', false, false, true);
        castle.score = 3.0f;
        castle.setCheck();
        Move promo(8, 3, 9, 2, u'p', u'R', u'q', false, true, false);
        promo.score = 0.5f;
        Move ep(6, 5, 7, 4, u'p', u'P', u'.', true, false, false);
        ep.score = -1.0f;
        Move knight(9, 3, 7, 4, u'N', u'.', u' ', false, false, false);
        knight.score = 1.0E7f;
        add(8, {promo, ep});
        add(0, {e4});
        add(-2, {knight});
        add(3, {});
        add(minKey, {castle});
    }
    void add(int64_t key, Book::MoveList moves) {
        lists[key] = moves;
        book->put(key, moves);
    }
};

// The settings of a file in `dir` holding these lines.
inline Settings settingsFile(const ScratchDir& dir, const std::string& lines) {
    writeFile(dir.file("settings.ini"), lines);
    return Settings(dir.file("settings.ini"));
}
