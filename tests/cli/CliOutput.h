// orvane's output read back: CSV as it writes it, and a one-record table.
// Malformed output fails the test that reads it.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// RFC 4180 as orvane writes it: quoted fields may hold commas, quotes
// (doubled) and line breaks.
inline std::vector<std::vector<std::string>> parseCsv(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            row.push_back(field), field.clear();
        } else if (c == '\n') {
            row.push_back(field), field.clear();
            rows.push_back(row), row.clear();
            any = false;
        } else {
            field += c, any = true;
        }
    }
    EXPECT_TRUE(field.empty() && row.empty() && !any) << "CSV does not end with a line break: " << text;
    return rows;
}

// CSV rows under their header, as maps.
inline std::vector<std::map<std::string, std::string>> csvRecords(const std::string &text)
{
    const auto rows = parseCsv(text);
    std::vector<std::map<std::string, std::string>> out;
    if (rows.empty())
        return out;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << text;
        std::map<std::string, std::string> m;
        for (size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i)
            m[rows[0][i]] = rows[r][i];
        out.push_back(m);
    }
    return out;
}

// JSON Lines (one object a line) as an array; a line that is no JSON object
// fails the test that reads it.
template <class Json> Json jsonLines(const std::string &text)
{
    Json all = Json::array();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const Json j = Json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object()) << line;
        all.push_back(j);
    }
    return all;
}

// A one-record table: "key  value" lines.
inline std::map<std::string, std::string> tableRecord(const std::string &text)
{
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    std::string line;
    static const std::regex kv("^(\\S+)  +(.*)$|^(\\S+)$");
    while (std::getline(in, line)) {
        std::smatch s;
        EXPECT_TRUE(std::regex_match(line, s, kv)) << line;
        m[s[1].matched ? s[1].str() : s[3].str()] = s[2];
    }
    return m;
}
