// The engine process as a UCI GUI sees it: the handshake, the options, every
// form of go, stop, ponderhit, isready and quit while it thinks, mate scores
// and bad input. Every bestmove is checked against the position it was asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProcess.h"
#include "UciSession.h"

namespace {

// Each position is the argument of a UCI position command, so one string goes to the engine as
// typed and also to Uci::expectLegal, which drops a leading "fen " and sets up its own board to
// judge the bestmove. The tests run a real engine process: they send lines, read up to a known
// answer and then check what came before it. This one ends in a move list, so a test can append a
// move; its six moves leave White to play.
const std::string MIDGAME = "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
// The two pawns block each other on d4 and d5, so only the kings can move at first and a shallow
// search finds no mate.
const std::string ENDGAME = "fen 8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1";
// The pawn on a7 is one step from queening, so the expected answer has a fifth character for the
// piece, as in a7a8q.
const std::string PROMOTION = "fen 8/P5k1/8/8/8/8/6K1/8 w - - 0 1";
// Black is to move and may castle on either side, so e8g8 and e8c8 are among the legal answers.
const std::string BLACK_CASTLES = "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// Ra1-a8 mates at once because Black's own pawns on f7, g7 and h7 shut the king in.
const std::string MATE_IN_ONE = "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

}  // namespace

TEST(UciHandshake, IdOptionsAndUciokWithOnlyTheStartUpLinesBefore) {
    Uci u;
    const Lines l = u.handshake();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "uciok");
    size_t id = 0;
    while (id < l.size() && !startsWith(l[id], "id ")) id++;
    // Fatal, because the checks below read both l[id] and l[id + 1].
    ASSERT_LT(id + 1, l.size()) << joined(l);
    // Before the id: the start-up lines, none of which a GUI takes for a UCI line.
    for (size_t i = 0; i < id; i++) {
        // A blank start-up line has no words, so taking element 0 of it would read past the end;
        // it counts as "" instead.
        const std::string first = words(l[i]).empty() ? "" : words(l[i])[0];
        for (const char* uciWord :
             {"id", "uciok", "readyok", "bestmove", "option", "info", "copyprotection", "registration"})
            EXPECT_NE(first, uciWord) << l[i];
    }
    EXPECT_EQ(l[id], "id name Zorv v1.06a");
    EXPECT_TRUE(startsWith(l[id + 1], "id author ")) << l[id + 1];
    // Text and order must both match. OwnBook's default and the BookFile path agree with the
    // useBook=false and bookFile lines that the Uci constructor writes into the settings.
    const Lines options = {
        "option name Hash type spin default 2 min 1 max 65536",
        "option name Clear Hash type button",
        "option name Contempt type spin default 75 min -1000 max 1000",
        "option name OwnBook type check default false",
        "option name BookFile type string default " + runDir() + "/book106.bin",
        "option name Ponder type check default false",
        "option name Threads type spin default 1 min 1 max 64",
        "option name UseNullMove type check default true",
        "option name UseFutility type check default true",
        "option name UseLMR type check default true",
        "option name MultiPV type spin default 1 min 1 max 32",
        "option name UCI_AnalyseMode type check default false",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 1900 min 800 max 1900",
    };
    // Leaves out the two id lines in front and uciok at the end: with id at 3, the options start
    // at index 5.
    const Lines got(l.begin() + static_cast<long>(id) + 2, l.end() - 1);
    EXPECT_EQ(got, options) << joined(got);
    // ready() removes the readyok itself, so an empty result means that nothing was printed after
    // uciok.
    EXPECT_TRUE(u.ready().empty());
}

