/*
 * Builds CSV text: a field stays bare unless it needs quotes, and a quote inside becomes two, so
 * say "hi" comes out as "say ""hi""".
 */
#include "Csv.h"

namespace csv {

std::string field(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string line(const std::vector<std::string> &cells)
{
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i ? "," : "") + field(cells[i]);
    return out + '\n';
}

} // namespace csv
