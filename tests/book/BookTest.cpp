// The opening book: its file (layout, round trip, damaged files), the loading
// line and the weighted drawing.

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "BookTestSupport.h"
#include "TestSupport.h"
#include "core/Checksum.h"

namespace {

// ---- the file -------------------------------------------------------------

uint64_t number(const std::string& s, size_t at, int bytes) {
    // Reads the lowest byte first: the bytes 05 01 give 5 + 1 * 256 = 261. The cast to unsigned
    // char matters, as a byte of 0x80 or more could otherwise be extended with ones and spoil the
    // higher bits.
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++) v |= uint64_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
    return v;
}

// The inverse of number(): it stores the lowest byte first and drops whatever lies above the given
// width.
void setNumber(std::string& s, size_t at, int bytes, uint64_t v) {
    for (int i = 0; i < bytes; i++) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Recomputes the closing checksum, so that only the change made is wrong.
void seal(std::string& s) { setNumber(s, s.size() - 8, 8, fnv1a(s.data(), s.size() - 8)); }

// A new board stands at the start position. The book's header stores this key, which ties a file
// to the hash keys it was made with.
int64_t startPositionKey() {
    Chessboard cb;
    return cb.getHashKey();
}

TEST(BookFile, LayoutFollowsTheBucketsInOrder) {
    SmallBook small;
    const std::string bytes = small.book->toBytes();
    // 36 header bytes, 5 bucket counts, 5 entries of 12 bytes, 5 moves of 15, checksum.
    ASSERT_EQ(bytes.size(), 36u + 5 * 4 + 5 * 12 + 5 * 15 + 8);
    EXPECT_EQ(bytes.substr(0, 8), "ZorvBook");
    EXPECT_EQ(number(bytes, 8, 4), 1u);
    EXPECT_EQ(static_cast<int64_t>(number(bytes, 12, 8)), startPositionKey());
    // The size asked for and the bucket count are stored separately: asking for 4 gives 5 buckets
    // here.
    EXPECT_EQ(number(bytes, 20, 4), 4u);  // requested size
    EXPECT_EQ(number(bytes, 24, 4), 5u);  // mod
    EXPECT_EQ(number(bytes, 28, 4), 5u);  // nextEntry
    EXPECT_EQ(number(bytes, 32, 4), 5u);  // entries
    // Walk the buckets: counts 1, 0, 1, 3, 0; bucket 3 keeps the put order.
    std::vector<int> counts;
    std::vector<int64_t> keys;
    // The bucket section follows directly on the 36 header bytes.
    size_t at = 36;
    for (int b = 0; b < 5; b++) {
        const int n = static_cast<int>(number(bytes, at, 4));
        at += 4;
        counts.push_back(n);
        for (int k = 0; k < n; k++) {
            keys.push_back(static_cast<int64_t>(number(bytes, at, 8)));
            // Skips one entry: 8 bytes of key and 4 of move count, then 15 for each move. The
            // count is found 8 bytes into the entry.
            at += 12 + 15 * number(bytes, at + 8, 4);
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 3, 0}));
    // A key's bucket is its remainder by 5, brought into 0 to 4 for negative keys: 8 gives 3, and
    // -2 gives -2 + 5 = 3. The smallest 64-bit value is included because it has no positive
    // counterpart, and it lands in bucket 2.
    EXPECT_EQ(keys, (std::vector<int64_t>{0, std::numeric_limits<int64_t>::min(), 8, -2, 3}));
    // The walk must end exactly where the checksum begins, so no bytes are left over or counted
    // twice.
    ASSERT_EQ(at, bytes.size() - 8);
    EXPECT_EQ(number(bytes, at, 8), fnv1a(bytes.data(), at));
    // The first move (key 0, e2e4): squares, letters, flags, the score's bits.
    EXPECT_EQ(bytes.substr(52, 4), std::string("\x03\x06\x05\x06", 4));
    // The move starts at 52 = 36 header bytes + 4 for the bucket's count + 12 for key and move
    // count. Its squares take one byte each, counted with a border of two: e2 is row 3, column 6.
    // The letters that follow take two bytes each.
    EXPECT_EQ(number(bytes, 56, 2), static_cast<uint64_t>(u'p'));
    EXPECT_EQ(number(bytes, 58, 2), static_cast<uint64_t>(u'.'));
    EXPECT_EQ(number(bytes, 60, 2), static_cast<uint64_t>(u' '));
    EXPECT_EQ(number(bytes, 62, 1), 0u);
    // A score of 0 has all its bits clear as a float.
    EXPECT_EQ(number(bytes, 63, 4), 0u);
}