TEST(UciOptions, GoodValuesAreTakenQuietlyBadOnesNamedAndIgnored) {
    struct Case {
        std::string line;
        bool complaint;
    };
    // All cases go to one process in this order, so accepted values stay in force for the later
    // ones. The refused numbers lie just outside the ranges announced in the handshake: 0 and
    // 65537 for Hash, 1001 for Contempt, 0 and 65 for Threads.
    const Case cases[] = {
        {"setoption name Hash value 4", false},
        {"setoption name hash value 8", false},  // names in any case
        {"setoption name Clear Hash", false},
        {"setoption name Contempt value -50", false},
        {"setoption name UseNullMove value false", false},
        {"setoption name UseFutility value FALSE", false},
        {"setoption name UseLMR value true", false},
        {"setoption name Ponder value true", false},
        {"setoption name Hash value 0", true},
        {"setoption name Hash value 65537", true},
        {"setoption name Hash value lots", true},
        {"setoption name Hash", true},
        {"setoption name Contempt value 1001", true},
        {"setoption name UseLMR value yes", true},
        {"setoption name Threads value 2", false},
        {"setoption name Threads value 0", true},
        {"setoption name Threads value 65", true},
        {"setoption name BookFile value /nonexistent/book.bin", true},
        {"setoption Hash value 4", true},
    };
    Uci u;
    u.handshake();
    for (const Case& c : cases) {
        u.e->send(c.line);
        // The isready is a barrier: an answer to the setoption comes before the readyok, so
        // silence can be told from a slow reply.
        const Lines l = u.ready();
        if (c.complaint) {
            ASSERT_FALSE(l.empty()) << c.line;
            // Only the last line is checked, since one refusal may print several.
            EXPECT_TRUE(startsWith(l.back(), "info string ")) << c.line << joined(l);
        } else {
            EXPECT_TRUE(l.empty()) << c.line << joined(l);
        }
    }
    // After all of them the engine still searches.
    u.search(MIDGAME, "go depth 4");
}

TEST(UciOptions, OwnBookAnswersFromTheBookAndABadValueChangesNothing) {
    Uci u(true);
    u.handshake();
    // Runs a full search, so a book move is also checked for legality; the info string line is
    // what tells it from a searched one.
    const auto fromBook = [&](const std::string& position) {
        const Lines l = u.search(position, "go depth 4");
        for (const std::string& x : l)
            if (startsWith(x, "info string book move ")) return true;
        return false;
    };
    EXPECT_TRUE(fromBook("startpos"));
    u.e->send("setoption name OwnBook value maybe");
    EXPECT_FALSE(u.ready().empty());
    // Still answering from the book after the refused value shows that "maybe" was not taken as
    // false.
    EXPECT_TRUE(fromBook("startpos moves e2e4"));
    u.e->send("setoption name OwnBook value false");
    EXPECT_TRUE(u.ready().empty());
    EXPECT_FALSE(fromBook("startpos"));
    u.e->send("setoption name OwnBook value true");
    EXPECT_TRUE(u.ready().empty());
    EXPECT_TRUE(fromBook("startpos moves d2d4"));
}

TEST(UciOptions, HashResizesTheTableTheSearchUses) {
    // The same search fills a small table to a larger part than a large one.
    const auto hashfull = [](const std::string& mb) {
        // A new process for each size, so that neither search finds entries left by the other.
        Uci u;
        u.handshake();
        u.e->send("setoption name Hash value " + mb);
        EXPECT_TRUE(u.ready().empty());
        const Lines l = u.search(MIDGAME, "go depth 6");
        const std::string h = field(lastScored(l), "hashfull");
        EXPECT_FALSE(h.empty()) << joined(l);
        // std::stoi throws on an empty string, so a missing field becomes -1. The comparisons
        // below then fail: large must be at least 0 and small must be greater than large.
        return h.empty() ? -1 : std::stoi(h);
    };
    const int small = hashfull("1"), large = hashfull("256");
    EXPECT_GT(small, large);
    EXPECT_GE(large, 0);
    // UCI gives hashfull in permille, so 1000 is a full table.
    EXPECT_LE(small, 1000);
}

