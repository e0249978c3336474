// The xboard "cores N" command sets the engine's search threads; a count that
// is not a positive number leaves them as they were.

#include <sstream>

#include "FrontEnd.h"
#include "board/Position.h"

namespace {

class Cores : public FrontEnd {
protected:
    void run(const std::string& commands) {
        std::istringstream in(commands + "quit\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(wb.commandLoop(in), 0);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(Cores, SetsTheThreadCount) {
    ASSERT_EQ(engine.threads(), 1);
    run("cores 4\n");
    EXPECT_EQ(engine.threads(), 4);
    run("cores 1\n");
    EXPECT_EQ(engine.threads(), 1);
}

TEST_F(Cores, IgnoresCountsThatAreNotPositiveNumbers) {
    run("cores 3\ncores 0\ncores -2\ncores two\ncores\ncores 2 2\n");
    EXPECT_EQ(engine.threads(), 3);
}

TEST_F(Cores, ThreadedEngineAnswersAMove) {
    // xboard's order: cores before the game, then the opponent's move.
    std::istringstream in("xboard\nprotover 2\ncores 4\nnew\nlevel 40 0:05 0\ne2e4\nquit\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(wb.commandLoop(in), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.threads(), 4);
    const size_t at = out.find("\nmove ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string reply = out.substr(at + 6, out.find('\n', at + 1) - at - 6);
    Chessboard cb;
    setPosition(cb, "startpos moves e2e4");
    EXPECT_NE(findMove(cb, reply), nullptr) << "not a legal reply: " << reply;
}

}  // namespace