TEST(BookFile, ReadsBackEveryFieldAndKeepsTheTable) {
    SmallBook small;
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(small.book->write(dir.file("b.bin"), error)) << error;
    const std::unique_ptr<Book> back = Book::read(dir.file("b.bin"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->table().slots(), 5);
    EXPECT_EQ(back->table().size(), 5);
    EXPECT_EQ(back->positions(), 5);
    EXPECT_EQ(back->moves(), 5);
    for (const auto& [key, list] : small.lists) {
        // Asserted first, because the list fetched next is dereferenced.
        ASSERT_TRUE(back->table().containsKey(key)) << key;
        const auto* got = static_cast<const Book::MoveList*>(back->table().get(key));
        ASSERT_EQ(got->size(), list.size()) << key;
        for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(fields((*got)[i]), fields(list[i])) << key;
    }
    EXPECT_FALSE(back->table().containsKey(1));
    // 13 mod 5 = 3, so the lookup walks a filled bucket and has to compare the keys themselves.
    // Key 1 above falls into an empty bucket instead.
    EXPECT_FALSE(back->table().containsKey(13));  // bucket 3, not in it
    // Equal bytes show that the bucket order survives reading too, which the lookups by key would
    // not reveal.
    EXPECT_EQ(back->toBytes(), small.book->toBytes());
}

TEST(BookFile, EmptyBookRoundTrips) {
    // Even a requested size of 0 gets two buckets, so finding a key's bucket does not divide by
    // zero.
    const Book empty(0);
    std::string error;
    const std::unique_ptr<Book> back = Book::fromBytes(empty.toBytes(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->table().slots(), 2);
    EXPECT_EQ(back->positions(), 0);
}

TEST(BookFile, TruncatedOrAlteredBytesAreRefused) {
    SmallBook small;
    const std::string bytes = small.book->toBytes();
    // Tries each shorter length from 0 to one byte less than the whole, so a cut inside the
    // header, an entry or the checksum is covered.
    for (size_t n = 0; n < bytes.size(); n++) {
        std::string error;
        EXPECT_FALSE(Book::fromBytes(bytes.substr(0, n), error)) << "length " << n;
        EXPECT_FALSE(error.empty());
    }
    for (size_t i = 0; i < bytes.size(); i++) {
        std::string damaged = bytes;
        // Flipping two bits changes the byte whatever its value was, so each round is a real
        // alteration.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x24);
        std::string error;
        EXPECT_FALSE(Book::fromBytes(damaged, error)) << "byte " << i;
    }
    std::string error;
    // One extra byte at the end is refused as well: the content has to fill the file exactly.
    EXPECT_FALSE(Book::fromBytes(bytes + '\0', error));
}

TEST(BookFile, SoundChecksumButUnsoundContentIsRefused) {
    SmallBook small;
    const std::string bytes = small.book->toBytes();
    // Offsets: the header (version 8, key 12, size 20, mod 24, nextEntry 28,
    // entries 32), bucket 0's count 36 and its entry (key 40, move count 48),
    // and that entry's move at 52 (squares 52-55, piece 56, capture 58,
    // promotion 60, flags 62, score 63).
    struct Change {
        size_t at;
        int bytes;
        uint64_t value;
        // Names the damage in failure messages and is not used otherwise.
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    // setNumber writes integers, so the float's bit pattern is copied into one of the same size.
    std::memcpy(&nanBits, &nan, 4);
    // Each row breaks one field and leaves the rest sound. For example, key 1 belongs in bucket 1
    // but is put into bucket 0, where a lookup would not find it, and a size of 100 no longer
    // matches the 5 buckets stored.
    const Change changes[] = {
        {8, 4, 2, "another format version"},
        {12, 8, 12345, "other position keys"},
        {20, 4, 100, "size that makes another bucket count"},
        {20, 4, 6, "size above the bucket count"},
        {24, 4, 7, "bucket count that does not fit the size"},
        {24, 4, 0x7fffffff, "bucket count beyond the file"},
        {24, 4, 0x80000000u, "negative bucket count"},
        {28, 4, 4, "nextEntry off"},
        {32, 4, 6, "more entries counted than stored"},
        {32, 4, 4, "fewer entries counted than stored"},
        {36, 4, 2, "bucket count of entries off"},
        {36, 4, 0xffffffffu, "huge bucket count of entries"},
        {40, 8, 1, "key in the wrong bucket"},
        {48, 4, 0x10000000, "huge move count"},
        {52, 1, 10, "origin row off the board"},
        {55, 1, 1, "destination column off the board"},
        {56, 2, u'x', "not a piece"},
        {58, 2, u'+', "capture of a border square"},
        {60, 2, u'Z', "promotion letter"},
        {62, 1, 16, "unknown flag"},
        {63, 4, nanBits, "weight not a number"},
        {63, 4, 0x7f800000u, "infinite weight"},
    };
    for (const Change& c : changes) {
        std::string damaged = bytes;
        setNumber(damaged, c.at, c.bytes, c.value);
        // Without the new checksum each change would be refused for that alone, and the content
        // checks would go untested.
        seal(damaged);
        std::string error;
        EXPECT_FALSE(Book::fromBytes(damaged, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The unchanged bytes, sealed again, still read.
    std::string same = bytes;
    // The counter-check: if sealing itself spoiled the bytes, all the refusals above would prove
    // nothing.
    seal(same);
    std::string error;
    EXPECT_TRUE(Book::fromBytes(same, error)) << error;
}

TEST(BookFile, FilesThatAreNotBooks) {
    ScratchDir dir;
    writeFile(dir.file("text.bin"), "[Event \"?\"]\n1. e4 *\n");
    writeFile(dir.file("empty.bin"), "");
    std::string error;
    EXPECT_FALSE(Book::read(dir.file("text.bin"), error));
    EXPECT_FALSE(Book::read(dir.file("empty.bin"), error));
    EXPECT_FALSE(Book::read(dir.file("none.bin"), error));
    EXPECT_FALSE(Book::read(dir.path(), error));  // a directory
}

// ---- loading --------------------------------------------------------------

TEST(BookLoading, TheLineInBothForms) {
    ScratchDir dir;
    SmallBook small;
    std::string error;
    ASSERT_TRUE(small.book->write(dir.file("good.bin"), error));
    std::string bytes = small.book->toBytes();
    // Half of a real book: it starts like one, so it cannot be told apart by its first bytes.
    bytes.resize(bytes.size() / 2);
    writeFile(dir.file("cut.bin"), bytes);

    std::ostringstream out, err;
    const std::unique_ptr<Book> book = Book::load(dir.file("good.bin"), out, err);
    ASSERT_NE(book, nullptr);
    const Hashtable64* table = &book->table();
    EXPECT_EQ(out.str(), "reading bookfile: " + dir.file("good.bin") + "...done.\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(table->size(), 5);
    EXPECT_TRUE(table->containsKey(-2));

    // A name that does not exist and a damaged file give the same line on the normal output. The
    // reason goes to the error stream, which is why that must not be empty.
    for (const std::string& path : {std::string("./no-such-book.bin"), dir.file("cut.bin")}) {
        std::ostringstream o, e;
        EXPECT_EQ(Book::load(path, o, e), nullptr);
        EXPECT_EQ(o.str(), "reading bookfile: " + path + "...ERROR: Could not read" + path + "\n");
        EXPECT_NE(e.str(), "");
    }
}

// ---- drawing --------------------------------------------------------------

Book::MoveList listWithScores(std::initializer_list<float> scores) {
    Book::MoveList list;
    // Columns start at 2, the first one inside the border, and each move gets its own. The board's
    // eight columns end at 9, so up to eight scores give squares on the board.
    int col = 2;
    for (float s : scores) {
        // The reference is used at once, since the next emplace_back may move the list's storage
        // and make it invalid.
        Move& m = list.emplace_back(3, col, 4, col, u'p', u'.', u' ', false, false, false);
        m.score = s;
        col++;
    }
    return list;
}

TEST(BookDrawing, OneMoveIsAlwaysChosenWithoutADraw) {
    // Negative scores are included: a lone move is played even when its weight would rule it out
    // among several.
    for (float score : {0.0f, 41.0f, -1.0f, -7.5f}) {
        Book::MoveList list = listWithScores({score});
        int draws = 0;
        Move* m = Book::chooseBookMove(list, [&](int) {
            draws++;
            return 0;
        });
        EXPECT_EQ(m, &list[0]) << score;
        // The random source must stay untouched, so a position with one move does not shift later
        // choices.
        EXPECT_EQ(draws, 0);
        BookRandom random(1);
        EXPECT_EQ(Book::chooseBookMove(list, random), &list[0]);
    }
}

TEST(BookDrawing, RunningTotalsMapTheDraw) {
    struct Case {
        std::vector<float> scores;
        int total;                  // the bound handed to the draw
        std::vector<int> expected;  // the move index chosen for r = 0 .. total - 1
    };
    // Each move adds its score + 1 to a running total, which is cut to a whole number after each
    // step. The draw r picks the first move whose total is above it: scores 0 and 2 give totals 1
    // and 4, so r = 0 takes the first move and r = 1, 2, 3 the second.
    const Case cases[] = {
        {{0, 0}, 2, {0, 1}},                 // totals 1, 2
        {{0, 2}, 4, {0, 1, 1, 1}},           // totals 1, 4
        {{2, 0}, 4, {0, 0, 0, 1}},           // totals 3, 4
        {{0, 0, 1}, 4, {0, 1, 2, 2}},        // totals 1, 2, 4
        {{0.5f, 0.5f}, 2, {0, 1}},           // 1.5 -> 1, 1.5 + 1 = 2.5 -> 2
        {{0.7f, 0.7f, 0.7f}, 3, {0, 1, 2}},  // 1.7 -> 1, 2.7 -> 2, 3.7 -> 3
        {{-1, 3}, 4, {1, 1, 1, 1}},          // totals 0, 4: the weightless move is never drawn
        {{3, -1}, 4, {0, 0, 0, 0}},          // totals 4, 4
    };
    for (const Case& c : cases) {
        Book::MoveList list;
        for (size_t i = 0; i < c.scores.size(); i++) {
            Move& m = list.emplace_back(3, 2 + static_cast<int>(i), 4, 2 + static_cast<int>(i), u'p', u'.', u' ', false,
                                        false, false);
            m.score = c.scores[i];
        }
        // The expected list has one index for each possible r, so the whole range of the draw is
        // covered, its two ends included.
        for (int r = 0; r < static_cast<int>(c.expected.size()); r++) {
            // Stays at -1 if the draw is not called, which then fails the comparison with the
            // total.
            int bound = -1;
            Move* m = Book::chooseBookMove(list, [&](int n) {
                bound = n;
                return r;
            });
            EXPECT_EQ(bound, c.total) << c.scores[0] << " r=" << r;
            ASSERT_NE(m, nullptr);
            // The chosen pointer points into the list itself, so subtracting the list's start
            // gives the index.
            EXPECT_EQ(m - list.data(), c.expected[r]) << c.scores[0] << " r=" << r;
        }
    }
}

TEST(BookDrawing, NoPositiveTotalMeansNoBookMove) {
    // Worked totals: -1 and -1 give 0, 0; -2 and 0 give -1, 0; -1.5 and -0.25 give -0.5, cut to 0,
    // then 0.75, cut to 0. The last two lists use scores beyond the range of a 32-bit int, and
    // these give no move either. The empty list is the simplest case.
    for (auto scores : {std::vector<float>{}, {-1, -1}, {-2, 0}, {-1.5f, -0.25f}, {-3e9f, 1}, {3e9f, 0}}) {
        Book::MoveList list;
        for (float s : scores) {
            Move& m = list.emplace_back(3, 2, 4, 2, u'p', u'.', u' ', false, false, false);
            m.score = s;
        }
        bool drawn = false;
        EXPECT_EQ(Book::chooseBookMove(list,
                                       [&](int) {
                                           drawn = true;
                                           return 0;
                                       }),
                  nullptr)
            << scores.size();
        // The random source may not be asked at all, as a draw below zero or a negative bound has
        // no valid answer.
        EXPECT_FALSE(drawn);
    }
}

TEST(BookDrawing, TheGeneratorDrawsInProportion) {
    // Scores 0 and 2: the first move has probability 1/4. 8000 draws give
    // 2000 on average with a standard deviation near 39; the bounds are 6 of it.
    Book::MoveList list = listWithScores({0, 2});
    // Seed 0 lets the run choose its own seed, so the counts differ between runs and need the wide
    // bounds.
    BookRandom random(BookRandom::seedFor(0));
    int first = 0;
    for (int i = 0; i < 8000; i++) first += Book::chooseBookMove(list, random) == &list[0];
    EXPECT_GT(first, 2000 - 240);
    EXPECT_LT(first, 2000 + 240);
    for (int bound : {1, 2, 7, 1000})
        for (int i = 0; i < 200; i++) {
            // The result must lie from 0 to bound - 1. With a bound of 1 that leaves 0 alone.
            const int r = random.below(bound);
            EXPECT_GE(r, 0);
            EXPECT_LT(r, bound);
        }
}

TEST(BookDrawing, OneSeedGivesOneSequenceOfChoices) {
    // Four moves of equal weight, 40 draws: a seed repeats its choices
    // exactly, and another seed chooses otherwise.
    Book::MoveList list = listWithScores({0, 0, 0, 0});
    auto choices = [&](uint32_t seed) {
        // A new generator for each call, so that the sequence depends on the seed and not on
        // earlier draws.
        BookRandom random(seed);
        std::vector<long> picked;
        for (int i = 0; i < 40; i++) picked.push_back(Book::chooseBookMove(list, random) - list.data());
        return picked;
    };
    EXPECT_EQ(choices(1), choices(1));
    EXPECT_EQ(choices(12345), choices(12345));
    EXPECT_NE(choices(1), choices(2));
    // A setting names its seed; 0 stands for a seed of the run's own.
    EXPECT_EQ(BookRandom::seedFor(77), 77u);
}

}  // namespace