TEST(UciGo, EveryFormEndsWithALegalBestmove) {
    struct Case {
        std::string position, go;
    };
    // Each form carries its own limit, so no stop is needed. The appended b1c3 hands the move to
    // Black, which makes btime 2000 the mover's clock there; the castling case names btime before
    // wtime, so the order of the words must not matter.
    const Case cases[] = {
        {"startpos", "go depth 5"},
        {MIDGAME, "go movetime 300"},
        {MIDGAME, "go nodes 30000"},
        {ENDGAME, "go wtime 3000 btime 3000"},
        {MIDGAME + " b1c3", "go wtime 3000 btime 2000 winc 100 binc 100"},
        {MIDGAME, "go wtime 5000 btime 5000 movestogo 3"},
        {BLACK_CASTLES, "go btime 1000 wtime 1000 binc 0 winc 0 movestogo 1"},
        {PROMOTION, "go depth 6"},
        {MATE_IN_ONE, "go mate 1"},
        {MIDGAME, "go depth 3 searchmoves a2a3 b2b3"},
    };
    Uci u;
    u.handshake();
    u.e->send("ucinewgame");
    for (const Case& c : cases) {
        const Lines l = u.search(c.position, c.go);
        // search() has already checked the bestmove; this adds that at least one info line with a
        // score came before it.
        EXPECT_FALSE(lastScored(l).empty()) << c.go << joined(l);
    }
}

TEST(UciGo, DepthAndNodeLimitsHold) {
    Uci u;
    u.handshake();
    for (int depth : {2, 4, 6}) {
        const Lines l = u.search(MIDGAME, "go depth " + std::to_string(depth));
        // Equality catches both a search that stops short and one that goes deeper than asked.
        EXPECT_EQ(field(lastScored(l), "depth"), std::to_string(depth)) << joined(l);
    }
    for (long nodes : {5000L, 50000L}) {
        const Lines l = u.search(MIDGAME, "go nodes " + std::to_string(nodes));
        const std::string n = field(lastScored(l), "nodes");
        // Fatal, because std::stol below throws on an empty string.
        ASSERT_FALSE(n.empty()) << joined(l);
        // The budget is checked between moves: one move's subtree over it at most.
        EXPECT_LE(std::stol(n), 2 * nodes) << joined(l);
        // The lower bound catches a search that gives up early: for 5000 nodes the count must lie
        // between 2500 and 10000.
        EXPECT_GE(std::stol(n), nodes / 2) << joined(l);
    }
}

