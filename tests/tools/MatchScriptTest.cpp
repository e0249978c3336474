// The match script's reading of xboard's files: the summary of a fixed PGN,
// the Elo estimate with its margin, how endings are classified, and the check
// of the engine's result lines against xboard's debug log. Expected values
// are worked out by hand from the fixture games (tests/data/match/).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace {

// The source tree, from this file's own path (tests/tools/ under it).
std::string sourceDir() {
    std::string f = __FILE__;
    for (int i = 0; i < 3; ++i) f = f.substr(0, f.find_last_of('/'));
    return f;
}

std::string script() { return sourceDir() + "/scripts/match"; }
std::string fixture(const std::string& name) { return sourceDir() + "/tests/data/match/" + name; }

bool havePython() {
    std::string out;
    return runCommand("python3 -c 'print(1)' 2>/dev/null", out) == 0 && out == "1\n";
}

void expectLines(const std::string& out, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        EXPECT_NE(out.find(l + "\n"), std::string::npos) << "missing line: " << l << "\nin:\n" << out;
}

// Runs matchlib in Python on one expression per line of `exprs`, one output line each.
std::string pythonLib(const std::string& body) {
    std::string out;
    const std::string cmd = "python3 -B -c \"import sys; sys.path.insert(0, '" + sourceDir() +
                            "/scripts'); import matchlib as m\n" + body + "\" 2>&1";
    EXPECT_EQ(runCommand(cmd, out), 0) << out;
    return out;
}

}  // namespace

TEST(MatchScript, SummaryOfTenGames) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    std::string out;
    ASSERT_EQ(runCommand(script() + " --summary " + fixture("ten-games.pgn"), out), 0) << out;
    // Games 1, 3, 5, 7, 9 with White: wins 1, 5, 7, draws 3, 9. With Black:
    // wins 2, 8, 10, losses 4, 6. Score 7/10 = 0.7: Elo 400 log10(0.7/0.3) = 147.2.
    // Per-game variance (6 * 0.3^2 + 2 * 0.2^2 + 2 * 0.7^2) / 10 = 0.16, standard
    // error sqrt(0.016) = 0.1265; 0.7 -/+ 1.96 * 0.1265 = 0.4521 and 0.9479 map to
    // -33.4 and 504.0 Elo, half the width being 268.7.
    expectLines(
        out,
        {
            "Games: 10 (with White 5, with Black 5)",
            "Wins 6, draws 2, losses 2",
            "  with White: +3 =2 -0   with Black: +3 =0 -2",
            "Score: 7.0/10 (70.0%)",
            "Elo difference: +147 +/- 269 (95%: -33 to +504)",
            "Abnormal endings: 4",
            "  by Fairy-Max 5.0b: 3",
            "  by Zorv v1.06a: 1",
            "  game 5: time forfeit by Fairy-Max 5.0b {White wins on time}",
            "  game 6: illegal move by Zorv v1.06a {Xboard: Forfeit due to invalid move: e8g8 (e8g8 via e8, g8) res=0}",
            "  game 7: false claim by Fairy-Max 5.0b {False draw claim: '1/2-1/2 {Draw by repetition}'}",
            "  game 8: crash by Fairy-Max 5.0b {Error writing to second chess program}",
            "Endings: checkmate 3, crash 1, false claim 1, illegal move 1, insufficient material 1, "
            "repetition 1, resignation 1, time forfeit 1",
            "Game length in single moves: mean 2, shortest 2, longest 4",
            // Zorv's moves with a time: 0.6 and 1.4 (game 1), 0.5 (game 2), 0.3 (game 3).
            "Zorv time per move: mean 0.70 s, median 0.55 s, longest 1.40 s (4 moves)",
        });
}

TEST(MatchScript, EloEstimateAndMargin) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    const std::string out = pythonLib(
        "for w, d, l in ((5, 0, 0), (0, 0, 5), (0, 10, 0), (1, 0, 1), (30, 40, 30), (6, 2, 2),\n"
        "                (2, 2, 96), (0, 0, 0)):\n"
        "    print(m.format_elo(*m.elo_estimate(w, d, l)))");
    // 30/40/30: variance 60 * 0.25 / 100 = 0.15, standard error 0.03873, score
    // 0.5 + 1.96 * 0.03873 = 0.5759, 400 log10(0.5759 / 0.4241) = 53.2.
    // 1/0/1: standard error sqrt(0.25 / 2) = 0.354, so the interval passes 0 and 1.
    // 2/2/96: score 0.03 gives -400 log10(0.97 / 0.03) = -603.9; variance
    // (2 * 0.97^2 + 2 * 0.47^2 + 96 * 0.03^2) / 100 = 0.0241, standard error
    // 0.01552, so 0.03 - 0.0304 is below 0 and only 0.0604 (-476.7) bounds it.
    EXPECT_EQ(out,
              "+inf (every game won, no margin)\n"
              "-inf (every game lost, no margin)\n"
              "+0 +/- 0 (95%: +0 to +0)\n"
              "+0 (margin not defined)\n"
              "+0 +/- 53 (95%: -53 to +53)\n"
              "+147 +/- 269 (95%: -33 to +504)\n"
              "-604 (95%: below -477)\n"
              "n/a\n");
}

