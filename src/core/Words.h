#pragma once
// A command line's words: the runs of characters between separators.

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> splitWords(std::string_view line, std::string_view separators);
