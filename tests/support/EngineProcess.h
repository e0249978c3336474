#pragma once
// The real engine binary as a child process in a working directory of its own:
// lines go to its standard input, lines come back from its standard output.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Chessboard.h"

// A fresh temporary working directory, removed with everything in it on destruction.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::string& path() const { return dir; }
    // Copies the ten move-table files of the build's run directory, all but `except`.
    void copyTables(const std::vector<std::string>& except = {});
    // Writes a settings file with these lines.
    void writeSettings(const std::vector<std::string>& lines);
    void writeFile(const std::string& name, const std::string& content);
    // The usual set-up: the tables and a settings file without the book, so
    // that every answer comes from the search.
    void standard(const std::vector<std::string>& extraSettings = {});

private:
    std::string dir;
};

// Path of the engine binary of this build.
std::string enginePath();

// Lines for a failure message, one an indented line.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

class EngineProcess {
public:
    explicit EngineProcess(const std::string& workdir, const std::vector<std::string>& args = {});
    // Another program in the same harness (an opponent engine, for instance).
    EngineProcess(const std::string& program, const std::string& workdir, const std::vector<std::string>& args);
    ~EngineProcess();  // kills the child if it still runs
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t pid() const { return child; }
    void send(const std::string& line);
    void closeInput();

    // The next line of output (terminator removed); false on end of output or
    // when none arrives within `timeoutMs`.
    bool readLine(std::string& line, int timeoutMs = 20000);
    // Whether the output has ended and every line of it was read.
    bool ended() const { return eof && buffer.find('\n') == std::string::npos; }
    // Lines up to and including the first one that satisfies `done`; fails the
    // calling test (and returns what it got) when that line never comes.
    std::vector<std::string> readUntil(const std::function<bool(const std::string&)>& done, int timeoutMs = 60000);
    std::vector<std::string> readUntilPrefix(const std::string& prefix, int timeoutMs = 60000);
    // Sends "protover VERSION" and returns the lines that came before its
    // feature line: everything the engine wrote in answer to the earlier
    // input. Any protover is answered with the features, and only 2 and above
    // set the session's version: with 1 the fence leaves a protocol-1 session
    // in protocol 1; a protocol-2 session (as xboard starts one) syncs with 2
    // once.
    std::vector<std::string> sync(int version = 1);
    // Reads to the end of output; returns the exit status (-1 when the process
    // did not end within `timeoutMs` or died from a signal) and the lines.
    int waitExit(std::vector<std::string>* rest = nullptr, int timeoutMs = 20000);
    // The signal that ended the process (0 when it exited or has not been reaped).
    int exitSignal() const { return signalled; }
    // Everything the engine wrote to standard error so far.
    std::string errorOutput() const;
    // The rest of the first whole line of standard error that holds `tag`
    // (after the tag), or empty while there is none.
    std::string errorNote(const std::string& tag) const;

private:
    pid_t child = -1;
    int toChild = -1, fromChild = -1;
    std::string buffer;
    bool eof = false;
    std::string stderrPath;
    bool reaped = false;
    int status = -1;
    int signalled = 0;
};

// The feature line of the engine.
extern const std::string FEATURE_LINE;   // the first line of the reply to protover
extern const std::string FEATURES_DONE;  // its last
extern const std::string STARTUP_LINE;

bool startsWith(const std::string& s, const std::string& prefix);

// Follows a game on a board of the test's own: every move sent to the engine
// and every "move " line it writes must be a legal move of the position.
class GameTracker {
public:
    GameTracker();
    // Coordinate text (castling as the king's move) or O-O / O-O-O; false when
    // it is not legal.
    bool play(const std::string& text);
    Chessboard& board() { return *cb; }

private:
    std::unique_ptr<Chessboard> cb;
};
