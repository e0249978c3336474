// Command words: both front ends split a line at their separators only, and
// runs of separators at either end or between words make no empty words. The
// process sees both front ends, so their two splits are compared here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uci/UciZorv.h"
#include "xboard/WBZorv.h"

namespace {

using Words = std::vector<std::string>;

TEST(Words, SplitAtTheFrontEndsSeparatorsOnly) {
    struct Case {
        std::string line;
        Words uci, xboard;
    };
    const Case cases[] = {
        {"", {}, {}},
        {" \t\r\n\f", {}, {}},
        {"go", {"go"}, {"go"}},
        {"  go  wtime\t300000\r\n", {"go", "wtime", "300000"}, {"go", "wtime", "300000"}},
        {"setoption name Hash value 64",
         {"setoption", "name", "Hash", "value", "64"},
         {"setoption", "name", "Hash", "value", "64"}},
        {"a\vb", {"a", "b"}, {"a\vb"}},  // a vertical tab separates UCI words only
        {"\fe2e4\f", {"e2e4"}, {"e2e4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UciZorv::words(c.line), c.uci) << '"' << c.line << '"';
        EXPECT_EQ(WBZorv::words(c.line), c.xboard) << '"' << c.line << '"';
    }
}

}  // namespace
