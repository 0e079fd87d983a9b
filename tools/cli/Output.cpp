/*
 * Turns records (ordered JSON objects) into an aligned table, CSV or JSON and writes them,
 * flushing after each print so that a failed write surfaces at once as OutputLost. printRecord and
 * printRecords build a whole output in one go, while RecordStream writes its header when built and
 * then one flushed line per add, with fixed column widths. Table cells pass through tableText,
 * which escapes control characters and malformed UTF-8, and are padded by textWidth, a count of
 * code points. StatusLine keeps progress on standard error; callers call clear before printing a
 * record so that the next show draws the line again.
 */
#include "Output.h"

#include "ops/Convert.h"

#include "ops/Csv.h"

#include <QDateTime>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace cli {

void flushChecked(std::ostream &out)
{
    // Cleared so that any errno found after the flush comes from this flush and not from an
    // earlier call.
    errno = 0;
    out.flush();
    if (out)
        return;
    // An earlier write failed: once more, to learn why.
    if (!errno) {
        // A stream with its error bits set does not write at all, so the bits are reset to let the
        // buffer try again and leave a reason in errno; badbit is set again afterwards so the
        // stream still reads as failed.
        out.clear();
        out.flush();
        out.setstate(std::ios::badbit);
    }
    const int e = errno;
    // When no retry set errno, the message has no system reason to give, only that the output was
    // not written.
    throw OutputLost(std::string("write error: ") + (e ? std::strerror(e) : "the output was not written"));
}

std::string cellText(const Json &value)
{
    // Strings are returned bare because dump would add quotes; 5 becomes "5" and true becomes
    // "true".
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

std::string csvField(const std::string &text) { return csv::field(text); }

std::string jsonLine(const Json &record)
{
    // Text from a device need not be UTF-8: such bytes become U+FFFD.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string timeStamp(std::chrono::system_clock::time_point t)
{
    // The global timeStamp takes milliseconds since the epoch and gives a QString.
    return ::timeStamp(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count())
        .toStdString();
}

namespace {

// The length of the UTF-8 sequence at `s[i]`, 0 when it is none (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a code
// point above U+10FFFF).
size_t sequenceAt(const std::string &s, size_t i, uint32_t &cp)
{
    // Reads byte s[i+k] as unsigned; continuation bytes are read only after the length check
    // below.
    const auto b = [&](size_t k) { return uint8_t(s[i + k]); };
    const uint8_t c = b(0);
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3,
    // 11110xxx gives 4; a continuation byte (10xxxxxx) or 11111xxx gives 0.
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    // 0x7F >> n keeps the lead byte's payload bits: 0x1F for n=2, 0x0F for n=3, 0x07 for n=4.
    cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = cp << 6 | (b(k) & 0x3F);
    }
    // The smallest code point each length may carry; anything below it is an overlong form, such
    // as C0 80 decoding to 0, which is under 0x80.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string tableText(const std::string &text)
{
    std::string shown;
    char esc[8];
    // Advances by whole sequences; a bad byte is escaped alone and moves i by one, so decoding
    // picks up again at the next byte.
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0 || cp < 0x20 || cp == 0x7F) {
            // C0 controls, DEL and bytes that start no valid sequence are escaped byte by byte,
            // such as BEL as \x07 and a stray 0xFF as \xFF.
            std::snprintf(esc, sizeof esc, "\\x%02X", unsigned(uint8_t(text[i])));
            shown += esc;
            ++i;
            continue;
        }
        // C1 controls take two bytes in UTF-8, so they are escaped once by code point; below 0xA0
        // this always fits in four hex digits, and the seven characters plus NUL fit in esc.
        if (cp >= 0x80 && cp < 0xA0) {
            std::snprintf(esc, sizeof esc, "\\u%04X", unsigned(cp));
            shown += esc;
        } else {
            shown.append(text, i, n);
        }
        i += n;
    }
    return shown;
}

size_t textWidth(const std::string &text)
{
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), which is one count per code
    // point of valid UTF-8.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

namespace {

void csvLine(std::ostream &out, const std::vector<std::string> &cells) { out << csv::line(cells); }

// Cells (as tableText shows them) padded to `widths` characters, two blanks
// apart; the last one is not padded.
void tableLine(std::ostream &out, const std::vector<std::string> &cells, const std::vector<size_t> &widths)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 < cells.size())
            line += std::string(widths[i] - std::min(widths[i], textWidth(cells[i])) + 2, ' ');
    }
    // Drops trailing blanks, such as those left by empty last cells; on an all-blank line npos + 1
    // wraps to 0 and the whole line is erased.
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