TEST(UciScores, MateScoresCountMovesFromThePrincipalVariation) {
    struct Case {
        std::string position, score;
    };
    // UCI counts a mate in moves, not plies, from the side to move: three plies to 2.Rh8# are
    // "mate 2", and the side being mated gets a negative number.
    const Case cases[] = {
        {MATE_IN_ONE, "mate 1"},
        {"fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "mate 2"},     // 1.Kb6 Kb8 2.Rh8#
        {"fen k7/7p/1K6/8/8/8/8/6R1 b - - 0 1", "mate -1"},  // 1...Kb8 (or h6, h5) 2.Rg8#
        {ENDGAME, ""},                                       // no mate: centipawns
    };
    Uci u;
    u.handshake();
    for (const Case& c : cases) {
        const Lines l = u.search(c.position, "go depth 6");
        const std::string info = lastScored(l);
        const Lines w = words(info);
        size_t s = 0;
        while (s < w.size() && w[s] != "score") s++;
        // Two words must follow "score", the kind and the number, as in "score mate 2".
        ASSERT_LT(s + 2, w.size()) << info;
        // An empty expectation checks only the kind, because the centipawn value depends on the
        // evaluation.
        if (c.score.empty()) {
            EXPECT_EQ(w[s + 1], "cp") << info;
        } else {
            EXPECT_EQ(w[s + 1] + " " + w[s + 2], c.score) << info;
        }
    }
}

TEST(UciStop, InfiniteAndPonderWaitForStopOrPonderhit) {
    struct Case {
        // The release is the command that allows the engine to give its bestmove; until then it
        // has to hold the move back, even when the search is over.
        std::string position, go, release;
    };
    const Case cases[] = {
        // A mate in one ends the search at once: the move must still wait.
        {MATE_IN_ONE, "go infinite", "stop"},
        {MATE_IN_ONE, "go depth 2 infinite", "stop"},
        {MIDGAME, "go infinite", "stop"},
        {MATE_IN_ONE, "go ponder wtime 1000 btime 1000", "ponderhit"},
        {MIDGAME, "go ponder wtime 1000 btime 1000", "ponderhit"},
        {MIDGAME, "go ponder movetime 200", "ponderhit"},
        {MIDGAME, "go ponder wtime 60000 btime 60000", "stop"},
    };
    Uci u;
    u.handshake();
    for (const Case& c : cases) {
        u.e->send("position " + c.position);
        u.e->send(c.go);
        // Thinking under way (or over): an iteration line, then isready is
        // answered while the move still waits.
        Lines l = u.e->readUntil([](const std::string& x) { return startsWith(x, "info depth "); });
        const Lines more = u.ready();
        // Both batches are joined because a bestmove sent too early could be in either: before the
        // first iteration line or between it and the readyok.
        l.insert(l.end(), more.begin(), more.end());
        for (const std::string& x : l) EXPECT_FALSE(isBestmove(x)) << c.go << ": " << x;
        u.e->send(c.release);
        const Lines rest = u.e->readUntil(isBestmove, 30000);
        // The search was driven by hand here and not through search(), so the legality check is
        // called directly.
        Uci::expectLegal(c.position, rest, c.go);
        EXPECT_TRUE(u.ready().empty()) << c.go;  // one bestmove, nothing after it
    }
}

TEST(UciStop, IsreadyAndStrayCommandsDuringASearchKeepItRunning) {
    Uci u;
    u.handshake();
    u.e->send("position " + MIDGAME);
    u.e->send("go infinite");
    for (const char* cmd :
         {"isready", "go depth 2", "position startpos", "setoption name Hash value 2", "ucinewgame", "isready"}) {
        u.e->send(cmd);
    }
    int readies = 0;
    // The && counts only readyok lines, and reading stops at the second, by which time the four
    // commands between the two have been handled.
    Lines l = u.e->readUntil([&](const std::string& x) { return x == "readyok" && ++readies == 2; });
    // Back to zero because the loop below counts the same lines again, on top of the two already
    // counted.
    readies = 0;
    int complaints = 0;
    for (const std::string& x : l) {
        EXPECT_FALSE(isBestmove(x)) << x;
        readies += x == "readyok";
        complaints += startsWith(x, "info string ");
    }
    EXPECT_EQ(readies, 2) << joined(l);
    // One complaint each for the second go, the position, the setoption and the ucinewgame.
    EXPECT_EQ(complaints, 4) << joined(l);
    u.e->send("stop");
    // The search went on in the position of the go.
    Uci::expectLegal(MIDGAME, u.e->readUntil(isBestmove), "stop");
}

TEST(UciQuit, QuitEndsTheProcessAlsoDuringASearch) {
    // The empty string stands for a quit while the engine is idle.
    for (const char* go : {"", "go infinite", "go depth 20", "go ponder wtime 100000 btime 100000"}) {
        Uci u;
        u.handshake();
        if (*go) {
            u.e->send("position " + MIDGAME);
            u.e->send(go);
            // Waiting for depth 4 makes sure the search is under way when quit arrives. The space
            // after the 4 keeps depths such as 40 from matching.
            u.e->readUntil([](const std::string& x) { return startsWith(x, "info depth 4 "); });
        }
        u.e->send("quit");
        Lines rest;
        // Exit code 0 is required, and the output left over is collected in rest, where no
        // bestmove may appear.
        EXPECT_EQ(u.e->waitExit(&rest, 10000), 0) << go;
        for (const std::string& x : rest) EXPECT_FALSE(isBestmove(x)) << go << ": " << x;
    }
}

TEST(UciBadInput, NamedInAnInfoStringAndThePositionStays) {
    // Each case after the set-up position; the search afterwards must be in it.
    const std::string setUp = BLACK_CASTLES;
    struct Case {
        std::string line;
        bool complaint;
    };
    // The two bad FENs have four ranks instead of eight and a board without kings. In "e2e4 e2e4"
    // the first move is good and the second is not, so the whole command has to be refused and not
    // applied halfway.
    const Case cases[] = {
        {"hello", true},
        {"position", true},
        {"position start", true},
        {"position fen", true},
        {"position fen rnbqkbnr/pppppppp/8/8 w - - 0 1", true},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", true},
        {"position startpos moves e2e4 e2e4", true},
        {"position startpos moves e2e5", true},
        {"position startpos e2e4", true},
        {"joho isready", false},  // an unknown word before a command is skipped
        {"debug on", false},
        {"stop", false},
        {"ponderhit", false},
        {"", false},
    };
    Uci u;
    u.handshake();
    for (const Case& c : cases) {
        // Set up anew for each case, so that no case depends on what the one before it did.
        u.e->send("position " + setUp);
        u.e->send(c.line);
        Lines l = u.ready();
        if (c.line == "joho isready") {
            // Its own readyok came first; the second is the one of ready().
            EXPECT_TRUE(l.empty()) << joined(l);
            std::string extra;
            ASSERT_TRUE(u.e->readLine(extra));
            EXPECT_EQ(extra, "readyok");
        }
        if (c.complaint) {
            // Exactly one line is allowed here, so a single bad command may not complain twice.
            ASSERT_EQ(l.size(), 1u) << c.line << joined(l);
            EXPECT_TRUE(startsWith(l[0], "info string ")) << c.line << joined(l);
        } else {
            EXPECT_TRUE(l.empty()) << c.line << joined(l);
        }
        u.e->send("go depth 3");
        Uci::expectLegal(setUp, u.e->readUntil(isBestmove), c.line);
    }
}

// A FEN's move number of any size is taken (the position before it was
// another, so a kept one would give a move that is illegal here).
TEST(UciPosition, MoveNumberOfAnySizeIsTaken) {
    Uci u;
    u.handshake();
    // 2147483647 is the largest signed 32-bit number and the next one is just past it; the last
    // does not fit in 64 bits either.
    for (const char* number : {"2000000000", "2147483647", "2147483648", "99999999999999999999999"}) {
        // Names the number in every failure below, including those raised inside search().
        SCOPED_TRACE(number);
        u.e->send("position " + BLACK_CASTLES);
        const std::string position = std::string("fen 8/8/8/4k3/8/8/4P3/4K3 w - - 5 ") + number;
        u.e->send("position " + position);
        const Lines complaints = u.ready();
        EXPECT_TRUE(complaints.empty()) << joined(complaints);
        // search() sends the position again and checks the answer on the test's own board, so
        // setUpPosition has to accept the same number too.
        u.search(position, "go depth 4");
    }
}

TEST(UciBadInput, GoWithGarbageNumbersSearchesWithTheRest) {
    // In the cases with "depth 3" that limit is valid and ends the search, whatever becomes of the
    // bad word or number before it.
    const char* cases[] = {"go depth x",
                           "go depth",
                           "go wtime 10s btime 1000 depth 3",
                           "go nodes -5 depth 3",
                           "go movetime 99999999999 depth 3",
                           "go movestogo 0 depth 3",
                           "go bogus depth 3"};
    Uci u;
    u.handshake();
    for (const char* go : cases) {
        // The first two cases have no usable limit, so movetime 200 is added to end them. In "go
        // depth movetime 200" the word movetime stands where the depth's number should be, and it
        // must still be read as a limit of its own.
        const Lines l = u.search(MIDGAME, std::string(go) == "go depth" || std::string(go) == "go depth x"
                                              ? std::string(go) + " movetime 200"
                                              : go);
        bool named = false;
        // The complaint may come anywhere before the bestmove, so all lines of the search are
        // looked through.
        for (const std::string& x : l) named = named || startsWith(x, "info string go: ");
        EXPECT_TRUE(named) << go << joined(l);
    }
}
