// A line's words: the runs between separators, whatever separators are given,
// with no empty word from runs of separators at either end or between words.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/Words.h"

namespace {

using Words = std::vector<std::string>;

TEST(SplitWords, HandCheckedLines) {
    struct Case {
        std::string line, separators;
        Words words;
    };
    const Case cases[] = {
        {"", " ", {}},
        {"   ", " ", {}},
        {"go", " ", {"go"}},
        {"  go  depth 5 ", " ", {"go", "depth", "5"}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {"a b", ",", {"a b"}},                                       // only the given separators split
        {"a b", "", {"a b"}},                                        // none: the whole line is one word
        {std::string("a\0b", 3), std::string("\0", 1), {"a", "b"}},  // any character can separate
    };
    for (const Case& c : cases) EXPECT_EQ(splitWords(c.line, c.separators), c.words) << '"' << c.line << '"';
}

// The same split, one character at a time, as the reference.
Words splitByHand(const std::string& line, const std::string& separators) {
    Words out;
    std::string word;
    for (char ch : line) {
        if (separators.find(ch) == std::string::npos) {
            word += ch;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

TEST(SplitWords, AgreesWithACharacterByCharacterSplitOnRandomLines) {
    std::mt19937 random(7);
    const std::string alphabet = "ab \t,\n";
    for (int i = 0; i < 2000; i++) {
        std::string line;
        const int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int k = 0; k < length; k++)
            line += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        for (const std::string separators : {" ", " \t", ",\n", " \t,\n"})
            EXPECT_EQ(splitWords(line, separators), splitByHand(line, separators)) << '"' << line << '"';
    }
}

}  // namespace
