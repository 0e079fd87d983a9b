// The three output formats: an aligned table for people, CSV and JSON for
// scripts. Data goes to standard output; everything else to standard error.
#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// Standard output took the data no more (a full disk, a closed pipe): exit 1.
struct OutputLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Flushes `out`; OutputLost ("write error: ...") when it or an earlier write failed.
void flushChecked(std::ostream &out);

enum class Format { Table, Csv, Json };
// Keys keep the order they were added in.
using Json = nlohmann::ordered_json;

inline const std::vector<std::string> kFormatNames = {"table", "csv", "json"};

// A value as a cell: strings as they are, null as nothing, numbers and
// booleans as JSON writes them.
std::string cellText(const Json &value);
// A record as one line of JSON.
std::string jsonLine(const Json &record);
// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string &text);
// Text as a table cell shows it: control characters (C0, DEL, C1) and bytes
// that are no UTF-8 escaped as \x07 (\u0085 for C1), so text from a device
// cannot move the cursor or ring the bell.
std::string tableText(const std::string &text);
// The characters (code points) of UTF-8 text: what a table pads by.
size_t textWidth(const std::string &text);

// A time as orvane prints it: local time, ISO 8601 with milliseconds and the
// offset from UTC (2026-12-15T20:36:15.050+01:00; Z in UTC).
std::string timeStamp(std::chrono::system_clock::time_point t);

// One record: key and value a line, a CSV header and row, or a JSON object
// on one line.
void printRecord(std::ostream &out, Format f, const Json &record);
// Records with the same keys: a table under a header, CSV, or a JSON array
// with a record a line.
void printRecords(std::ostream &out, Format f, const std::vector<Json> &records,
                  const std::vector<std::string> &columns);

// The status line of a command that runs a while, on standard error: at a
// terminal rewritten in place (at most four times a second), taken off before
// a record is printed and drawn again after, so they never share a screen
// line; elsewhere a line a second, and only when asked (--progress); never
// with --quiet.
class StatusLine {
public:
    StatusLine(std::ostream &err, bool quiet, bool progress);
    ~StatusLine() { end(); }
    StatusLine(const StatusLine &) = delete;
    StatusLine &operator=(const StatusLine &) = delete;

    // Shows the line `text()` gives when one is due, so the calls between
    // pay nothing for it.
    template <class F> void show(F &&text)
    {
        if (on_ && (redraw_ || Clock::now() - shown_ >= every_))
            draw(text());
    }
    // Takes the line off the terminal before a record is printed; the next
    // show() draws it again.
    void clear();
    // Takes a line left at the terminal away.
    void end();

private:
    using Clock = std::chrono::steady_clock;
    void draw(const std::string &text);

    std::ostream &err_;
    bool tty_, on_, lineOpen_ = false, redraw_ = false;
    Clock::duration every_;
    Clock::time_point shown_ = Clock::now();
};

// Records printed as they come, each line flushed: a table with fixed
// column widths (the last column unpadded), CSV, or one JSON object a line.
class RecordStream {
public:
    struct Column {
        std::string key;
        int width;
    };
    RecordStream(std::ostream &out, Format f, std::vector<Column> columns);
    void add(const Json &record);

private:
    void line(const std::vector<std::string> &cells);

    std::ostream &out_;
    Format format_;
    std::vector<Column> columns_;
};

} // namespace cli
