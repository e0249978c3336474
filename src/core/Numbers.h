#pragma once
// Whole decimal numbers from text, as every command line, protocol line and
// settings value of the engine writes them.

#include <string>

// An optional sign and decimal digits, nothing else, of a value that fits an
// int. False, with `out` untouched, for anything else.
bool parseInt(const std::string& s, int& out);
