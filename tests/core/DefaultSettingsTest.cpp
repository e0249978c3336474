// The settings file the build puts into the run directory: every key at its
// default value, and no error line.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "TestEnvironment.h"
#include "core/Settings.h"

namespace {

// The reference values come from a Settings object built on a path that must not exist. Comparing
// fields can't reveal an absent key, which would also leave the default, so the raw text is
// scanned afterwards.
TEST(DefaultSettingsFile, HoldsEveryKeyAtItsDefault) {
    const std::string path = runDir() + "/settings.ini";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Settings defaults(runDir() + "/no-such-settings.ini");
    const std::string missing = testing::internal::GetCapturedStdout();
    // Ends the stderr capture and drops its text; only stdout is checked.
    testing::internal::GetCapturedStderr();
    // Stops here unless the load failed as intended, since the object would otherwise be no
    // reference for defaults.
    ASSERT_EQ(missing, std::string(Settings::ERROR_LINE) + "\n");
    testing::internal::CaptureStdout();
    const Settings file(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no error line

    EXPECT_EQ(file.hashsize, defaults.hashsize);
    EXPECT_EQ(file.contempt, defaults.contempt);
    EXPECT_EQ(file.book, defaults.book);
    EXPECT_EQ(file.resignVal, defaults.resignVal);
    EXPECT_EQ(file.postThinking, defaults.postThinking);
    EXPECT_EQ(file.useBook, defaults.useBook);
    EXPECT_EQ(file.useNullMove, defaults.useNullMove);
    EXPECT_EQ(file.useFutility, defaults.useFutility);
    EXPECT_EQ(file.useLMR, defaults.useLMR);
    EXPECT_EQ(file.resign, defaults.resign);
    EXPECT_EQ(file.valuesAbsolute, defaults.valuesAbsolute);
    EXPECT_EQ(file.threads, defaults.threads);
    // Pins the actual number, which comparing the two objects can't do.
    EXPECT_EQ(defaults.threads, 1);

    // each of the twelve keys appears once, each after a comment line
    const std::vector<std::string> keys = {
        "hashsize=",    "contempt=", "useNullMove=", "useBook=",   "postThinking=",   "bookFile=",
        "useFutility=", "useLMR=",   "resign=",      "resignVal=", "valuesAbsolute=", "threads="};
    std::ifstream in(path);
    std::string line, previous;
    // A multiset keeps repeats, so a key written twice counts 2 and fails below.
    std::multiset<std::string> seen;
    while (std::getline(in, line)) {
        // Keys match only at the line start, so "#threads=1" is not counted.
        for (const std::string& k : keys)
            if (line.rfind(k, 0) == 0 && !(k == "resign=" && line.rfind("resignVal=", 0) == 0)) {
                seen.insert(k);
                EXPECT_EQ(previous.rfind("#", 0), 0u) << "no comment before " << line;
            }
        // Blank lines count too: one between comment and key fails the check.
        previous = line;
    }
    for (const std::string& k : keys) EXPECT_EQ(seen.count(k), 1u) << k;
}

}  // namespace
