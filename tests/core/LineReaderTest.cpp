// The front ends' line reader: the lines of an input as getline splits them,
// one trailing carriage return dropped, a last line without a terminator kept,
// lines of any length, then End for good; lines written into a pipe in pieces
// by another thread arrive whole and in order while the reader is polled with
// timeouts; and a reader destroyed while its input stays open leaves its
// thread safe to go on until the input ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <istream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "core/LineReader.h"

namespace {

std::vector<std::string> allLines(LineReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.pop(line) == LineReader::Status::Line) lines.push_back(line);
    return lines;
}

// The read end of a pipe as a stream; the test writes into the other end.
class Pipe : public std::streambuf {
public:
    Pipe() {
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() override {
        closeWriteEnd();
        ::close(fds[0]);
    }
    void write(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) throw std::runtime_error("write");
            done += static_cast<size_t>(n);
        }
    }
    void closeWriteEnd() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    std::istream in{this};
    std::atomic<bool> drained{false};  // the reader met the end of the input

protected:
    int_type underflow() override {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            drained = true;
            return traits_type::eof();
        }
        setg(buffer, buffer, buffer + n);
        return traits_type::to_int_type(buffer[0]);
    }

private:
    int fds[2] = {-1, -1};
    char buffer[64];
};

TEST(LineReader, SplitsAsGetlineWithOneCarriageReturnDropped) {
    const std::string longLine(1 << 20, 'x');
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"go\n", {"go"}},
        {"new\r\nusermove e2e4\r\n", {"new", "usermove e2e4"}},
        {"quit", {"quit"}},  // the end of the input ends the last line
        {"ping 1\r", {"ping 1"}},
        {"\n\r\n\n", {"", "", ""}},
        {"a\r\r\nb\rc\n", {"a\r", "b\rc"}},  // only the one before the terminator
        {"stop\n" + longLine + "\nisready\n", {"stop", longLine, "isready"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        LineReader reader(in);
        EXPECT_EQ(allLines(reader), c.lines) << c.input.substr(0, 40);
        std::string line = "kept";
        for (int i = 0; i < 3; i++) EXPECT_EQ(reader.pop(line, 0), LineReader::Status::End);
        EXPECT_EQ(line, "kept");
    }
}

TEST(LineReader, LinesWrittenInPiecesArriveWholeAndInOrderWhilePolled) {
    Pipe pipe;
    LineReader reader(pipe.in);
    std::string line;
    EXPECT_EQ(reader.pop(line, 5), LineReader::Status::Timeout);  // open and empty

    std::vector<std::string> sent;
    std::string text;
    for (int i = 0; i < 5000; i++) {
        sent.push_back("line " + std::to_string(i) + std::string(i % 97, 'm'));
        text += sent.back() + (i % 3 ? "\n" : "\r\n");
    }
    std::thread writer([&] {
        // Pieces of changing sizes, so that lines and CR LF pairs are cut anywhere.
        for (size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece % 301 + 7)
            pipe.write(text.substr(at, piece));
        pipe.closeWriteEnd();
    });
    std::vector<std::string> got;
    for (int polls = 0;; polls++) {
        const LineReader::Status status = reader.pop(line, polls % 2 ? 1 : -1);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Line) got.push_back(line);
    }
    writer.join();
    EXPECT_EQ(got, sent);
}

TEST(LineReader, AReaderDestroyedOnAnOpenInputLeavesItsThreadSafe) {
    // The stream must outlive the reading thread, which ends only when the
    // input does: it is never destroyed.
    static Pipe* const open = new Pipe;
    Pipe& pipe = *open;
    auto reader = std::make_unique<LineReader>(pipe.in);
    pipe.write("uci\n");
    std::string line;
    ASSERT_EQ(reader->pop(line), LineReader::Status::Line);
    EXPECT_EQ(line, "uci");
    reader.reset();
    // The thread, still reading, now queues lines and the end with no reader
    // left (a sanitizer build reports a queue freed under it).
    pipe.write("isready\nquit\n");
    pipe.closeWriteEnd();
    for (int i = 0; i < 10000 && !pipe.drained; i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(pipe.drained);
}

}  // namespace
