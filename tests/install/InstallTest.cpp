// The installation: `cmake --install` into a temporary prefix, its files and
// xboard's two entries, each started as xboard starts it; then the installed
// engine started from an empty working directory elsewhere, which must read
// its installed files, name them, and play a legal game; and the
// order in which the working directory, ZORV_DATA and the installed data
// folder are searched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineProcess.h"
#include "TestSupport.h"
#include "board/MoveTable.h"
#include "core/DataPath.h"
#include "book/Book.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (const MoveTable::TableFile& f : MoveTable::FILES) names.push_back(fs::path(f.name).filename().string());
    return names;
}

// One installation for the whole program, removed at its end.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The engine's children inherit the environment: a ZORV_DATA of the
        // caller's would change what they read.
        unsetenv(DataPath::ENV_VAR);
        prefixDir = new WorkDir;
        prefix = fs::path(prefixDir->path()) / "usr";
        const std::string command = std::string("'") + ZORV_CMAKE_COMMAND + "' --install '" + ZORV_BINARY_DIR +
                                    "' --prefix '" + prefix.string() + "' 2>&1";
        installStatus = runCommand(command, installOutput);
    }
    static void TearDownTestSuite() {
        delete prefixDir;
        prefixDir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }
    void TearDown() override { unsetenv(DataPath::ENV_VAR); }

    static fs::path engine() { return prefix / ZORV_INSTALL_GAMESDIR / "zorv"; }
    static fs::path uciEngine() { return prefix / ZORV_INSTALL_GAMESDIR / "zorv-uci"; }
    static fs::path data() { return prefix / ZORV_INSTALL_DATADIR; }

    static WorkDir* prefixDir;
    static fs::path prefix;
    static int installStatus;
    static std::string installOutput;
};

WorkDir* Installed::prefixDir = nullptr;
fs::path Installed::prefix;
int Installed::installStatus = -1;
std::string Installed::installOutput;

TEST_F(Installed, PutsEveryFileInItsPlace) {
    EXPECT_TRUE(fs::is_regular_file(engine()));
    EXPECT_TRUE(fs::is_regular_file(prefix / ZORV_INSTALL_GAMESDIR / "zorv-tool"));
    std::vector<std::string> dataFiles = tableNames();
    dataFiles.push_back("book106.bin");
    dataFiles.push_back("settings.ini");
    for (const std::string& name : dataFiles) {
        // The installed files are the build's ready working directory's.
        ASSERT_TRUE(fs::is_regular_file(data() / name)) << name;
        EXPECT_EQ(readFile(data() / name), readFile(fs::path(runDir()) / name)) << name;
    }
    const fs::path man = prefix / ZORV_INSTALL_MANDIR / "man6";
    EXPECT_TRUE(fs::is_regular_file(man / "zorv.6.gz") || fs::is_regular_file(man / "zorv.6"));
    // The one manual page also under the names of the other two programs.
    for (const char* other : {"zorv-tool", "zorv-uci"}) {
        const fs::path link = fs::exists(man / "zorv.6.gz") ? man / (std::string(other) + ".6.gz")
                                                            : man / (std::string(other) + ".6");
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::is_regular_file(link)) << link;  // and it resolves
    }
    // xboard's plugin files name the installed engine by its path under this
    // prefix; the UCI entry by a command of its own (xboard names the entries
    // of its list by their commands), a link to the same program.
    EXPECT_EQ(readFile(prefix / ZORV_INSTALL_PLUGINDIR / "zorv.eng"),
              "plugin spec 0.0\n" + engine().string() + "\nchess\n");
    EXPECT_EQ(readFile(prefix / ZORV_INSTALL_UCI_PLUGINDIR / "zorv-uci.eng"),
              "plugin spec 0.0\n" + uciEngine().string() + "\nchess\n");
    EXPECT_TRUE(fs::is_symlink(uciEngine()));
    EXPECT_TRUE(fs::equivalent(uciEngine(), engine()));
    // The package's documents: the copyright file, and a changelog whose
    // newest entry is this version.
    const fs::path doc = prefix / ZORV_INSTALL_DOCDIR;
    EXPECT_NE(readFile(doc / "copyright").find("Upstream-Name: Zorv\n"), std::string::npos);
    std::string changelog;
    if (fs::exists(doc / "changelog.gz"))
        ASSERT_EQ(runCommand("gzip -dc '" + (doc / "changelog.gz").string() + "'", changelog), 0);
    else
        changelog = readFile(doc / "changelog");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')), "zorv (" ZORV_VERSION ") unstable; urgency=medium");
}

