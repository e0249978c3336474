// WBZorv: the command loop and the hand-off to the search thread.

#include "xboard/WBZorv.h"

#include "core/Numbers.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <iostream>
#include <thread>

WBZorv::WBZorv(Engine& e, bool ics_)
    : engine(e), conf(e.settings()), zorv(e.search()), cb(e.board()), ics(ics_) {
    zorv.setPost(post);
}

namespace {

struct ThreadProblem {};

// Step of the wait for the search thread, in milliseconds.
constexpr int64_t POLL_MS = 5;

}  // namespace

void WBZorv::writeLine(const std::string& line) { std::cout << line << std::endl; }

void WBZorv::exitWith(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Everything the front end created lives until the process ends; nothing
    // needs tearing down, and the search thread is never running here.
    std::_Exit(status);
}

std::vector<std::string> WBZorv::words(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
            if (!w.empty()) out.push_back(std::move(w));
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(std::move(w));
    return out;
}

void WBZorv::init_xboard() {
    SIDE = 0;
    OSIDE = 1;
    engine.newGame();
}

int WBZorv::commandLoop(std::istream& in) {
    keyb = &in;
    try {
        init_xboard();
        clearEvals();
        engineColour = -1;
        writeLine(std::string(myName) + " started succesfully");
        for (;;) {
            if (!std::getline(*keyb, cmd)) {
                std::cerr << "Zorv: end of input" << std::endl;
                return 1;
            }
            if (!cmd.empty() && cmd.back() == '\r') cmd.pop_back();
            const std::vector<std::string> w = words(cmd);
            // A line with no word at all carries no command: ignore it.
            if (w.empty()) continue;
            const std::string& tok = w[0];

            if (cmd == "easy" || cmd == "hard" || cmd == "computer" || cmd == "xboard") continue;
            if (tok == "protover") {
                writeLine(std::string("feature myname=\"") + myName + "\" analyze=0 done=1");
                continue;
            }
            if (tok == "accepted") continue;
            if (cmd == "new") {
                clearEvals();
                init_xboard();
                program_turn = 1;
                engineColour = -1;
                if (ics) {
                    writeLine("tellics resume");
                    writeLine("tellics seek 1 1 r 1800-9999");
                    writeLine("tellics seek 3 0 r 1800-9999");
                    writeLine("tellics seek 5 0 r 1800-9999");
                }
                continue;
            }
            if (cmd == "draw") {
                if (acceptDraw()) writeLine("offer draw");
                continue;
            }
            std::string upper = tok;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (upper == "RESULT") {
                engine.newGame();
                engineColour = -1;
                if (ics) writeLine(std::string("tellics say Thanks for playing with me! -") + myName);
                continue;
            }
            if (cmd == "quit") return 0;
            if (cmd == "force") {
                program_turn = 6;
                continue;
            }
            if (cmd == "white") {
                SIDE = 1;
                OSIDE = 0;
                program_turn = 0;
                continue;
            }
            if (cmd == "black") {
                SIDE = 0;
                OSIDE = 1;
                program_turn = 1;
                continue;
            }
            if (tok == "time" || tok == "otim" || tok == "level") {
                clockCommand(w);
                continue;
            }
            if (tok == "sd") continue;
            if (tok == "cores") {  // search threads, between searches
                int n = 0;
                if (w.size() == 2 && parseInt(w[1], n) && n > 0) engine.setThreads(n);
                continue;
            }
            if (cmd == "post") {
                post = true;
                zorv.setPost(true);
                continue;
            }
            if (cmd == "undo") {
                engine.takeBack();
                continue;
            }
            if (cmd == "nopost") {
                zorv.setPost(false);
                post = false;
                continue;
            }
            if (cmd == "go") program_turn = SIDE;  // and on to the turn test
            else if (cmd == "random" || tok == "name" || tok == "rating") continue;

            if (SIDE == program_turn) {
                engineMovesNow();
            } else if (parse_move(cmd)) {
                opponentMoved();
            } else {
                writeLine("wrong move or unknown command: " + tok);
            }
        }
    } catch (const ThreadProblem&) {
        std::cerr << "Zorv had thread problems!" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "Zorv: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Zorv: unexpected failure" << std::endl;
    }
    return 1;
}

// Trigger A: the engine is to move now ("go", or any other line at its turn).
void WBZorv::engineMovesNow() {
    if (gameOver()) return;
    timer.reset();
    searchAndPlay(availableTime / 4);
    updateEvals(zorv.getEval());
    if (gameOver()) return;
    std::swap(SIDE, OSIDE);
}

// Trigger B: the opponent's move has been made.
void WBZorv::opponentMoved() {
    std::swap(SIDE, OSIDE);
    if (gameOver()) return;
    if (SIDE != program_turn) return;
    timer.reset();
    searchAndPlay(availableTime / 10);
    updateEvals(zorv.getEval());
    std::swap(SIDE, OSIDE);
}

void WBZorv::searchAndPlay(int cap) {
    engineColour = cb.wturn ? 1 : 0;
    try {
        engine.start(clockLimits());
    } catch (const std::system_error&) {
        throw ThreadProblem();
    }
    Move* m = nullptr;
    try {
        // Wait for the search to finish or the cap to pass. The search's own
        // budget normally ends it first; its move is taken within POLL_MS, and
        // the wait never sleeps past the cap: at a fast control, steps of a
        // fifth of a second would eat the clock and lose games on time.
        for (int64_t left; (left = cap - timer.elapsed()) > 0;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(left < POLL_MS ? left : POLL_MS));
            if (engine.done()) break;
        }
        engine.stop();
        m = engine.finish();
    } catch (const std::system_error&) {
        std::cerr << "Zorv had thread problems!" << std::endl;
        exitWith(1);  // the search thread may still run: leave at once
    }
    if (!m) throw BoardError("no legal move to play");
    cb.doMove(m);
    writeLine("move " + toWBMove(*m));
}
