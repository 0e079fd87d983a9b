// CSV as the command line writes it and the window's lists save it: fields
// quoted only when they must be, a line feed after each line. Plain C++, so
// either face can use it.
#pragma once
#include <string>
#include <vector>

namespace csv {

// A field, quoted when it holds a comma, a quote or a line break.
std::string field(const std::string &text);
// The fields joined by commas, with the line feed.
std::string line(const std::vector<std::string> &cells);

} // namespace csv
