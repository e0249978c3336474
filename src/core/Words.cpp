// A line split into its words. Declared in core/Words.h.

#include "core/Words.h"

// Jumps from each word's start to the separator after it, so repeated, leading or trailing
// separators give no empty words.
std::vector<std::string> splitWords(std::string_view line, std::string_view separators) {
    std::vector<std::string> out;
    size_t start = line.find_first_not_of(separators);
    while (start != std::string_view::npos) {
        const size_t end = line.find_first_of(separators, start);
        // Without a closing separator the word takes the rest.
        out.emplace_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
    }
    return out;
}