// Each entry of xboard's list started as xboard starts it: the xboard entry's
// command as it is, answering "protover 2" with its own feature line; the UCI
// entry's through polyglot (what xboard's -fUCI runs), which relays the
// engine's UCI name and options as xboard features.
TEST_F(Installed, EachEngineListEntrySpeaksItsProtocol) {
    WorkDir cwd;
    {
        EngineProcess e(engine().string(), cwd.path(), {});
        e.send("xboard");
        e.send("protover 2");
        const Lines lines = e.readUntilPrefix("feature ");
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(startsWith(lines.back(), "feature myname=\"Zorv v1.06a\" ")) << joined(lines);
        e.send("quit");
        EXPECT_EQ(e.waitExit(), 0);
    }
    std::string polyglot;
    for (const char* p : {"/usr/games/polyglot", "/usr/bin/polyglot"})
        if (fs::exists(p)) polyglot = p;
    if (polyglot.empty()) ZORV_SKIP_WITHOUT("polyglot is not installed");
    EngineProcess adapter(polyglot, cwd.path(), {"-noini", "-ec", uciEngine().string(), "-ed", cwd.path()});
    adapter.send("xboard");
    adapter.send("protover 2");
    const Lines lines = adapter.readUntil([](const std::string& l) { return l == "feature done=1"; });
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_NE(all.find("feature myname=\"Zorv v1.06a\"\n"), std::string::npos) << all;
    EXPECT_NE(all.find("feature option=\"Contempt -spin"), std::string::npos) << all;
    adapter.send("quit");
    EXPECT_EQ(adapter.waitExit(), 0);
}

// From an empty working directory elsewhere, the installed engine names the
// installed settings, book and tables as it reads them, and plays a legal game
// whose first move is one of its book's moves for the start position.
TEST_F(Installed, PlaysFromAnEmptyWorkingDirectoryWithItsInstalledFiles) {
    WorkDir cwd;
    EngineProcess e(engine().string(), cwd.path(), {});
    e.send("xboard");
    Lines expected = {"reading settings: " + (data() / "settings.ini").string(),
                      "reading bookfile: " + (data() / "book106.bin").string() + "...done."};
    for (const std::string& name : tableNames())
        expected.push_back("reading move table: " + (data() / name).string() + "...done.");
    expected.push_back(STARTUP_LINE);
    EXPECT_EQ(e.sync(), expected) << joined(e.sync());

    std::string error;
    const std::unique_ptr<Book> book = Book::read((data() / "book106.bin").string(), error);
    ASSERT_TRUE(book) << error;
    GameTracker game;
    const auto* startMoves = static_cast<const Book::MoveList*>(book->table().get(game.board().getHashKey()));
    ASSERT_NE(startMoves, nullptr);

    e.send("new");
    e.send("go");
    std::mt19937 rng(16);
    for (int ply = 0; ply < 12; ply++) {
        // A mate or stalemate ends the game early (a random defence can walk into one).
        if (game.board().legalMoves().empty()) break;
        if (ply % 2 == 0) {
            const Lines lines = e.readUntilPrefix("move ");
            ASSERT_FALSE(lines.empty());
            ASSERT_TRUE(startsWith(lines.back(), "move ")) << joined(lines);
            const std::string text = lines.back().substr(5);
            if (ply == 0) {
                bool inBook = false;
                for (const Move& m : *startMoves) inBook = inBook || m.toCoordinates() == text;
                EXPECT_TRUE(inBook) << "first move " << text << " is not a book move";
            }
            ASSERT_TRUE(game.play(text)) << "illegal engine move " << text << " in\n" << game.board().toString();
        } else {
            const std::vector<Move*> legal = game.board().legalMoves();
            const std::string text = legal[rng() % legal.size()]->toCoordinates();
            ASSERT_TRUE(game.play(text));
            e.send(text);
        }
    }
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
    EXPECT_EQ(e.errorOutput(), "");
}

