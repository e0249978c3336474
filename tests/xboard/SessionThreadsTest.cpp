// Two games in one engine process at four search threads, in the order a GUI
// sends them between games: xboard resends memory and cores before every
// game, a UCI GUI its Hash option before ucinewgame. Both replies must come,
// be legal on the test's own board of each game's position, and the engine
// must end normally on quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProcess.h"
#include "TestSupport.h"
#include "board/Position.h"

namespace {

using Lines = std::vector<std::string>;

struct Game {
    Lines lines;      // what the GUI sends, the last line starting the engine's think
    std::string fen;  // the position the engine moves in
};

struct Session {
    const char* name;
    Game first, second;
    std::string reply;  // the prefix of the line with the engine's move
};

const std::string FIRST_FEN = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7";
const std::string SECOND_FEN = "rnbqk2r/ppp1bppp/4pn2/3p4/2PP1B2/2N2N2/PP2PPPP/R2QKB1R b KQkq - 5 1";

Game uciGame(const Lines& options, const std::string& fen) {
    Lines l = options;
    for (const std::string& x :
         {std::string("ucinewgame"), "position fen " + fen, std::string("go wtime 30000 btime 30000 movestogo 40")})
        l.push_back(x);
    return {l, fen};
}

const std::vector<Session> SESSIONS = {
    // The input xboard sends in a match at 40 moves in 30 s with -smpCores 4,
    // from opening positions, up to the engine's first move of game 2.
    {"xboard",
     {{"xboard", "protover 2", "memory 68", "cores 4", "new", "level 40 0:30 0", "force", "setboard " + FIRST_FEN,
       "time 3000", "otim 3000", "go"},
      FIRST_FEN},
     {{"result 1-0 {x}", "memory 68", "cores 4", "new", "level 40 0:30 0", "force", "setboard " + SECOND_FEN,
       "computer", "white", "time 3000", "otim 3000", "black", "go"},
      SECOND_FEN},
     "move "},
    // A UCI GUI that sets the options again before each game, with the table
    // size unchanged and with another one.
    {"UCI, the same Hash again",
     uciGame({"uci", "setoption name Threads value 4", "setoption name Hash value 68"}, FIRST_FEN),
     uciGame({"setoption name Hash value 68"}, SECOND_FEN), "bestmove "},
    {"UCI, another Hash", uciGame({"uci", "setoption name Threads value 4", "setoption name Hash value 68"}, FIRST_FEN),
     uciGame({"setoption name Hash value 16"}, SECOND_FEN), "bestmove "},
};

// Sends a game's lines, reads to the engine's move and checks it is legal in
// the game's position; false when no legal move came.
bool playGame(EngineProcess& e, const Session& s, const Game& g, const char* which) {
    for (const std::string& l : g.lines) e.send(l);
    const Lines got = e.readUntilPrefix(s.reply);
    if (got.empty() || !startsWith(got.back(), s.reply)) {
        ADD_FAILURE() << s.name << ", " << which << " game: no move; the engine wrote" << joined(got);
        return false;
    }
    const std::string rest = got.back().substr(s.reply.size());
    const std::string move = rest.substr(0, rest.find(' '));
    Chessboard cb;
    std::string error;
    if (!setUpPosition(cb, g.fen, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    if (findMove(cb, move)) return true;
    ADD_FAILURE() << s.name << ", " << which << " game: illegal move " << move << " in " << g.fen;
    return false;
}

}  // namespace

TEST(SessionThreads, SecondGameAfterTheTableSizeIsResentPlaysLegallyAndQuitEndsNormally) {
    for (const Session& s : SESSIONS) {
        SCOPED_TRACE(s.name);
        WorkDir dir;
        dir.standard();
        EngineProcess e(dir.path());
        if (playGame(e, s, s.first, "first") && playGame(e, s, s.second, "second"))
            e.send("quit");
        else
            e.closeInput();
        const int status = e.waitExit();
        EXPECT_EQ(status, 0) << s.name << ": the engine did not end normally on quit ("
                             << (e.exitSignal() ? "killed by signal " + std::to_string(e.exitSignal())
                                                : "exit status " + std::to_string(status))
                             << "); on standard error:\n"
                             << e.errorOutput();
    }
}