TEST(MatchScript, EndingsAndWhoIsToBlame) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    const std::string out = pythonLib(
        "for t, r in (('Xboard adjudication: Insufficient mating material', '1/2-1/2'),\n"
        "             ('Draw. Insufficient material', '1/2-1/2'),\n"
        "             ('Stalemate', '1/2-1/2'), ('White mates', '1-0'), ('Black resigns', '1-0'),\n"
        "             ('Draw. 50-moves rule', '1/2-1/2'), ('Both flags fell', '1/2-1/2'),\n"
        "             ('Black wins on time', '0-1'), ('False illegal-move claim', '0-1'),\n"
        "             ('Xboard: Forfeit due to illegal move: Ke2 (e1e2)x', '1-0'),\n"
        "             ('Error: first chess program (zorv) exited unexpectedly', '0-1'),\n"
        "             ('xboard exit', '*')):\n"
        "    print('%s|%s|%s' % m.classify(t, r))");
    EXPECT_EQ(out,
              "insufficient material|False|None\n"
              "insufficient material|False|None\n"
              "stalemate|False|None\n"
              "checkmate|False|None\n"
              "resignation|False|None\n"
              "fifty moves|False|None\n"
              "time forfeit|True|both\n"
              "time forfeit|True|white\n"
              "false claim|True|white\n"
              "illegal move|True|black\n"
              "crash|True|white\n"
              "unfinished|True|None\n");
}

TEST(MatchScript, GameAnEngineDiedInAndItsRecord) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    // The game an engine was in at the end of a debug log: the last one begun,
    // or the next once xboard has sent that engine the result.
    const std::string out = pythonLib(
        "log = ['New game (1): a-b (w)', '10 >first : go', '20 >first : result 1-0 {x}',\n"
        "       '20 >second: result 1-0 {x}', 'New game (2): b-a (w)', '30 >first : e2e4']\n"
        "for n, who in ((0, 'first'), (2, 'first'), (3, 'first'), (3, 'second'), (4, 'second'), (6, 'first')):\n"
        "    print(m.game_in_progress('\\n'.join(log[:n]), who))\n"
        "g = m.parse_pgn('[White \\\"A\\\"]\\n[Black \\\"Zorv\\\"]\\n[Result \\\"1-0\\\"]\\n\\n'\n"
        "                '1. e4 {+0.10/5 0.2}\\n{White wins on time} 1-0\\n')[0]\n"
        "m.mark_crash(g, 'Zorv exited mid-game', '1-0')\n"
        "again = m.parse_pgn(g.raw)[0]\n"
        "print('%s|%s|%s|%s' % (again.result, again.termination, again.moves, m.classify(again.termination, "
        "again.result)))");
    EXPECT_EQ(out,
              "1\n1\n2\n1\n2\n2\n"
              "1-0|Zorv exited mid-game|['e4']|('crash', True, 'black')\n");
}

TEST(MatchScript, ResultLinesAgainstXboard) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    // Game 1: Zorv mated and wrote nothing (the opponent's line does not count);
    // game 2: Zorv claimed a repetition that xboard did not record (it recorded 1-0);
    // game 3: Zorv's mate line came after xboard's last log line, so only the
    // transcript of Zorv's output holds it.
    const std::string base = script() + " --summary " + fixture("run.pgn") + " --debug " + fixture("run.debug");
    std::string out;
    ASSERT_EQ(runCommand(base + " --transcript " + fixture("run.transcript"), out), 0) << out;
    expectLines(out, {
                         "Wins 2, draws 0, losses 1",
                         "Zorv result lines: 2, agreeing with xboard 1, disagreeing 1",
                         "  game 2: Zorv wrote '1/2-1/2 {Draw by repetition}', xboard recorded 1-0",
                     });
    ASSERT_EQ(runCommand(base, out), 0) << out;
    expectLines(out, {"Zorv result lines: 1, agreeing with xboard 0, disagreeing 1"});

    // A transcript that does not begin with the logged lines (here its first
    // line is missing) cannot place its tail in a game: it is not used.
    std::ifstream in(fixture("run.transcript"));
    std::string line, rest;
    std::getline(in, line);
    while (std::getline(in, line)) rest += line + "\n";
    const std::string shifted = testing::TempDir() + "match-shifted.transcript";
    std::ofstream(shifted) << rest;
    ASSERT_EQ(runCommand(base + " --transcript " + shifted, out), 0) << out;
    expectLines(out, {"Zorv result lines: 1, agreeing with xboard 0, disagreeing 1"});
}

