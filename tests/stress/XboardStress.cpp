// The xboard half of the state stress test: a seeded random session of
// positions by every path (new, setboard, edit, moves, undo, remove,
// result), thinks under small limits with commands sent while they run,
// pondering with hits and misses, analysis, pings, threads and table sizes.
// Every line the engine writes is checked against the test's own model of
// the game as it reads it: moves legal, thinking lines legal in the position
// searched and only while a search runs, pongs in order and in time, every
// think ended within its limit plus the build's margin.

#include "XboardStress.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace stress {

namespace {

bool isThinking(const std::string& l) { return !l.empty() && l[0] >= '0' && l[0] <= '9'; }

bool isNumber(const std::string& s) {
    size_t i = s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool isResult(const std::string& l) {
    return startsWith(l, "1-0 {") || startsWith(l, "0-1 {") || startsWith(l, "1/2-1/2 {");
}

// A thinking line legal in `root`: from there, or as a pondering line that
// starts with the reply that led to it.
bool lineLegal(const std::string& root, const Lines& w) {
    return xboardLineLegal(root, w, 4) || xboardPonderLineLegal(root, w, 4);
}

std::string withMove(const std::string& text, const std::string& move) {
    return text + (text.find(" moves") == std::string::npos ? " moves " : " ") + move;
}

// Positions that setboard must refuse.
const std::vector<std::string> BAD_FENS = {
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4",
    "4k3/8/8/8/8/8/8/4K2R b K - 0 1 moves e8d8",
};

}  // namespace

XboardStress::XboardStress(const std::string& name_, int threads_, uint64_t seed)
    : Session(name_), rng(seed), threads(threads_) {}

template <class T>
T XboardStress::pick(std::initializer_list<T> options) {
    return *(options.begin() + static_cast<long>(rng() % options.size()));
}

void XboardStress::command(const std::string& line) {
    send(line);
    commands++;
}

int64_t XboardStress::nextDeadline(int64_t until) const {
    int64_t d = until;
    if (search == Search::Think && !dropOpen) d = std::min(d, moveDeadline + 1);
    for (const Pong& p : pongs)
        if (p.deadline) d = std::min(d, p.deadline + 1);
    return d;
}

void XboardStress::checkDeadlines() {
    const int64_t t = now();
    if (search == Search::Think && !dropOpen && t > moveDeadline)
        fail("the engine's move did not come within its limit plus " + std::to_string(marginMs()) + " ms");
    for (const Pong& p : pongs)
        if (p.deadline && t > p.deadline)
            fail("ping " + std::to_string(p.n) + " was not answered in time" +
                 (p.afterMove ? " after the move of the think it was sent in" : ""));
}

void XboardStress::onLine(const std::string& line) {
    const Lines w = splitWords(line);
    if (startsWith(line, "feature ")) return;  // the answer to protover
    if (startsWith(line, "pong ")) {
        const int n = w.size() == 2 && isNumber(w[1]) ? std::stoi(w[1]) : -1;
        if (pongs.empty() || pongs.front().n != n)
            fail("pong out of order: " + line +
                 (pongs.empty() ? " (no ping outstanding)"
                                : " (expected pong " + std::to_string(pongs.front().n) + ")"));
        if (pongs.front().afterMove && pongs.front().deadline == 0)
            fail(line + " came before the move of the think its ping was sent in");
        pongs.pop_front();
        return;
    }
    if (startsWith(line, "move ")) {
        std::string text = line.substr(5);
        if (search != Search::Think)
            fail("a move while the engine was not thinking for one (force, result or no turn): " + text);
        const bool white = game.board().whiteToMove();
        if (text == "O-O") text = white ? "e1g1" : "e8g8";
        if (text == "O-O-O") text = white ? "e1c1" : "e8c8";
        if (!game.play(text)) fail("illegal move " + line + " in " + game.text());
        search = Search::None;
        lateLines = 0;  // the lines of a drop's window so far came before the move
        // The think's move ends any drop's window: what follows is pondering or nothing.
        endDrop();
        for (Pong& p : pongs)
            if (p.afterMove && p.deadline == 0) p.deadline = now() + marginMs();
        if (hard && !force) {
            ponderMaybe = true;
            expected.clear();
        }
        ponderFrom.push_back(game.text());
        if (ponderFrom.size() > 4) ponderFrom.pop_front();
        if (game.over()) mustReset = true;
        return;
    }
    if (isResult(line)) {
        if (force || analyzing) fail("a result claimed in force mode or in analysis: " + line);
        Chessboard& cb = game.board();
        const int mate = cb.checkMate();
        if (line.find("mates}") != std::string::npos) {
            const bool whiteWins = startsWith(line, "1-0");
            if (mate != 1 || cb.whiteToMove() == whiteWins) fail("a mate claimed where there is none: " + line);
        } else if (line.find("Stalemate") != std::string::npos) {
            if (mate != 2) fail("a stalemate claimed where there is none: " + line);
        } else if (!startsWith(line, "1/2-1/2")) {
            fail("a result the game does not have: " + line);
        }
        if (search == Search::Think && !dropOpen) search = Search::None;
        mustReset = true;
        ponderMaybe = false;
        return;
    }
    // After the results, which start with a digit too.
    if (isThinking(line)) {
        onThinking(line, w);
        return;
    }
    if (startsWith(line, "stat01: ")) {
        if (statsExpected == 0) fail("a stat01 line nobody asked for");
        statsExpected--;
        return;
    }
    if (startsWith(line, "tellusererror Illegal position") || startsWith(line, "Error (")) {
        if (errorsExpected == 0) fail("an error the command did not deserve: " + line);
        errorsExpected--;
        return;
    }
    const auto echo = std::find(echoes.begin(), echoes.end(), line);
    if (echo != echoes.end()) {
        echoes.erase(echoes.begin(), echo + 1);
        return;
    }
    fail("a line the test did not expect: " + line);
}

void XboardStress::onThinking(const std::string& line, const Lines& w) {
    if (w.size() < 4 || !isNumber(w[0]) || !isNumber(w[1]) || !isNumber(w[2]) || !isNumber(w[3]))
        fail("a thinking line not of the form depth score time nodes variation: " + line);
    if (dropOpen) {
        // The new search's lines are legal in its position; a line of the
        // dropped search is counted; a line of neither is wrong.
        // (After a ponder miss the new search is the engine's think on the
        // position the other move made.)
        if (search != Search::None && (search != Search::Think || !dropRoot.empty()) && lineLegal(root, w)) {
            // A line legal in both positions tells nothing: the window stays open.
            if (dropRoot.empty() || !lineLegal(dropRoot, w)) endDrop();
            return;
        }
        if (search == Search::Think && dropRoot.empty() && lineLegal(root, w)) {
            // A think dropped by a command: its lines are late unless its move follows.
            lateLines++;
            return;
        }
        if (!dropRoot.empty() && !lineLegal(dropRoot, w))
            fail("a thinking line legal neither in the new position nor in the dropped search's: " + line);
        lateLines++;
        return;
    }
    if (search == Search::Think || search == Search::Analysis) {
        if (!lineLegal(root, w))
            fail("a thinking line whose variation is not legal in the position searched (" + root + "): " + line);
        return;
    }
    if (ponderMaybe) {
        // The line can come before the engine's note of what it ponders on;
        // it starts with the reply, a legal move of the game as it stands.
        if (expected.empty()) pondering = true;
        if (!xboardLineLegal(game.text(), w, 4))
            fail("a pondering line not legal from the game's position (" + game.text() + "): " + line);
        return;
    }
    fail("a thinking line while the engine neither thinks, ponders nor analyses: " + line);
}

void XboardStress::ponderCheck() {
    if (!ponderMaybe) return;
    const std::string tag = "Zorv: ponder on ";
    int seen = 0;
    std::string last;
    // Standard error is read apart from standard output: once a pondering
    // line came, its note is on its way and is waited for.
    for (const int64_t until = now() + marginMs();;) {
        const std::string err = errorOutput();
        seen = 0;
        for (size_t p = err.find(tag); p != std::string::npos; p = err.find(tag, p + 1)) {
            const size_t end = err.find('\n', p);
            if (end == std::string::npos) break;
            seen++;
            last = err.substr(p + tag.size(), end - p - tag.size());
        }
        if (seen > pondersSeen || !pondering || now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pondering = false;
    if (seen > pondersSeen) {
        pondersSeen = seen;
        // A note read late belongs to the position after one of the engine's
        // last moves, which the game may have left already.
        bool legal = false;
        for (const std::string& from : ponderFrom) {
            Game probe;
            legal = legal || (probe.set(from) && probe.play(last));
        }
        if (!legal) fail("the engine ponders on an illegal reply " + last);
        // A note read late can be an earlier position's, which the reply
        // then rarely fits: the hit the test plays is a guess either way,
        // and a wrong one a miss like any other.
        Game here;
        if (!ponderFrom.empty() && game.text() == ponderFrom.back() && here.set(game.text()) && here.play(last))
            expected = last;
    }
}

void XboardStress::quiet() {
    // Lines come in bursts; a command sent in a pause is rarely overtaken by
    // one already under way.
    const int64_t until = now() + 150;
    std::string l;
    while (now() < until) {
        if (!next(l, now() + 15)) return;
        onLine(l);
    }
}

void XboardStress::beginDrop(const std::string& what) {
    ponderCheck();
    // Pondering may be under way whether or not its note has come.
    const bool running = search != Search::None || ponderMaybe;
    if (!running) return;
    quiet();
    if (search == Search::None && !ponderMaybe) return;
    drops++;
    dropOpen = true;
    lateLines = 0;
    dropWhat = what;
    dropRoot.clear();
    for (Pong& p : pongs)
        if (p.afterMove && p.deadline == 0) p.deadline = now() + hangMs();
}

void XboardStress::endDrop() {
    if (!dropOpen) return;
    dropOpen = false;
    if (lateLines > 0) {
        lateDrops++;
        if (lateExample.empty()) lateExample = recent("a thinking line after \"" + dropWhat + "\" dropped the search");
    }
    lateLines = 0;
}

void XboardStress::sync() {
    const int n = ++pingNumber;
    const bool deferred = search == Search::Think && !dropOpen;
    pongs.push_back({n, deferred, deferred ? 0 : now() + marginMs()});
    command("ping " + std::to_string(n));
    readUntil(now() + 4 * hangMs(),
              [&] { return std::none_of(pongs.begin(), pongs.end(), [n](const Pong& p) { return p.n == n; }); });
    if (errorsExpected > 0) fail("a refusal that did not come (an error line for the command before ping)");
}

void XboardStress::run(int steps) {
    std::string l;
    const int64_t startUp = now() + hangMs();
    for (;;) {
        if (!next(l, startUp)) fail("no start-up line");
        if (l == STARTUP_LINE) break;
    }
    command("xboard");
    command("protover 2");
    command("cores " + std::to_string(threads));
    command("post");
    command("new");
    force = false;
    game.set("startpos");
    sync();
    while (commands < steps) step();
    // The end: most processes quit when idle, some while they think or
    // analyse, some by the end of their input in the middle of a long think.
    if (dropOpen) endDrop();
    const int how = uniform(1, 100);
    if (how <= 15 && !game.legalMoves().empty() && search == Search::None && !analyzing) {
        if (!force) command("force");
        command("st 30");
        command("go");
        // A think of 30 s, cut by the end of the input: its lines are the think's.
        search = Search::Think;
        root = game.text();
        moveDeadline = now() + 30000 + marginMs();
        pump(uniform(50, 300));
        const int status = finish(true, marginMs() + 1000);
        if (status != 1)
            fail(status == -1 ? "input closed while thinking: the engine did not end within " +
                                    std::to_string(marginMs() + 1000) + " ms"
                              : "input closed while thinking: exit status " + std::to_string(status) + ", not 1");
        return;
    }
    if (how <= 30 && !game.legalMoves().empty() && search == Search::None && !analyzing && force) {
        command("analyze");
        analyzing = true;
        search = Search::Analysis;
        root = game.text();
        pump(uniform(20, 200));
    }
    const int status = finish(false, hangMs());
    if (status != 0) fail("quit: exit status " + std::to_string(status) + " (-1: no exit in time, or a signal)");
}

void XboardStress::step() {
    if (dropOpen) endDrop();
    if (analyzing)
        stepAnalysis();
    else
        stepIdle();
}

void XboardStress::resetGame() {
    // After the end of a game the interface starts another one.
    switch (uniform(0, 3)) {
        case 0:
        case 1:
            beginDrop("new");
            command("new");
            sync();
            endDrop();
            ponderMaybe = false;
            game.set("startpos");
            force = false;
            break;
        case 2:
            beginDrop("force");
            command("force");
            sync();
            endDrop();
            ponderMaybe = false;
            force = true;
            setBoard(FENS[rng() % FENS.size()]);
            break;
        default: {
            beginDrop("result");
            command(pick({"result 1-0 {White wins}", "result 1/2-1/2 {draw}", "result 0-1 {abort}"}));
            sync();
            endDrop();
            ponderMaybe = false;
            game.set("startpos");
            force = true;  // nothing is played until new or go
            break;
        }
    }
    mustReset = false;
}

void XboardStress::setBoard(const std::string& fen) {
    Game g;
    const bool ok = g.set(fen) && fen.find(" moves") == std::string::npos;
    beginDrop("setboard");
    if (!ok) errorsExpected += 2;
    command("setboard " + fen);
    if (!ok || dropOpen || chance(40)) sync();
    endDrop();
    ponderMaybe = false;
    if (ok) {
        game.set(fen);
        mustReset = game.over();
    }
}

void XboardStress::edit(Game& source) {
    // Edit mode keeps the side to move of the game as it stands.
    const bool white = game.board().whiteToMove();
    const std::string fen = source.editFen(white, game.fullMoveNumber());
    Game g;
    const bool ok = g.set(fen);
    beginDrop("edit");
    if (!ok) errorsExpected += 2;
    for (const std::string& l : source.editCommands()) command(l);
    sync();
    endDrop();
    ponderMaybe = false;
    if (ok) {
        game.set(fen);
        mustReset = game.over();
    }
}

void XboardStress::undoOrRemove(bool remove) {
    beginDrop(remove ? "remove" : "undo");
    const bool ok = game.playedSinceSetUp() >= (remove ? 2u : 1u);
    if (remove && !ok) errorsExpected++;
    command(remove ? "remove" : "undo");
    if (!ok || dropOpen || chance(40)) sync();
    endDrop();
    ponderMaybe = false;
    if (ok) {
        game.undo();
        if (remove) game.undo();
    }
    mustReset = game.over();
}

void XboardStress::startThink(const std::string& line, int cap) {
    if (line != "go") echoes.push_back(line);
    if (echoes.size() > 20) echoes.pop_front();
    root = game.text();
    command(line);
    search = Search::Think;
    moveDeadline = now() + cap + marginMs();
}

void XboardStress::awaitMove() {
    // Sometimes a command while it thinks, after a random part of its time.
    const int what = uniform(1, 100);
    if (what > 45) pump(uniform(0, 250));
    if (search == Search::Think && what > 45) {
        if (what <= 57) {
            sync();  // deferred: the pong must follow the move
        } else if (what <= 65) {
            command("?");
            moveDeadline = std::min(moveDeadline, now() + marginMs());
        } else if (what <= 70) {
            timeMs = uniform(10, 60) * 100;
            command("time " + std::to_string(timeMs / 10));
            command("otim " + std::to_string(uniform(10, 60) * 10));
        } else if (what <= 80) {
            beginDrop("force");
            command("force");
            sync();
            endDrop();
            search = Search::None;
            ponderMaybe = false;
            force = true;
            return;
        } else if (what <= 90) {
            beginDrop("new");
            command("new");
            sync();
            endDrop();
            search = Search::None;
            ponderMaybe = false;
            game.set("startpos");
            force = false;
            mustReset = false;
            return;
        } else {
            beginDrop("result");
            command("result 1-0 {abort}");
            sync();
            endDrop();
            search = Search::None;
            ponderMaybe = false;
            game.set("startpos");
            force = true;
            mustReset = false;
            return;
        }
    }
    readUntil(moveDeadline + 1, [&] { return search != Search::Think; });
    // A ponder miss that started the think has its window until the move.
    if (dropOpen) endDrop();
}

void XboardStress::opponentMove() {
    ponderCheck();
    const std::vector<std::string> legal = game.legalMoves();
    std::string mv = ponderMaybe && !expected.empty() && chance(60) ? expected : legal[rng() % legal.size()];
    timeMs = uniform(3, 30) * 100;
    command("time " + std::to_string(timeMs / 10));
    command("otim " + std::to_string(uniform(3, 30) * 10));
    const bool miss = ponderMaybe && !expected.empty() && mv != expected;
    // Pondering whose reply is not known for sure: until the move's echo its
    // lines start with a reply from the position the move is played in.
    const bool unknown = ponderMaybe && !miss;
    const std::string ponderRoot = unknown ? game.text() : miss ? withMove(game.text(), expected) : "";
    if (miss) quiet();
    if (miss || unknown) drops++;
    game.play(mv);
    ponderMaybe = false;
    expected.clear();
    startThink(mv, stMs >= 0 ? stMs : timeMs / 10);
    if (miss || unknown) {
        dropOpen = true;
        lateLines = 0;
        dropWhat = "a ponder miss (" + mv + ")";
        dropRoot = ponderRoot;
    }
    awaitMove();
}

void XboardStress::stepIdle() {
    if (mustReset) {
        resetGame();
        return;
    }
    const bool canMove = !game.legalMoves().empty();
    const int r = uniform(1, 100);
    if (!force && canMove && r <= 40) {
        opponentMove();
        return;
    }
    if (force && canMove && r <= 22) {
        const std::string mv = game.randomMove(rng);
        echoes.push_back(mv);
        if (echoes.size() > 20) echoes.pop_front();
        beginDrop(mv);
        command(mv);
        if (dropOpen || chance(30)) sync();
        endDrop();
        ponderMaybe = false;
        game.play(mv);
        mustReset = game.over();
        return;
    }
    if (force && canMove && r <= 34) {
        timeMs = uniform(3, 30) * 100;
        command("time " + std::to_string(timeMs / 10));
        force = false;
        startThink("go", stMs >= 0 ? stMs : timeMs / 4);
        awaitMove();
        return;
    }
    if (force && canMove && r <= 40) {
        beginDrop("analyze");
        command("analyze");
        endDrop();
        ponderMaybe = false;
        analyzing = true;
        search = Search::Analysis;
        root = game.text();
        return;
    }
    const int s = uniform(1, 100);
    if (s <= 14) {
        setBoard(chance(10) ? BAD_FENS[rng() % BAD_FENS.size()] : FENS[rng() % FENS.size()]);
    } else if (s <= 22) {
        Game source;
        if (chance(50))
            source.set(FENS[rng() % FENS.size()]);
        else
            source.set(game.text());
        edit(source);
    } else if (s <= 30) {
        beginDrop("new");
        command("new");
        if (dropOpen || chance(30)) sync();
        endDrop();
        ponderMaybe = false;
        game.set("startpos");
        force = false;
        mustReset = false;
    } else if (s <= 34) {
        beginDrop("result");
        command("result 1/2-1/2 {adjourned}");
        sync();
        endDrop();
        ponderMaybe = false;
        game.set("startpos");
        force = true;
    } else if (s <= 46) {
        undoOrRemove(chance(50));
    } else if (s <= 60) {
        // The limits and the clock.
        std::string c;
        switch (uniform(0, 4)) {
            case 0:
                c = "st 1";
                stMs = 1000;
                break;
            case 1: c = pick<std::string>({"sd 2", "sd 3", "sd 4", "sd 99"}); break;
            case 2:
                c = pick<std::string>({"level 40 0:05 0", "level 0 0:03 0", "level 0 0:02 0.1", "level 60 1 0"});
                stMs = -1;
                break;
            case 3:
                timeMs = uniform(3, 30) * 100;
                c = "time " + std::to_string(timeMs / 10);
                break;
            default: c = "otim " + std::to_string(uniform(3, 300) * 10); break;
        }
        const bool clock = startsWith(c, "time") || startsWith(c, "otim");
        if (!clock) beginDrop(c);
        command(c);
        if (dropOpen) sync();
        endDrop();
        if (!clock) ponderMaybe = false;
    } else if (s <= 72) {
        sync();
    } else if (s <= 80) {
        const bool on = chance(60);
        if (!on) beginDrop("easy");
        command(on ? "hard" : "easy");
        if (dropOpen) sync();
        endDrop();
        if (!on) ponderMaybe = false;
        hard = on;
    } else if (s <= 86) {
        const std::string c = "cores " + std::to_string(pick({1, 2, 4}));
        beginDrop(c);
        command(c);
        if (dropOpen || chance(50)) sync();
        endDrop();
        ponderMaybe = false;
    } else if (s <= 92) {
        const std::string c = "memory " + std::to_string(uniform(1, 8));
        beginDrop(c);
        command(c);
        if (dropOpen || chance(50)) sync();
        endDrop();
        ponderMaybe = false;
    } else if (s <= 97 && !force) {
        beginDrop("force");
        command("force");
        if (dropOpen) sync();
        endDrop();
        ponderMaybe = false;
        force = true;
    } else if (force) {
        // Back to playing: the engine answers the next move.
        command("new");
        sync();
        game.set("startpos");
        force = false;
    }
}

void XboardStress::stepAnalysis() {
    const bool canMove = !game.legalMoves().empty();
    const auto restart = [&](const std::string& what) {
        // The analysis starts again on the new position; the old one's lines are late.
        const std::string old = root;
        const bool running = search == Search::Analysis;
        root = game.text();
        search = game.legalMoves().empty() ? Search::None : Search::Analysis;
        if (running) {
            drops++;
            dropOpen = true;
            lateLines = 0;
            dropWhat = what + " in analysis";
            dropRoot = old;
        }
        // Answered at once in analysis: the lines before it are the old search's or the new one's.
        sync();
        endDrop();
    };
    const int r = uniform(1, 100);
    if (r <= 25) {
        pump(uniform(20, 200));
    } else if (r <= 35) {
        statsExpected++;
        command(".");
        pump(50);
        readUntil(now() + marginMs(), [&] { return statsExpected == 0; });
        if (statsExpected) fail("no stat01 line for \".\" in analysis");
    } else if (r <= 45) {
        sync();
    } else if (r <= 65 && canMove) {
        const std::string mv = game.randomMove(rng);
        echoes.push_back(mv);
        if (echoes.size() > 20) echoes.pop_front();
        if (search == Search::Analysis) quiet();
        game.play(mv);
        command(mv);
        restart(mv);
    } else if (r <= 75) {
        if (game.playedSinceSetUp() == 0) return;
        if (search == Search::Analysis) quiet();
        game.undo();
        command("undo");
        restart("undo");
    } else if (r <= 82) {
        if (game.playedSinceSetUp() < 2) return;
        if (search == Search::Analysis) quiet();
        game.undo();
        game.undo();
        command("remove");
        restart("remove");
    } else if (r <= 88) {
        const std::string fen = FENS[rng() % FENS.size()];
        if (search == Search::Analysis) quiet();
        game.set(fen);
        command("setboard " + fen);
        restart("setboard");
    } else {
        beginDrop("exit");
        command("exit");
        sync();
        endDrop();
        analyzing = false;
        search = Search::None;
    }
}

}  // namespace stress
