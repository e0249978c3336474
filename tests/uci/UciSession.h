#pragma once
// A UCI session with the engine process for the tests: the working directory,
// the handshake, searches checked for a legal bestmove, and the words and
// fields of info lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "TestSupport.h"
#include "board/Position.h"

using Lines = std::vector<std::string>;

inline bool isBestmove(const std::string& l) { return startsWith(l, "bestmove "); }

// The words of a line.
inline Lines words(const std::string& l) {
    Lines w;
    std::string cur;
    for (char c : l) {
        if (c == ' ') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
}

// The value after `key` in an info line, or "" when the line has none.
inline std::string field(const std::string& line, const std::string& key) {
    const Lines w = words(line);
    for (size_t i = 0; i + 1 < w.size(); i++)
        if (w[i] == key) return w[i + 1];
    return "";
}

// A working directory with the tables, a small table and the build's book.
struct Uci {
    WorkDir dir;
    std::unique_ptr<EngineProcess> e;

    explicit Uci(bool book = false)
        : Uci(std::vector<std::string>{book ? "useBook=true" : "useBook=false", "hashsize=20000",
                                       "bookFile=" + runDir() + "/book106.bin"}) {}
    // With a settings file of exactly these lines.
    explicit Uci(const std::vector<std::string>& settings) {
        dir.copyTables();
        dir.writeSettings(settings);
        e = std::make_unique<EngineProcess>(dir.path());
    }
    // "uci" and the lines up to uciok.
    Lines handshake() {
        e->send("uci");
        return e->readUntil([](const std::string& l) { return l == "uciok"; });
    }
    // "isready" and the lines before readyok.
    Lines ready() {
        e->send("isready");
        Lines l = e->readUntil([](const std::string& x) { return x == "readyok"; });
        if (!l.empty()) l.pop_back();
        return l;
    }
    // Sends the position and go, reads to the bestmove and checks it is legal
    // there. Returns the lines with the bestmove last.
    Lines search(const std::string& position, const std::string& go) {
        e->send("position " + position);
        e->send(go);
        Lines l = e->readUntil(isBestmove);
        expectLegal(position, l, go);
        return l;
    }
    static void expectLegal(const std::string& position, const Lines& l, const std::string& what) {
        ASSERT_FALSE(l.empty()) << what;
        ASSERT_TRUE(isBestmove(l.back())) << what << joined(l);
        Chessboard cb;
        std::string text = position;
        if (startsWith(text, "fen ")) text = text.substr(4);
        std::string error;
        ASSERT_TRUE(setUpPosition(cb, text, error)) << error;
        const Lines w = words(l.back());
        ASSERT_GE(w.size(), 2u);
        Move* m = findMove(cb, w[1]);
        EXPECT_NE(m, nullptr) << what << ": illegal bestmove " << w[1] << " in " << position;
        if (m && w.size() >= 4) {
            EXPECT_EQ(w[2], "ponder") << l.back();
            cb.doMove(m);
            EXPECT_NE(findMove(cb, w[3]), nullptr) << what << ": illegal ponder move in " << l.back();
        }
    }
};

// The last info line with a score.
inline std::string lastScored(const Lines& l) {
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (startsWith(*it, "info ") && it->find(" score ") != std::string::npos) return *it;
    return "";
}
