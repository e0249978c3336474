// The engine process harness of the tests. Declared in EngineProcess.h.

#include "EngineProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "board/Position.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

const std::string FEATURE_LINE =
    "feature myname=\"Zorv v1.06a\" setboard=1 ping=1 analyze=1 sigint=0 memory=1 smp=1 usermove=0 "
    "reuse=1 draw=1 exclude=1";
// sync() compares whole lines with this text, so the two must match exactly or every sync() runs
// into its timeout.
const std::string FEATURES_DONE = "feature done=1";
const std::string STARTUP_LINE = "Zorv v1.06a started succesfully";

// Searching backwards from position 0 can only match at the start, so the rest of a long line is
// not scanned. An empty prefix matches every line.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string enginePath() { return std::string(ZORV_BINARY_DIR) + "/zorv"; }

WorkDir::WorkDir() {
    std::string pattern = (fs::temp_directory_path() / "zorv-front-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
    // holds the real directory name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

WorkDir::~WorkDir() {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir, ec);
}

// `except` is compared with bare file names, so an entry with a directory part never matches.
// copy_file throws when the target exists, so a table can be copied into a directory only once.
void WorkDir::copyTables(const std::vector<std::string>& except) {
    for (const MoveTable::TableFile& f : MoveTable::FILES) {
        const std::string name = fs::path(f.name).filename().string();
        bool skip = false;
        for (const std::string& e : except) skip = skip || e == name;
        if (!skip) fs::copy_file(fs::path(runDir()) / name, fs::path(dir) / name);
    }
}

void WorkDir::writeFile(const std::string& name, const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before an engine can be started on it.
    std::ofstream(fs::path(dir) / name) << content;
}

void WorkDir::writeSettings(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    writeFile("settings.ini", text);
}

void WorkDir::standard(const std::vector<std::string>& extraSettings) {
    copyTables();
    std::vector<std::string> lines = {"useBook=false", "hashsize=20000"};
    lines.insert(lines.end(), extraSettings.begin(), extraSettings.end());
    writeSettings(lines);
}

EngineProcess::EngineProcess(const std::string& workdir, const std::vector<std::string>& args)
    : EngineProcess(enginePath(), workdir, args) {}

EngineProcess::EngineProcess(const std::string& exe, const std::string& workdir, const std::vector<std::string>& args) {
    std::signal(SIGPIPE, SIG_IGN);  // a dead child must fail the test, not end it
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    // "/b/zorv" gives "zorv-stderr.txt"; without a slash, npos + 1 wraps to 0 and the whole name
    // is used. Programs of different names can thus share a working directory.
    stderrPath = workdir + "/" + exe.substr(exe.rfind('/') + 1) + "-stderr.txt";
    std::vector<std::string> argStore = {exe};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // The pointers refer into argStore, which must not grow from here on, since that could move
    // the strings.
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // An ignored signal stays ignored across execv, so the default is restored for the engine.
        std::signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        // Opened before chdir, so that a relative workdir still resolves against the directory of
        // the test.
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        close(in[0]);
        // If the child kept its copy of the write end, it would never see the end of its own
        // input.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(workdir.c_str()) != 0) _exit(126);
        execv(exe.c_str(), argv.data());
        // _exit skips the exit handlers and stream buffers copied from the test process. A program
        // that cannot be started shows up as status 127, a failed chdir as 126.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, read() could not report the end of output.
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
    // Engines started later must not inherit these ends: a copy of toChild in another child would
    // keep closeInput() from ending this one's input.
    fcntl(toChild, F_SETFD, FD_CLOEXEC);
    fcntl(fromChild, F_SETFD, FD_CLOEXEC);
}

EngineProcess::~EngineProcess() {
    // The end of input comes first, as a chance to quit; the loop below then waits about half a
    // second (50 times 10 ms) before SIGKILL.
    if (toChild >= 0) close(toChild);
    if (!reaped && child > 0) {
        // Give a process that is ending a moment, then stop it.
        for (int i = 0; i < 50 && !reaped; i++) {
            int st;
            if (waitpid(child, &st, WNOHANG) == child)
                reaped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!reaped) {
            kill(child, SIGKILL);
            int st;
            // A killed child still has to be reaped, or it stays as a zombie.
            waitpid(child, &st, 0);
        }
    }
    if (fromChild >= 0) close(fromChild);
}

void EngineProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    // write may accept only part of the text, so the loop goes on from the first unsent byte.
    while (done < text.size()) {
        const ssize_t n = write(toChild, text.data() + done, text.size() - done);
        if (n <= 0) {
            ADD_FAILURE() << "cannot write \"" << line << "\" to the engine";
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void EngineProcess::closeInput() {
    if (toChild >= 0) close(toChild);
    // The -1 makes a second call, and the destructor, leave the descriptor number alone, which may
    // belong to another file by then.
    toChild = -1;
}

bool EngineProcess::readLine(std::string& line, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer is searched before the clock or the pipe is looked at. If one read brings
        // "a\nb\nc", this call returns "a", the next returns "b" without polling, and "c" waits
        // for its newline.
        const size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        if (eof) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fromChild, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0) return false;
        if (r == 0) continue;
        char buf[4096];
        const ssize_t n = read(fromChild, buf, sizeof buf);
        if (n <= 0)
            eof = true;
        else
            buffer.append(buf, static_cast<size_t>(n));
    }
}

// One deadline covers all the lines together, so an engine that keeps writing cannot extend the
// wait. The failure is non-fatal: the caller goes on with the lines read so far.
std::vector<std::string> EngineProcess::readUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !readLine(line, left)) {
            std::ostringstream got;
            for (const std::string& l : lines) got << "\n  " << l;
            ADD_FAILURE() << "the expected line never came; got:" << got.str();
            return lines;
        }
        lines.push_back(line);
        if (done(line)) return lines;
    }
}

