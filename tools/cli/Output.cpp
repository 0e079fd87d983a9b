#include "Output.h"

#include "ops/Csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace cli {

void flushChecked(std::ostream &out)
{
    errno = 0;
    out.flush();
    if (out)
        return;
    // An earlier write failed: once more, to learn why.
    if (!errno) {
        out.clear();
        out.flush();
        out.setstate(std::ios::badbit);
    }
    const int e = errno;
    throw OutputLost(std::string("write error: ") + (e ? std::strerror(e) : "the output was not written"));
}

std::string cellText(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

std::string csvField(const std::string &text) { return csv::field(text); }

namespace {

void csvLine(std::ostream &out, const std::vector<std::string> &cells) { out << csv::line(cells); }

// Cells padded to `widths`, two blanks apart; the last one is not padded.
void tableLine(std::ostream &out, const std::vector<std::string> &cells, const std::vector<size_t> &widths)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 < cells.size())
            line += std::string(widths[i] - std::min(widths[i], cells[i].size()) + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

std::vector<std::string> cellsOf(const Json &record, const std::vector<std::string> &columns)
{
    std::vector<std::string> cells;
    for (const std::string &c : columns)
        cells.push_back(record.contains(c) ? cellText(record.at(c)) : std::string());
    return cells;
}

} // namespace

void printRecord(std::ostream &out, Format f, const Json &record)
{
    std::vector<std::string> keys;
    for (const auto &[key, value] : record.items())
        keys.push_back(key);
    switch (f) {
    case Format::Json:
        out << record.dump(2) << '\n';
        break;
    case Format::Csv:
        csvLine(out, keys);
        csvLine(out, cellsOf(record, keys));
        break;
    case Format::Table: {
        size_t width = 0;
        for (const std::string &k : keys)
            width = std::max(width, k.size());
        for (const std::string &k : keys)
            tableLine(out, {k, cellText(record.at(k))}, {width, 0});
        break;
    }
    }
    flushChecked(out);
}

void printRecords(std::ostream &out, Format f, const std::vector<Json> &records, const std::vector<std::string> &columns)
{
    switch (f) {
    case Format::Json: {
        Json list = Json::array();
        for (const Json &r : records)
            list.push_back(r);
        out << list.dump(2) << '\n';
        break;
    }
    case Format::Csv:
        csvLine(out, columns);
        for (const Json &r : records)
            csvLine(out, cellsOf(r, columns));
        break;
    case Format::Table: {
        std::vector<std::vector<std::string>> rows;
        std::vector<size_t> widths;
        for (const std::string &c : columns)
            widths.push_back(c.size());
        for (const Json &r : records) {
            rows.push_back(cellsOf(r, columns));
            for (size_t i = 0; i < columns.size(); ++i)
                widths[i] = std::max(widths[i], rows.back()[i].size());
        }
        tableLine(out, columns, widths);
        for (const auto &row : rows)
            tableLine(out, row, widths);
        break;
    }
    }
    flushChecked(out);
}

RecordStream::RecordStream(std::ostream &out, Format f, std::vector<Column> columns)
    : out_(out), format_(f), columns_(std::move(columns))
{
    if (format_ == Format::Json)
        return;
    std::vector<std::string> header;
    for (const Column &c : columns_)
        header.push_back(c.key);
    line(header);
}

void RecordStream::add(const Json &record)
{
    if (format_ == Format::Json) {
        out_ << record.dump() << '\n';
        flushChecked(out_);
        return;
    }
    std::vector<std::string> keys;
    for (const Column &c : columns_)
        keys.push_back(c.key);
    line(cellsOf(record, keys));
}

void RecordStream::line(const std::vector<std::string> &cells)
{
    if (format_ == Format::Csv) {
        csvLine(out_, cells);
    } else {
        std::vector<size_t> widths;
        for (const Column &c : columns_)
            widths.push_back(size_t(c.width));
        tableLine(out_, cells, widths);
    }
    flushChecked(out_);
}

} // namespace cli
