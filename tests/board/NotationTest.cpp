// Move notation on a board: SAN of moves and variations against hand-checked
// cases, and the written forms of a coordinate move (promotion pieces, check
// signs, castling) read on the board. SAN against pgn-extract on random games
// is tested with the PGN reader of the book's tools (tests/book).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "board/Notation.h"
#include "board/Position.h"

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct SanCase {
    const char* position;
    const char* move;  // coordinates
    const char* san;
};

// Each checked by hand on a board.
const SanCase SAN_CASES[] = {
    {"startpos", "g1f3", "Nf3"},
    {"startpos", "e2e4", "e4"},
    {"startpos moves e2e4 d7d5", "e4d5", "exd5"},
    {"startpos moves e2e4 a7a6 e4e5 d7d5", "e5d6", "exd6"},  // en passant
    {KIWIPETE, "e1g1", "O-O"},
    {KIWIPETE, "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/3K4 b kq - 0 1", "e8g8", "O-O"},
    {"r3k2r/8/8/8/8/8/8/3K4 b kq - 0 1", "e8c8", "O-O-O+"},  // the rook on d8 checks
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=Q"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", "a1=Q+"},
    {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
    {"3r4/4Pk2/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N+"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
    {"3r2kr/4Pppp/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q#"},
    {"startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", "h5f7", "Qxf7#"},
    {"startpos moves f2f3 e7e5 g2g4", "d8h4", "Qh4#"},
    // two knights on the same rank: the origin file
    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "b1d2", "Nbd2"},
    // two rooks on the same file: the origin rank
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", "Ra5"},
    {"4k3/8/R7/8/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/R7/8/8/8/8/R3K3 w - - 0 1", "a6a3", "R6a3"},
    // three queens reach e1: the one on h4 shares its file with h1 and its
    // rank with e4, so it needs both; h1 only its file, e4 only its rank
    {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
    {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
    {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
    {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4f4", "Qhf4+"},
    {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4b7", "Qb7#"},
    // a rival that is pinned is no rival
    {"4r2k/8/8/8/8/1N6/4N3/4K3 w - - 0 1", "b3d4", "Nd4"},
    {"7k/8/8/8/8/1N6/4N3/4K3 w - - 0 1", "b3d4", "Nbd4"},
    // pawn captures take the file, even with a second capturer
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "c4d5", "cxd5"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8", "Rh8+"},
};

TEST(SanText, HandCheckedCases) {
    for (const SanCase& c : SAN_CASES) {
        Chessboard cb;
        setPosition(cb, c.position);
        const int64_t key = cb.getHashKey();
        const size_t made = cb.moveList().size();
        Move* m = findMove(cb, c.move);
        ASSERT_NE(m, nullptr) << c.position << " " << c.move;
        EXPECT_EQ(sanText(cb, *m), c.san) << c.position << " " << c.move;
        EXPECT_EQ(cb.getHashKey(), key);
        EXPECT_EQ(cb.moveList().size(), made);
    }
}

TEST(SanText, MoveOfAnotherPositionHasNoText) {
    Chessboard cb;
    setPosition(cb, "startpos moves e2e4");
    const Move wrong(3, 6, 5, 6, u'p', u'.', u' ', false, false, false);  // e2e4 again
    EXPECT_EQ(sanText(cb, wrong), "");
    // A move object of its own with the squares of a legal move is that move.
    const Move own(9, 8, 7, 7, u'N', u'.', u' ', false, false, false);
    EXPECT_EQ(sanText(cb, own), "Nf6");
}

TEST(SanVariation, PlaysTheLineAndTakesItBack) {
    Chessboard cb;
    setPosition(cb, "startpos");
    const int64_t key = cb.getHashKey();
    std::vector<Move*> line;
    for (const char* text : {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}) {
        Move* m = findMove(cb, text);
        ASSERT_NE(m, nullptr) << text;
        line.push_back(m);
        cb.doMove(m);
    }
    for (size_t i = 0; i < line.size(); i++) cb.undoMove();
    ASSERT_EQ(cb.getHashKey(), key);
    const std::vector<std::string> expected = {"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"};
    EXPECT_EQ(sanVariation(cb, line), expected);
    EXPECT_EQ(cb.getHashKey(), key);
    EXPECT_EQ(cb.moveList().size(), 0u);
    const std::vector<const Move*> constant(line.begin(), line.end());
    EXPECT_EQ(sanVariation(cb, constant), expected);

    // A line ends at its first null, and at a move that is not legal where it stands.
    std::vector<Move*> cut = line;
    cut[3] = nullptr;
    EXPECT_EQ(sanVariation(cb, cut), std::vector<std::string>(expected.begin(), expected.begin() + 3));
    std::vector<Move*> broken = line;
    std::swap(broken[2], broken[3]);  // Nc6 with White to move
    EXPECT_EQ(sanVariation(cb, broken), std::vector<std::string>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(cb.getHashKey(), key);
    EXPECT_TRUE(sanVariation(cb, std::vector<Move*>{}).empty());
}

struct ReadCase {
    const char* position;
    const char* text;
    const char* made;    // coordinates of the move found, or null
    const char* reason;  // when refused
};

TEST(ReadMoveText, EveryWrittenPromotionFormAndNothingElse) {
    const char* white = "7k/P7/8/8/8/8/8/K7 w - - 0 1";
    const char* black = "k7/8/8/8/8/8/p7/7K b - - 0 1";
    const char* castling = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const ReadCase cases[] = {
        {white, "a7a8n", "a7a8n", ""},
        {white, "a7a8N", "a7a8n", ""},
        {white, "a7a8=N", "a7a8n", ""},
        {white, "a7a8=n", "a7a8n", ""},
        {white, "a7a8n+", "a7a8n", ""},
        {white, "a7a8=N+", "a7a8n", ""},
        {white, "a7a8q#", "a7a8q", ""},
        {white, "a7a8R", "a7a8r", ""},
        {white, "a7a8=b", "a7a8b", ""},
        {black, "a2a1N", "a2a1n", ""},
        {black, "a2a1=Q+", "a2a1q", ""},
        {black, "a2a1r", "a2a1r", ""},
        {white, "a7a8", nullptr, "promotion piece missing"},
        {white, "a7a8+", nullptr, "promotion piece missing"},
        {white, "a7a8=", nullptr, "not a move"},
        {white, "a7a8k", nullptr, "no piece to promote to: k"},
        {white, "a7a8=K", nullptr, "no piece to promote to: K"},
        {white, "a7a8p", nullptr, "no piece to promote to: p"},
        {white, "a7a8nn", nullptr, "not a move"},
        {white, "a7a8==n", nullptr, "not a move"},
        {white, "a7a8n++", nullptr, "not a move"},
        {white, "a7a8 n", nullptr, "not a move"},
        {white, "a1a2q", nullptr, "not a promotion"},
        {"startpos", "e2e4", "e2e4", ""},
        {"startpos", "e2e4+", "e2e4", ""},
        {"startpos", "e2e4q", nullptr, "not a promotion"},
        {"startpos", "e2e4+!", nullptr, "not a move"},
        {"startpos", "e2e4 ", nullptr, "not a move"},
        {"startpos", "e2e5", nullptr, ""},
        {"startpos", "e9e4", nullptr, "not a move"},
        {"startpos", "E2E4", nullptr, "not a move"},
        {"startpos", "Nf3", nullptr, "not a move"},
        {"startpos", "", nullptr, "not a move"},
        {"startpos", "O-O", nullptr, "castling not allowed"},
        {castling, "O-O", "e1g1", ""},
        {castling, "0-0-0", "e1c1", ""},
        {castling, "O-O+", "e1g1", ""},
        {castling, "e1g1", "e1g1", ""},
        {castling, "e1c1", "e1c1", ""},
        {castling, "O-O-O-O", nullptr, "not a move"},
    };
    for (const ReadCase& c : cases) {
        Chessboard cb;
        setPosition(cb, c.position);
        const int64_t key = cb.getHashKey();
        std::string reason = "unset";
        const Move* m = readMoveText(cb, c.text, reason);
        EXPECT_EQ(cb.getHashKey(), key);
        if (c.made) {
            ASSERT_NE(m, nullptr) << c.text << ": " << reason;
            EXPECT_EQ(m->toCoordinates(), c.made) << c.text;
        } else {
            EXPECT_EQ(m, nullptr) << c.text << " gave " << m->toCoordinates();
            EXPECT_EQ(reason, c.reason) << c.text;
        }
    }
}

TEST(CanonicalMoveText, OneFormPerMove) {
    struct Case {
        const char* text;
        const char* canonical;  // null: refused
    };
    const Case cases[] = {
        {"e7e8=N+", "e7e8n"}, {"e7e8Q", "e7e8q"}, {"g1f3", "g1f3"},    {"g1f3#", "g1f3"}, {"0-0", "O-O"},
        {"O-O-O#", "O-O-O"},  {"o-o", nullptr},   {"e7e8=x", nullptr}, {"e7", nullptr},   {"+", nullptr},
    };
    for (const Case& c : cases) {
        std::string canonical, reason;
        EXPECT_EQ(canonicalMoveText(c.text, canonical, reason), c.canonical != nullptr) << c.text;
        if (c.canonical)
            EXPECT_EQ(canonical, c.canonical) << c.text;
        else
            EXPECT_FALSE(reason.empty()) << c.text;
    }
}

}  // namespace
