// Settings files and values from outside. Names that are not files to read
// line by line: a named pipe and a directory are not opened, and no more than
// a settings file's worth is read (a device such as /dev/zero would be one
// endless line); each gives the error line and the defaults, and /dev/null
// reads as an empty file. Values: only whole, finite decimal numbers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "FifoTrap.h"
#include "core/Settings.h"

namespace fs = std::filesystem;

namespace {

TEST(SettingsFileKinds, PipesDirectoriesAndEndlessFilesGiveTheErrorLineAndDefaults) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("zorv_settings_kinds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "directory.ini");
    FifoTrap fifo((dir / "pipe.ini").string());
    // A file of a megabyte and one byte of zeros, a line without end in effect,
    // that begins with a valid setting: nothing of it is taken.
    {
        std::ofstream big(dir / "big.ini", std::ios::binary);
        big << "hashsize=1000\n";
    }
    fs::resize_file(dir / "big.ini", (std::uintmax_t{1} << 20) + 1);
    fs::create_symlink("/dev/null", dir / "null.ini");
    struct Case {
        const char* name;
        bool errorLine;
    };
    for (const Case& c :
         {Case{"directory.ini", true}, Case{"pipe.ini", true}, Case{"big.ini", true}, Case{"null.ini", false}}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Settings s((dir / c.name).string());
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.errorLine ? std::string(Settings::ERROR_LINE) + "\n" : "") << c.name;
        EXPECT_EQ(s.hashsize, Settings::DEFAULT_HASHSIZE) << c.name;
    }
    EXPECT_FALSE(fifo.opened) << "the named pipe was opened";
    fs::remove_all(dir);
}

// Values that are not decimal numbers, or not finite ones, are errors like
// any other bad value: the error line, and the default stays. That includes
// what strtof alone would take (nan, inf, hexadecimal, an overflow to
// infinity) and a value cut short by a NUL byte.
TEST(SettingsValues, OnlyWholeFiniteDecimalNumbersAreTaken) {
    const fs::path path = fs::path(::testing::TempDir()) /
                          ("zorv_settings_values_" + std::to_string(getpid()) + ".ini");
    struct Case {
        std::string line;
        bool error;
        float contempt;  // after the line
        int hashsize;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"contempt=nan", true, 0.75f, Settings::DEFAULT_HASHSIZE},
        {"contempt=-inf", true, 0.75f, Settings::DEFAULT_HASHSIZE},
        {"contempt=infinity", true, 0.75f, Settings::DEFAULT_HASHSIZE},
        {"contempt=0x1p1", true, 0.75f, Settings::DEFAULT_HASHSIZE},
        {"contempt=1e40", true, 0.75f, Settings::DEFAULT_HASHSIZE},  // beyond the float range
        {"contempt=0.5\0junk"s, true, 0.75f, Settings::DEFAULT_HASHSIZE},
        {"hashsize=1000\0junk"s, true, 0.75f, Settings::DEFAULT_HASHSIZE},
        // Sound forms still read.
        {"contempt=-1.5e-1", false, -0.15f, Settings::DEFAULT_HASHSIZE},
        {"contempt=.5", false, 0.5f, Settings::DEFAULT_HASHSIZE},
        {"contempt=1e-50", false, 0.0f, Settings::DEFAULT_HASHSIZE},  // rounds to zero
        {"hashsize=+1000", false, 0.75f, 1000},
    };
    for (const Case& c : cases) {
        {
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f << c.line << "\n";
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Settings s(path.string());
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        const std::string shown = c.line.substr(0, c.line.find('\0'));
        EXPECT_EQ(out, c.error ? std::string(Settings::ERROR_LINE) + "\n" : "") << shown;
        EXPECT_EQ(s.contempt, c.contempt) << shown;
        EXPECT_EQ(s.hashsize, c.hashsize) << shown;
    }
    fs::remove(path);
}

}  // namespace
