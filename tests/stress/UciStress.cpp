// The UCI half of the state stress test: a seeded random session of options
// (Threads, Hash, Clear Hash), new games, positions by every path (some with
// an illegal move, which must leave the position as it was), every form of
// go, stop, ponderhit and isready. Every line the engine writes is checked:
// bestmove and its ponder move legal in the position searched, info lines'
// variations legal there and never after the bestmove, readyok for every
// isready in time, every finite think ended within its limit plus the
// build's margin, and nothing before stop or ponderhit of an infinite or
// pondering search.

#include "UciStress.h"

#include <algorithm>

#include "board/Position.h"

namespace stress {

UciStress::UciStress(const std::string& name_, int threads_, uint64_t seed)
    : Session(name_), rng(seed), threads(threads_) {}

void UciStress::command(const std::string& line) {
    send(line);
    commands++;
}

int64_t UciStress::nextDeadline(int64_t until) const {
    int64_t d = until;
    if (search == Search::Finite) d = std::min(d, deadline + 1);
    for (int64_t r : readies) d = std::min(d, r + 1);
    return d;
}

void UciStress::checkDeadlines() {
    const int64_t t = now();
    if (search == Search::Finite && t > deadline)
        fail("no bestmove within the think's limit plus " + std::to_string(marginMs()) + " ms");
    if (!readies.empty() && t > readies.front()) fail("isready not answered in time");
}

void UciStress::onLine(const std::string& line) {
    const Lines w = splitWords(line);
    if (line == "readyok") {
        if (readies.empty()) fail("a readyok with no isready");
        readies.pop_front();
        return;
    }
    if (startsWith(line, "bestmove ")) {
        if (search == Search::None) fail("a bestmove with no search: " + line);
        if ((search == Search::Infinite || search == Search::Ponder) && !released)
            fail("a bestmove of an infinite or pondering search before stop or ponderhit: " + line);
        Game g;
        if (!g.set(root) || w.size() < 2 || !g.play(w[1])) fail("illegal bestmove in " + root + ": " + line);
        best = w[1];
        ponder.clear();
        if (w.size() >= 4) {
            if (w[2] != "ponder" || !g.play(w[3])) fail("illegal ponder move: " + line);
            ponder = w[3];
        }
        search = Search::None;
        return;
    }
    if (startsWith(line, "info string ")) {
        if (refusals > 0) refusals--;
        return;
    }
    if (startsWith(line, "info ")) {
        if (search == Search::None) fail("an info line after the bestmove (no search runs): " + line);
        const auto pv = std::find(w.begin(), w.end(), "pv");
        if (pv != w.end() && !uciLineLegal(root, w, static_cast<size_t>(pv - w.begin()) + 1))
            fail("an info line whose variation is not legal in the position searched (" + root + "): " + line);
        return;
    }
    if (line == "uciok") {
        handshakeDone = true;
        return;
    }
    if (startsWith(line, "id ") || startsWith(line, "option ") || line == STARTUP_LINE) return;
    // Before uciok: the start-up lines.
    if (!handshakeDone) return;
    fail("a line the test did not expect: " + line);
}

void UciStress::ready() {
    readies.push_back(now() + marginMs());
    command("isready");
    // Every isready before this one is answered first (one sent during a
    // search may still be outstanding): wait for them all.
    readUntil(now() + 4 * hangMs(), [&] { return readies.empty(); });
    if (refusals > 0) fail("a command that had to be refused got no info string");
}

void UciStress::awaitBest() {
    readUntil(now() + 4 * hangMs(), [&] { return search == Search::None; });
}

void UciStress::run(int steps) {
    command("uci");
    readUntil(now() + hangMs(), [&] { return handshakeDone; });
    if (!handshakeDone) fail("no uciok");
    command("setoption name Threads value " + std::to_string(threads));
    game.set("startpos");
    ready();
    while (commands < steps) step();
    // The end: mostly quit when idle, sometimes quit or the end of the input
    // while an infinite search runs.
    const int how = uniform(1, 100);
    if (how <= 30 && !game.legalMoves().empty()) {
        root = game.text();
        command("go infinite");
        search = Search::Infinite;
        released = false;
        pump(uniform(20, 200));
    }
    const bool closing = how <= 15;
    const int within = marginMs() + 1000;
    const int status = finish(closing, within);
    if (status == -1)
        fail(std::string(closing ? "input closed" : "quit") + ": the engine did not end within " +
             std::to_string(within) + " ms (or died from a signal)");
    if (!closing && status != 0) fail("quit: exit status " + std::to_string(status));
}

void UciStress::step() {
    const int r = uniform(1, 100);
    if (r <= 30) {
        go();
    } else if (r <= 50) {
        position();
    } else if (r <= 56) {
        command("setoption name Threads value " + std::to_string(std::vector<int>{1, 2, 4}[rng() % 3]));
        if (chance(50)) ready();
    } else if (r <= 62) {
        command("setoption name Hash value " + std::to_string(uniform(1, 8)));
        if (chance(50)) ready();
    } else if (r <= 65) {
        command("setoption name Clear Hash");
    } else if (r <= 70) {
        // A new game; the interface sends its position before the next go.
        command("ucinewgame");
        position(false);
    } else if (r <= 80) {
        ready();
    } else if (r <= 92) {
        ponderOnReply();
    } else {
        ignoredWhileThinking();
    }
}

namespace {

// A text for a position command and the same for the test's game.
struct PositionText {
    std::string command, game;
};

PositionText walk(Game& g, const std::string& base, int plies, std::mt19937_64& rng) {
    g.set(base == "startpos" ? "startpos" : base);
    std::string moves;
    for (int i = 0; i < plies; i++) {
        const std::string m = g.randomMove(rng);
        if (m.empty()) break;
        g.play(m);
        moves += " " + m;
        if (g.over()) break;
    }
    const std::string tail = moves.empty() ? "" : " moves" + moves;
    return {(base == "startpos" ? "startpos" : "fen " + base) + tail, base + tail};
}

}  // namespace

void UciStress::position(bool mayRefuse) {
    const int v = uniform(1, mayRefuse ? 100 : 70);
    Game g;
    PositionText t;
    if (v <= 35) {
        t = walk(g, "startpos", uniform(0, 12), rng);
    } else if (v <= 70) {
        t = walk(g, FENS[rng() % FENS.size()], uniform(0, 6), rng);
    } else if (v <= 80 && !best.empty() && root == game.text() && g.set(game.text()) && g.play(best)) {
        // The game goes on with the engine's move and a reply.
        std::string text = game.text() + (game.text().find(" moves") == std::string::npos ? " moves " : " ") + best;
        const std::string reply = g.randomMove(rng);
        if (!reply.empty()) text += " " + reply;
        t = {(startsWith(text, "startpos") ? "" : "fen ") + text, text};
    } else {
        // Refused: a move that is not legal after the others, or no position
        // at all. The position stays as it was.
        PositionText ok = walk(g, v <= 90 ? "startpos" : FENS[rng() % FENS.size()], uniform(0, 4), rng);
        const std::vector<std::string> bad = {"e2e4", "a1a1", "e1g1", "h7h8q", "e7e5"};
        std::string illegal;
        for (const std::string& b : bad)
            if (illegal.empty() && !findMove(g.board(), b)) illegal = b;
        if (illegal.empty() || v > 97) {
            command("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
        } else {
            command("position " + ok.command + (ok.command.find(" moves") == std::string::npos ? " moves " : " ") +
                    illegal);
        }
        refusals++;
        ready();
        return;
    }
    command("position " + t.command);
    if (!game.set(t.game)) fail("the test's own position is not legal: " + t.game);
    if (chance(30)) ready();
}

void UciStress::go() {
    if (game.legalMoves().empty()) {
        position();
        return;
    }
    const int v = uniform(1, 1000);
    std::string line;
    int bound;
    if (v <= 300) {
        const int ms = uniform(10, 100);
        line = "go movetime " + std::to_string(ms);
        bound = ms + marginMs();
    } else if (v <= 500) {
        line = "go depth " + std::to_string(uniform(2, 5));
        bound = hangMs();
    } else if (v <= 650) {
        line = "go nodes " + std::to_string(uniform(1, 30) * 1000);
        bound = hangMs();
    } else if (v <= 995) {
        const int mine = uniform(2, 30) * 100, theirs = uniform(2, 30) * 100;
        const bool white = game.board().whiteToMove();
        line = "go wtime " + std::to_string(white ? mine : theirs) + " btime " + std::to_string(white ? theirs : mine);
        if (chance(30)) line += " winc 10 binc 10";
        if (chance(20)) line += " movestogo " + std::to_string(uniform(1, 20));
        bound = mine / 4 + marginMs();
    } else {
        // Values that make no limit must still end the think.
        const char* absurd[] = {"go depth 0", "go nodes 0", "go movetime -5", "go depth -1", "go mate 0"};
        line = absurd[rng() % 5];
        bound = hangMs();
    }
    root = game.text();
    command(line);
    search = Search::Finite;
    deadline = now() + bound;
    if (chance(25)) {
        pump(uniform(0, 60));
        if (search != Search::None) {
            if (chance(50)) {
                readies.push_back(now() + marginMs());
                command("isready");
            } else {
                command("stop");
                deadline = std::min(deadline, now() + marginMs());
            }
        }
    }
    awaitBest();
    if (!readies.empty()) ready();
}

void UciStress::ponderOnReply() {
    Game g;
    if (best.empty() || ponder.empty() || root != game.text() || !g.set(game.text()) || !g.play(best) ||
        !g.play(ponder) || g.legalMoves().empty()) {
        go();
        return;
    }
    // The interface ponders on the reply the engine expects.
    const std::string before = game.text();
    const std::string sep = before.find(" moves") == std::string::npos ? " moves " : " ";
    const std::string text = before + sep + best + " " + ponder;
    command("position " + std::string(startsWith(text, "startpos") ? "" : "fen ") + text);
    game.set(text);
    root = game.text();
    std::string line;
    if (chance(50)) {
        hitBudget = uniform(20, 100);
        line = "go ponder movetime " + std::to_string(hitBudget);
    } else {
        const int mine = uniform(2, 20) * 100;
        hitBudget = mine;
        line = "go ponder wtime " + std::to_string(mine) + " btime " + std::to_string(mine);
    }
    command(line);
    search = Search::Ponder;
    released = false;
    pump(uniform(10, 200));
    if (chance(30)) {
        readies.push_back(now() + marginMs());
        command("isready");
        pump(uniform(0, 50));
    }
    released = true;
    if (chance(65)) {
        command("ponderhit");
        search = Search::Finite;
        deadline = now() + hitBudget + marginMs();
        awaitBest();
    } else {
        // Another reply: the pondering search is stopped (its move is of no
        // use) and the position with the reply played follows.
        command("stop");
        search = Search::Finite;
        deadline = now() + marginMs();
        awaitBest();
        Game h;
        h.set(before + sep + best);
        std::string other;
        for (const std::string& m : h.legalMoves())
            if (m != ponder && (other.empty() || chance(30))) other = m;
        if (!other.empty()) {
            const std::string t = before + sep + best + " " + other;
            command("position " + std::string(startsWith(t, "startpos") ? "" : "fen ") + t);
            game.set(t);
        }
    }
    if (!readies.empty()) ready();
}

void UciStress::ignoredWhileThinking() {
    if (game.legalMoves().empty()) {
        position();
        return;
    }
    root = game.text();
    command("go infinite");
    search = Search::Infinite;
    released = false;
    pump(uniform(10, 200));
    const char* refused[] = {"position startpos moves e2e4", "ucinewgame", "setoption name Hash value 2", "go depth 2",
                             "setoption name Threads value 2"};
    for (int i = uniform(0, 3); i > 0; i--) {
        if (chance(40)) {
            readies.push_back(now() + marginMs());
            command("isready");
        } else {
            command(refused[rng() % 5]);
            refusals++;
        }
        pump(uniform(5, 80));
    }
    released = true;
    command("stop");
    search = Search::Finite;
    deadline = now() + marginMs();
    awaitBest();
    ready();
}

}  // namespace stress