namespace {

bool haveXboard() {
    std::string out;
    return runCommand("test -x /usr/games/xboard && command -v Xvfb", out) == 0;
}

// Start positions of the crash matches, White and Black to move. The engine
// that crashes resigns game 1 at its first turn, so game 1 (and game 3, the
// first of a fresh xboard) starts with the other side: xboard saves no game
// without a move.
const std::string WHITE_TO_MOVE = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1";
const std::string BLACK_TO_MOVE = "rnbqk2r/ppp1bppp/4pn2/3p4/2PP1B2/2N2N2/PP2PPPP/R2QKB1R b KQkq - 0 1";
const std::string WHITE_TO_MOVE_2 = "r1bq1rk1/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 w - - 0 1";

// Three games in xboard sessions from `positions` (game N from line N), with
// `sides` the match script's engine and opponent options; the summary and the
// exit status.
int crashMatch(const std::string& name, const std::string& sides, const std::vector<std::string>& positions,
               const std::string& tc, std::string& out) {
    const std::string dir = testing::TempDir() + "match-" + name;
    std::string text;
    for (const std::string& p : positions) text += p + "\n";
    runCommand("rm -rf " + dir + " && mkdir -p " + dir, out);
    std::ofstream(dir + "/positions.fen") << text;
    return runCommand(script() + " " + sides + " --games 3 --tc " + tc + " --pause 500 --stall 60 --cores 4" +
                          " --positions " + dir + "/positions.fen --fail-on-abnormal --out " + dir + "/out 2>&1",
                      out);
}

}  // namespace

// The engine under test (White in games 1 and 3) dies at its first turn of
// game 2, after the opponent's first move. At 40 moves in 2 s xboard itself
// ends that game on the dead engine's time before the script gives up on it:
// the game is still counted as the crash, of the right engine, with its
// position; the match goes on in a fresh xboard, whose game is game 3.
TEST(MatchScript, EngineThatDiesInTheSecondGameOfASession) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    if (!haveXboard()) ZORV_SKIP_WITHOUT("xboard or Xvfb not installed");
    std::string out;
    const std::string sides = "--engine " + fixture("crash-in-game-2") + " --rundir " + testing::TempDir() +
                              " --opponent fairymax";
    EXPECT_EQ(crashMatch("engine-dies", sides, {BLACK_TO_MOVE, WHITE_TO_MOVE, BLACK_TO_MOVE}, "40/2", out), 1) << out;
    expectLines(out, {
                         "Games: 3 (with White 2, with Black 1)",
                         "Wins 0, draws 0, losses 3",
                         "Abnormal endings: 1",
                         "  by Fairy-Max 5.0b: 0",
                         "  by Zorv Crasher: 1",
                         "  game 2: crash by Zorv Crasher {Zorv Crasher exited mid-game} from " + WHITE_TO_MOVE,
                         "Endings: crash 1, resignation 2",
                     });
    // Only Fairy-Max moved (first in games 1 and 3, from Black to move).
    EXPECT_EQ(out.find("Zorv time per move"), std::string::npos) << out;
}

// The opponent dies at its first turn of game 2, the game's first move (it
// has White there); at 40 moves in a minute xboard records nothing of that
// game, which the script adds as the opponent's loss by crash.
TEST(MatchScript, OpponentThatDiesInTheSecondGameOfASession) {
    if (!havePython()) ZORV_SKIP_WITHOUT("python3 not available");
    if (!haveXboard()) ZORV_SKIP_WITHOUT("xboard or Xvfb not installed");
    std::string out;
    const std::string sides = "--engine " + std::string(ZORV_BINARY_DIR) + "/zorv --rundir " + runDir() +
                              " --opponent-command '" + fixture("crash-in-game-2") + " Crasher'";
    EXPECT_EQ(crashMatch("opponent-dies", sides, {WHITE_TO_MOVE, WHITE_TO_MOVE_2, WHITE_TO_MOVE}, "40/60", out), 1)
        << out;
    expectLines(out, {
                         "Games: 3 (with White 2, with Black 1)",
                         "Wins 3, draws 0, losses 0",
                         "Abnormal endings: 1",
                         "  by Crasher: 1",
                         "  by Zorv v1.06a: 0",
                         "  game 2: crash by Crasher {Crasher exited mid-game} from " + WHITE_TO_MOVE_2,
                         "Endings: crash 1, resignation 2",
                     });
}
