#pragma once
// Building an opening book from PGN games: a PGN reader (tags, comments,
// variations, move numbers, NAGs, results, annotation marks), SAN moves
// resolved against the board's own legal moves, and the counting of the
// moves played in each early position.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/Chessboard.h"
#include "book/Book.h"

// One game of a PGN text: its tags and the moves of its main line as written.
struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> moves;  // SAN, without numbers, comments, NAGs or variations
    std::string result;              // "1-0", "0-1", "1/2-1/2", "*"; empty when missing
    int line = 0;                    // line of the input where the game begins

    // Value of a tag, or empty.
    std::string tag(const std::string& name) const;
};

// Reads the games of a PGN text one after the other.
class PgnReader {
public:
    explicit PgnReader(std::istream& input) : in(input) {}
    // The next game; false at the end of the input.
    bool next(PgnGame& game);
    int lineNumber() const { return line; }

private:
    int get();
    int peek() { return in.peek(); }
    void skipLine();
    void skipPast(char close);    // to the first `close`, or the end
    void readTag(PgnGame& game);  // a tag pair, from its '[' to the end of its ']'
    std::string symbol(int first);

    std::istream& in;
    int line = 1;
    bool lineStart = true;
};

// The legal move of cb that the text names: SAN (Nf3, exd5, e8=Q, O-O, 0-0-0,
// with or without +, #, !, ?) or coordinates (g1f3, e7e8q). Null with `error`
// set when no legal move or more than one fits.
Move* sanToMove(Chessboard& cb, const std::string& text, std::string& error);

// Sets cb to the game's start (its FEN tag, or the start position) and plays
// its moves, at most `maxMoves`, calling `before(cb, move)` before each move is
// made. False with `error` at the first move that cannot be played (the moves
// before it stay made).
bool playGame(Chessboard& cb, const PgnGame& game, int maxMoves, const std::function<void(Chessboard&, Move*)>& before,
              std::string& error);

// Counts, for every position numbered up to Book::LAST_POSITION of the games
// given, how many games played each move there.
class BookBuilder {
public:
    explicit BookBuilder(Chessboard& board) : cb(board) {}

    // Adds the game's early positions. A move that cannot be read ends the game
    // there (false, with `error`); the positions before it are kept.
    bool addGame(const PgnGame& game, std::string& error);

    int games() const { return gameCount; }
    int positions() const { return static_cast<int>(entries.size()); }
    int moves() const { return moveCount; }

    // The book: positions in the order they were first met, each with its moves
    // in the order they were first played, `score` = games that played it - 1.
    std::unique_ptr<Book> book() const;

private:
    struct Played {
        Move* move;  // the board's own move object
        bool check;  // the move gives check
        int games;
    };
    struct Entry {
        int64_t key;
        std::vector<Played> moves;
    };

    Chessboard& cb;
    std::unordered_map<int64_t, int> index;  // key -> entries index
    std::vector<Entry> entries;
    int gameCount = 0;
    int moveCount = 0;
};