std::vector<std::string> EngineProcess::readUntilPrefix(const std::string& prefix, int timeoutMs) {
    return readUntil([&](const std::string& l) { return startsWith(l, prefix); }, timeoutMs);
}

// The reply to protover serves as a fence. From "move e7e5", the feature line and the done line,
// the last two are popped off the back and the move is returned. Popping stops at the first line
// that is no feature.
std::vector<std::string> EngineProcess::sync(int version) {
    send("protover " + std::to_string(version));
    std::vector<std::string> lines = readUntil([](const std::string& l) { return l == FEATURES_DONE; });
    // The reply to protover: the feature line, the options' lines and done.
    while (!lines.empty() && startsWith(lines.back(), "feature ")) lines.pop_back();
    return lines;
}

// Output is drained before the wait, because a child blocked on a full pipe would never exit. Once
// the child is reaped, a further call returns the stored status.
int EngineProcess::waitExit(std::vector<std::string>* rest, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return -1;
        if (!readLine(line, left)) break;
        if (rest) rest->push_back(line);
    }
    // readLine is false both at the end of output and on a timeout; only eof tells them apart.
    if (!eof) return -1;
    while (!reaped) {
        int st;
        // The output can end shortly before the process does, so this polls without blocking and
        // keeps to the deadline.
        const pid_t r = waitpid(child, &st, WNOHANG);
        if (r == child) {
            // From here on the destructor must not signal this pid, which the system may give to
            // another process.
            reaped = true;
            status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            signalled = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::string EngineProcess::errorOutput() const {
    std::ifstream in(stderrPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GameTracker::GameTracker() : cb(std::make_unique<Chessboard>()) {}

// Castling text is turned into the king's move of the side to move, "O-O" into e8g8 for Black. An
// illegal move leaves the board as it was.
bool GameTracker::play(const std::string& text) {
    std::string t = text;
    if (t == "O-O") t = cb->whiteToMove() ? "e1g1" : "e8g8";
    if (t == "O-O-O") t = cb->whiteToMove() ? "e1c1" : "e8c8";
    Move* m = findMove(*cb, t);
    // Without this test, "O-O" would also accept an ordinary move from e1 to g1, such as a rook's.
    if (!m) return false;
    // O-O and O-O-O name castling only; the king's move in coordinates is castling too.
    if ((text == "O-O" || text == "O-O-O") && !m->castle) return false;
    cb->doMove(m);
    return true;
}

// With the tag "reply ", a line "reply e7e5" gives "e7e5". Until its newline is written the result
// is empty, so a half-written note is never returned.
std::string EngineProcess::errorNote(const std::string& tag) const {
    const std::string err = errorOutput();
    const size_t at = err.find(tag);
    if (at == std::string::npos) return "";
    const size_t end = err.find('\n', at);
    return end == std::string::npos ? "" : err.substr(at + tag.size(), end - at - tag.size());
}