// The working directory comes first, then ZORV_DATA, then the installed folder;
// a file of the working directory is read silently, as always.
TEST_F(Installed, SearchesTheWorkingDirectoryThenZorvDataThenTheInstalledFolder) {
    WorkDir cwd, extra;
    // The user's settings in the working directory: no book, so no book line.
    cwd.writeSettings({"useBook=false"});
    fs::copy_file(data() / "bkmoves.bin", fs::path(cwd.path()) / "bkmoves.bin");
    fs::copy_file(data() / "bkmoves.bin", fs::path(extra.path()) / "bkmoves.bin");
    fs::copy_file(data() / "wqmoves.bin", fs::path(extra.path()) / "wqmoves.bin");
    // A settings file in ZORV_DATA loses to the working directory's.
    extra.writeSettings({"hashsize=x"});
    setenv(DataPath::ENV_VAR, extra.path().c_str(), 1);
    EngineProcess e(engine().string(), cwd.path(), {});
    e.send("xboard");
    Lines expected;
    for (const std::string& name : tableNames()) {
        if (name == "bkmoves.bin") continue;
        const fs::path from = name == "wqmoves.bin" ? fs::path(extra.path()) : data();
        expected.push_back("reading move table: " + (from / name).string() + "...done.");
    }
    expected.push_back(STARTUP_LINE);
    EXPECT_EQ(e.sync(), expected);
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
    EXPECT_EQ(e.errorOutput(), "");
}

// ZORV_DATA's settings file names a book that only ZORV_DATA holds; a broken
// table there is reported under its full path and built in code instead.
TEST_F(Installed, ReadsTheBookNamedInZorvDataSettingsAndNamesAFaultyFileInFull) {
    WorkDir cwd, extra;
    extra.writeSettings({"bookFile=./other.bin"});
    fs::copy_file(data() / "book106.bin", fs::path(extra.path()) / "other.bin");
    extra.writeFile("wnmoves.bin", "not a table");
    setenv(DataPath::ENV_VAR, extra.path().c_str(), 1);
    EngineProcess e(engine().string(), cwd.path(), {});
    e.send("xboard");
    const fs::path x(extra.path());
    Lines expected = {"reading settings: " + (x / "settings.ini").string(),
                      "reading bookfile: " + (x / "other.bin").string() + "...done."};
    for (const std::string& name : tableNames())
        expected.push_back(name == "wnmoves.bin" ? "ERROR: could not read " + (x / name).string()
                                                 : "reading move table: " + (data() / name).string() + "...done.");
    expected.push_back(STARTUP_LINE);
    EXPECT_EQ(e.sync(), expected);
    e.send("quit");
    EXPECT_EQ(e.waitExit(), 0);
    EXPECT_NE(e.errorOutput().find("move table " + (x / "wnmoves.bin").string() + ": not a move-table file"),
              std::string::npos)
        << e.errorOutput();
}

// The lookup itself: absolute names as given, anything in the working
// directory under the name (even a directory, which the loader then reports),
// and the name as given when no place has the file.
TEST(DataPath, KeepsAbsoluteNamesWorkingDirectoryEntriesAndMissingNames) {
    WorkDir cwd, extra;
    extra.writeFile("a.bin", "a");
    extra.writeFile("b.bin", "b");
    fs::create_directory(fs::path(cwd.path()) / "b.bin");
    setenv(DataPath::ENV_VAR, extra.path().c_str(), 1);
    const fs::path here = fs::current_path();
    fs::current_path(cwd.path());
    EXPECT_EQ(DataPath::locate("./a.bin"), (fs::path(extra.path()) / "a.bin").string());
    EXPECT_EQ(DataPath::locate("a.bin"), (fs::path(extra.path()) / "a.bin").string());
    EXPECT_EQ(DataPath::locate("./b.bin"), "./b.bin");
    EXPECT_EQ(DataPath::locate("./missing.bin"), "./missing.bin");
    EXPECT_EQ(DataPath::locate("/nonexistent/a.bin"), "/nonexistent/a.bin");
    setenv(DataPath::ENV_VAR, "", 1);
    EXPECT_EQ(DataPath::locate("./a.bin"), "./a.bin");
    fs::current_path(here);
    unsetenv(DataPath::ENV_VAR);
}

}  // namespace
