// The settings file: defaults, keys, values and the error line.

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "core/Settings.h"

namespace {

// What one construction of Settings yields: the parsed values and the text it wrote to standard
// output. The settings are held by value, so they outlive the local object in readFile.
struct Read {
    Settings s;
    std::string out;
};

// A null pointer means no file at all, while a pointer to an empty string makes an empty file. The
// tests expect the error line for the first and not for the second.
Read readFile(const std::string* content) {
    // One file per process: ctest runs the tests of this program side by side.
    const std::string path = ::testing::TempDir() + "zorv_settings_" + std::to_string(getpid()) + ".ini";
    // Calls in one process share this path, so a file left by an earlier call has to go before the
    // null case can find none.
    std::remove(path.c_str());
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Settings opens the file.
    if (content) std::ofstream(path) << *content;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Settings s(path);
    Read r{s, testing::internal::GetCapturedStdout()};
    // The error text is dropped, but the capture must still be ended: googletest allows one
    // capture per stream at a time, and the next call starts another.
    testing::internal::GetCapturedStderr();
    return r;
}

// Compared with the whole output, so a second error line or any other text fails too.
const std::string ERROR = std::string(Settings::ERROR_LINE) + "\n";

TEST(Settings, NoFileGivesDefaultsAndTheErrorLine) {
    const Read r = readFile(nullptr);
    EXPECT_EQ(r.out, ERROR);
    EXPECT_EQ(r.s.bestMovesDepth, 4);
    EXPECT_EQ(r.s.hashsize, 300000);
    EXPECT_EQ(r.s.contempt, 0.75f);
    EXPECT_EQ(r.s.book, "./book106.bin");
    EXPECT_EQ(r.s.resignVal, 9.0f);
    EXPECT_TRUE(r.s.postThinking && r.s.useBook && r.s.useNullMove && r.s.useFutility && r.s.useLMR);
    EXPECT_FALSE(r.s.resign || r.s.valuesAbsolute);
}

TEST(Settings, KeysAndValues) {
    // The check is a plain function pointer, so the lambdas below can't capture anything.
    struct Case {
        const char* content;
        bool error;
        void (*check)(const Settings&);
    };
    const Case cases[] = {
        {"", false, [](const Settings& s) { EXPECT_EQ(s.hashsize, 300000); }},
        {"hashsize=1000\n", false, [](const Settings& s) { EXPECT_EQ(s.hashsize, 1000); }},
        // an error keeps the earlier values and stops reading
        {"hashsize=1000\nhashsize=\ncontempt=2\n", true,
         [](const Settings& s) {
             // The empty second value leaves 1000 in place, and contempt=2 is never reached, so
             // contempt stays at its default 0.75.
             EXPECT_EQ(s.hashsize, 1000);
             EXPECT_EQ(s.contempt, 0.75f);
         }},
        {"hashsize==5\n", true, [](const Settings& s) { EXPECT_EQ(s.hashsize, 300000); }},
        {"hashsize=12x\n", true, [](const Settings& s) { EXPECT_EQ(s.hashsize, 300000); }},
        {"hashsize=99999999999\n", true, [](const Settings& s) { EXPECT_EQ(s.hashsize, 300000); }},
        {"hashsize=-7\ncontempt=1.5e1\nresignVal=9\n", false,
         [](const Settings& s) {
             EXPECT_EQ(s.hashsize, -7);
             EXPECT_EQ(s.contempt, 15.0f);
             EXPECT_EQ(s.resignVal, 9.0f);
         }},
        {"contempt=abc\n", true, [](const Settings& s) { EXPECT_EQ(s.contempt, 0.75f); }},
        {"useBook=TRUE\nuseNullMove=True\nuseLMR=true\nresign=true\n", false,
         [](const Settings& s) { EXPECT_TRUE(s.useBook && s.useNullMove && s.useLMR && s.resign); }},
        {"useBook=yes\nuseFutility=1\npostThinking=\n", true,
         [](const Settings& s) {
             // Both default to true, so false shows that "yes" and "1" were read as false without
             // an error. The error comes from the empty postThinking value, which leaves that
             // default alone.
             EXPECT_FALSE(s.useBook || s.useFutility);
             EXPECT_TRUE(s.postThinking);
         }},
        {"bookFile=./other.bin\n", false, [](const Settings& s) { EXPECT_EQ(s.book, "./other.bin"); }},
        {"bookFile=./a=b.bin\n", false, [](const Settings& s) { EXPECT_EQ(s.book, "./a"); }},
        // "resign=" does not take a resignVal line; the last line of a key wins
        {"resignVal=3.5\nresign=false\nresign=TRUE\n", false,
         [](const Settings& s) {
             EXPECT_EQ(s.resignVal, 3.5f);
             EXPECT_TRUE(s.resign);
         }},
        {"valuesAbsolute=true\n", false, [](const Settings& s) { EXPECT_TRUE(s.valuesAbsolute); }},
        // threads: 1 to 64; anything else is an error and keeps the value before it
        {"threads=4\n", false, [](const Settings& s) { EXPECT_EQ(s.threads, 4); }},
        {"threads=64\nthreads=1\n", false, [](const Settings& s) { EXPECT_EQ(s.threads, 1); }},
        {"threads=3\nthreads=0\n", true, [](const Settings& s) { EXPECT_EQ(s.threads, 3); }},
        {"threads=65\n", true, [](const Settings& s) { EXPECT_EQ(s.threads, 1); }},
        {"threads=two\n", true, [](const Settings& s) { EXPECT_EQ(s.threads, 1); }},
        // the seeds: 0 or more; strengthSeed and bookSeed are separate keys
        {"bookSeed=42\nstrengthSeed=7\n", false,
         [](const Settings& s) {
             EXPECT_EQ(s.bookSeed, 42u);
             EXPECT_EQ(s.strengthSeed, 7u);
         }},
        {"bookSeed=5\nbookSeed=-1\n", true, [](const Settings& s) { EXPECT_EQ(s.bookSeed, 5u); }},
        {"strengthSeed=3\n", false, [](const Settings& s) { EXPECT_EQ(s.bookSeed, 0u); }},
        // comments, other keys, leading blanks and a wrong case are ignored
        {"# hashsize=5\n hashsize=5\nHashsize=5\nunknown=1\n\n", false,
         [](const Settings& s) { EXPECT_EQ(s.hashsize, 300000); }},
        {"hashsize=64\r\n", false, [](const Settings& s) { EXPECT_EQ(s.hashsize, 64); }},
    };
    for (const Case& c : cases) {
        const std::string content = c.content;
        const Read r = readFile(&content);
        // A row without an error must print nothing at all. The content is added to the message to
        // tell which row failed.
        EXPECT_EQ(r.out, c.error ? ERROR : "") << c.content;
        c.check(r.s);
    }
}

}  // namespace
