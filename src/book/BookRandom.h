#pragma once
// The random draws of the book's weighted choice of a move: a generator with
// its owner's seed (the engine's, from the settings), so that one seed always
// gives the same sequence of book choices.

#include <cstdint>
#include <random>

class BookRandom {
public:
    explicit BookRandom(uint32_t seed) : g(seed) {}
    // The seed a bookSeed setting stands for: the setting itself, or for 0
    // the clock in milliseconds, so that every run draws its own moves.
    static uint32_t seedFor(unsigned setting);
    // A uniform integer from 0 to bound - 1 (bound > 0).
    int below(int bound);

private:
    std::mt19937 g;
};