std::vector<std::string> shown(std::vector<std::string> cells)
{
    for (std::string &c : cells)
        c = tableText(c);
    return cells;
}

} // namespace

void printRecord(std::ostream &out, Format f, const Json &record)
{
    std::vector<std::string> keys;
    // ordered_json keeps insertion order, so fields come out in the order the command added them.
    for (const auto &[key, value] : record.items())
        keys.push_back(key);
    switch (f) {
    case Format::Json: out << jsonLine(record) << '\n'; break;
    case Format::Csv:
        csvLine(out, keys);
        csvLine(out, cellsOf(record, keys));
        break;
    case Format::Table: {
        size_t width = 0;
        for (const std::string &k : keys)
            width = std::max(width, textWidth(tableText(k)));
        for (const std::string &k : keys)
            tableLine(out, shown({k, cellText(record.at(k))}), {width, 0});
        break;
    }
    }
    flushChecked(out);
}

void printRecords(std::ostream &out, Format f, const std::vector<Json> &records,
                  const std::vector<std::string> &columns)
{
    switch (f) {
    case Format::Json: {
        // An array with a record a line, as the streams print them.
        std::string list = "[";
        for (size_t i = 0; i < records.size(); ++i)
            list += (i ? ",\n " : "\n ") + jsonLine(records[i]);
        out << list << (records.empty() ? "]" : "\n]") << '\n';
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
            widths.push_back(textWidth(c));
        for (const Json &r : records) {
            rows.push_back(shown(cellsOf(r, columns)));
            for (size_t i = 0; i < columns.size(); ++i)
                widths[i] = std::max(widths[i], textWidth(rows.back()[i]));
        }
        tableLine(out, columns, widths);
        for (const auto &row : rows)
            tableLine(out, row, widths);
        break;
    }
    }
    flushChecked(out);
}

StatusLine::StatusLine(std::ostream &err, bool quiet, bool progress)
    : err_(err), tty_(isatty(STDERR_FILENO) != 0), on_(!quiet && (tty_ || progress)),
      every_(tty_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(1000))
{
}

void StatusLine::draw(const std::string &text)
{
    shown_ = Clock::now();
    redraw_ = false;
    if (tty_) {
        // \r returns to the first column and ESC[K erases the rest of the line, so a shorter text
        // leaves no remains of a longer one.
        err_ << '\r' << text << "\x1b[K" << std::flush;
        lineOpen_ = true;
    } else {
        // Off a terminal, each status is a full line and nothing is ever erased.
        err_ << text << std::endl;
    }
}

void StatusLine::clear()
{
    // A redraw is requested only when a line was actually on screen; lineOpen_ is set only at a
    // terminal.
    redraw_ = redraw_ || lineOpen_;
    end();
}

void StatusLine::end()
{
    if (lineOpen_)
        err_ << "\r\x1b[K" << std::flush;
    lineOpen_ = false;
}

RecordStream::RecordStream(std::ostream &out, Format f, std::vector<Column> columns)
    : out_(out), format_(f), columns_(std::move(columns))
{
    // JSON streams have no header; table and CSV write the column keys first.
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
        out_ << jsonLine(record) << '\n';
        // The JSON path flushes here because it bypasses line, which flushes the other formats.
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
        tableLine(out_, shown(cells), widths);
    }
    flushChecked(out_);
}

} // namespace cli
