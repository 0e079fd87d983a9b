// Scenario files: one item per line, "kind key=value ...", '#' comments.
#include "reader.h"

#include "protocol.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace readersim {

namespace {

// Turns each two-digit pair into one byte, so "0A1b" gives {0x0A, 0x1B}; an odd length or any
// non-hex character throws, and an empty string gives no bytes.
Bytes hex(const std::string &s)
{
    if (s.size() % 2)
        throw std::runtime_error("odd number of hex digits: " + s);
    Bytes b;
    for (size_t i = 0; i < s.size(); i += 2) {
        const std::string pair = s.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            throw std::runtime_error("not hex: " + s);
        b.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    return b;
}

// Counts up from seed and wraps past 0xFF, so pattern(4, 0xFE) gives FE FF 00 01.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

// Builds a Gen-2 tag with an 8-word EPC bank, a TID that differs only in its last byte (the
// serial), and 32 user words counting up from serial << 4, so serial 2 starts them at 0x20.
Gen2Tag makeGen2(const Bytes &epc, uint8_t serial)
{
    Gen2Tag t;
    // Two words for CRC and PC come before the EPC, so setEpc has room for up to 8 EPC words;
    // gen2Line may resize the bank afterwards.
    t.epcBank.assign(4 + 16, 0); // room for 8 EPC words
    t.setEpc(epc);
    t.tid = {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x74, 0x01, 0x00, 0x00, 0x00, serial};
    t.user = pattern(64, static_cast<uint8_t>(serial << 4));
    return t;
}

// Fills all 224 bytes with their own index, then overwrites the first bytes with the ID; callers
// pass exactly 8 bytes.
Iso6BTag make6B(const Bytes &id)
{
    Iso6BTag t;
    t.mem = pattern(224, 0);
    std::copy(id.begin(), id.end(), t.mem.begin());
    for (int i = 0; i < 8; ++i)
        t.locked[i] = true; // the ID is written at the factory
    return t;
}

using Keys = std::map<std::string, std::string>;

// More words than any tag's bank has; keeps a scenario from asking for gigabytes.
constexpr size_t kMaxBankWords = 1024;

// Parses a non-negative count no larger than most; a leading minus is refused outright, and text
// stoul cannot read throws from stoul itself.
size_t count(const std::string &v, size_t most, const char *key)
{
    const unsigned long n = std::stoul(v);
    if (v.empty() || v[0] == '-' || n > most)
        throw std::runtime_error(std::string(key) + " must be 0.." + std::to_string(most));
    return n;
}

// Returns def when the key is absent; a present value that is not a number throws from stod.
double num(const Keys &k, const char *key, double def)
{
    const auto it = k.find(key);
    return it == k.end() ? def : std::stod(it->second);
}

// Each of center, width and peak keeps the Antenna default unless its key is given.
void antenna(const Keys &k, Antenna &a)
{
    a.centerMHz = num(k, "center", a.centerMHz);
    a.widthMHz = num(k, "width", a.widthMHz);
    a.peak = num(k, "peak", a.peak);
}

// Keys arrive in std::map order (alphabetical), not file order; u8 accepts decimal, 0x-hex or
// leading-0 octal and keeps only the low 8 bits, while adr, type and protocols are always read as
// hex without a prefix.
void readerLine(const Keys &k, ReaderState &r)
{
    for (const auto &kv : k) {
        const std::string &key = kv.first, &v = kv.second;
        auto u8 = [&] { return static_cast<uint8_t>(std::stoul(v, nullptr, 0)); };
        if (key == "adr")
            r.adr = static_cast<uint8_t>(std::stoul(v, nullptr, 16));
        else if (key == "version") {
            // "3.30" gives {3, 30}; with no dot the minor part is 0.
            const auto dot = v.find('.');
            r.version[0] = static_cast<uint8_t>(std::stoul(v.substr(0, dot)));
            r.version[1] = static_cast<uint8_t>(dot == std::string::npos ? 0 : std::stoul(v.substr(dot + 1)));
        } else if (key == "type")
            r.type = static_cast<uint8_t>(std::stoul(v, nullptr, 16));
        else if (key == "protocols")
            r.protocols = static_cast<uint8_t>(std::stoul(v, nullptr, 16));
        else if (key == "power")
            r.power = u8();
        else if (key == "maxpower")
            r.maxPower = u8();
        else if (key == "band" || key == "minch" || key == "maxch") {
            // The band number is split across the two bytes: its low two bits go into the top of
            // minfre and the rest into the top of maxfre, each beside a 6-bit channel. Each key
            // takes the other two parts from the current bytes, so the keys can be given in any
            // combination. Example: band=1 maxch=62 minch=0 gives minfre 0x40 and maxfre 0x3E.
            const int band = key == "band" ? u8() : norvex::bandOf(r.maxfre, r.minfre);
            const int lo = key == "minch" ? u8() : norvex::channelOf(r.minfre);
            const int hi = key == "maxch" ? u8() : norvex::channelOf(r.maxfre);
            r.minfre = static_cast<uint8_t>(((band & 3) << 6) | lo);
            r.maxfre = static_cast<uint8_t>(((band >> 2) << 6) | hi);
        } else if (key == "scan")
            r.scanTime = u8();
        else if (key == "baud")
            r.baud = u8();
        else if (key == "workmode") {
            // The value is written as 12 hex digits with no separators.
            const Bytes b = hex(v);
            if (b.size() != 6)
                throw std::runtime_error("workmode needs 6 bytes");
            std::copy(b.begin(), b.end(), r.workMode);
        } else if (key == "fhss")
            r.fhss = u8();
        else if (key == "trigger")
            r.triggerTime = u8();
        else if (key == "savefail")
            r.saveFails = u8() != 0;
        else if (key == "readrate")
            r.readRate = std::stoi(v);
        else if (key == "buffer")
            r.buffer = std::stoi(v);
        else if (key == "peranswer")
            r.perAnswer = std::stoi(v);
        else if (key == "conveyor")
            r.conveyor = u8() != 0;
        else
            throw std::runtime_error("unknown reader key: " + key);
    }
}

// Makes one Gen-2 tag whose TID and user serial is its position in the scenario (1 for the first),
// then applies every key; epc, epcwords and the antenna keys are handled outside the loop.
void gen2Line(const Keys &k, Scenario &s)
{
    const auto e = k.find("epc");
    if (e == k.end())
        throw std::runtime_error("gen2 needs epc=");
    Gen2Tag t = makeGen2(hex(e->second), static_cast<uint8_t>(s.gen2.size() + 1));
    const auto ew = k.find("epcwords");
    // The bank holds 8 EPC words unless epcwords says otherwise; a 12-byte EPC needs at least 6
    // words or the line is refused.
    const size_t words = ew == k.end() ? 8 : count(ew->second, kMaxBankWords, "epcwords");
    if (words * 2 < hex(e->second).size())
        throw std::runtime_error("epcwords too small");
    // Grows or shrinks the bank made by makeGen2 to CRC and PC plus the requested words; the EPC
    // already fits, so only free words are added or cut.
    t.epcBank.resize(4 + words * 2, 0);
    for (const auto &kv : k) {
        const std::string &key = kv.first, &v = kv.second;
        // Since the map is sorted, userwords comes after user and replaces it when both are given.
        if (key == "tid")
            t.tid = hex(v);
        else if (key == "user")
            t.user = hex(v);
        else if (key == "userwords")
            t.user = pattern(count(v, kMaxBankWords, "userwords") * 2, 0);
        else if (key == "access") {
            // The access password fills reserved bytes 4-7 and the kill password bytes 0-3,
            // matching words 2-3 and 0-1.
            const Bytes p = hex(v);
            if (p.size() != 4)
                throw std::runtime_error("access needs 4 bytes");
            std::copy(p.begin(), p.begin() + 4, t.reserved.begin() + 4);
        } else if (key == "kill") {
            const Bytes p = hex(v);
            if (p.size() != 4)
                throw std::runtime_error("kill needs 4 bytes");
            std::copy(p.begin(), p.begin() + 4, t.reserved.begin());
        } else if (key == "locks") {
            // Each of the five digits becomes the lock state of kill, access, EPC, TID and user,
            // in that order, so "00030" locks only the TID.
            if (v.size() != 5)
                throw std::runtime_error("locks needs 5 digits (kill access epc tid user)");
            for (int i = 0; i < 5; ++i)
                t.lock[i] = static_cast<uint8_t>(v[i] - '0');
        } else if (key == "killed")
            t.killed = v != "0";
        else if (key == "protected")
            t.readProtected = v != "0";
        else if (key == "eas")
            t.eas = v != "0";
        else if (key == "custom")
            t.custom = v != "0";
        else if (key == "blockwrite")
            t.blockWrite = v != "0";
        else if (key == "minpower")
            t.minWritePower = std::stoi(v);
        else if (key == "infield")
            t.inField = v != "0";
        else if (key != "epc" && key != "epcwords" && key != "center" && key != "width" && key != "peak")
            throw std::runtime_error("unknown gen2 key: " + key);
    }
    // fixCrc runs only after every key and the antenna are applied, so it sees the final EPC bank.
    antenna(k, t.antenna);
    t.fixCrc();
    s.gen2.push_back(std::move(t));
}

void iso6bLine(const Keys &k, Scenario &s)
{
    // The ID is required and must be exactly 8 bytes; everything else has defaults from make6B.
    const auto id = k.find("id");
    if (id == k.end() || hex(id->second).size() != 8)
        throw std::runtime_error("iso6b needs id= with 8 bytes");
    Iso6BTag t = make6B(hex(id->second));
    for (const auto &kv : k) {
        if (kv.first == "mem") {
            // At most 216 bytes are copied, starting after the ID, so mem never reaches bytes 0-7;
            // a shorter value leaves the rest of the counting pattern.
            const Bytes m = hex(kv.second);
            std::copy(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(m.size(), 216)),
                      t.mem.begin() + 8);
        } else if (kv.first == "locked") {
            // A comma list of single bytes or inclusive ranges: "8-15,20" locks bytes 8 to 15 and
            // 20. Indices past the end are skipped, and bytes 0-7 are already locked by make6B.
            std::istringstream in(kv.second);
            std::string range;
            while (std::getline(in, range, ',')) {
                const auto dash = range.find('-');
                const size_t a = std::stoul(range.substr(0, dash));
                const size_t b = dash == std::string::npos ? a : std::stoul(range.substr(dash + 1));
                for (size_t i = a; i <= b && i < t.locked.size(); ++i)
                    t.locked[i] = true;
            }
        } else if (kv.first == "infield") {
            t.inField = kv.second != "0";
        } else if (kv.first == "writestop") {
            t.writeStop = std::stoi(kv.second);
        } else if (kv.first != "id" && kv.first != "center" && kv.first != "width" && kv.first != "peak") {
            throw std::runtime_error("unknown iso6b key: " + kv.first);
        }
    }
    antenna(k, t.antenna);
    s.iso6b.push_back(std::move(t));
}

} // namespace

// Three Gen-2 tags with antennas centred at 912, 918 and 925 MHz, so which ones answer depends on
// the channel; at 915 MHz the first gives 0.95 * exp(-(3/12)^2), about 0.89.
Scenario defaultScenario()
{
    Scenario s;
    const uint8_t epcs[3][12] = {
        {0xE2, 0x00, 0x34, 0x12, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01},
        {0xE2, 0x00, 0x34, 0x12, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x02},
        {0x30, 0x08, 0x33, 0xB2, 0xDD, 0xD9, 0x01, 0x40, 0x00, 0x00, 0x00, 0x03},
    };
    const double centers[3] = {912.0, 918.0, 925.0};
    for (int i = 0; i < 3; ++i) {
        Gen2Tag t = makeGen2(Bytes(epcs[i], epcs[i] + 12), static_cast<uint8_t>(i + 1));
        t.antenna.centerMHz = centers[i];
        s.gen2.push_back(std::move(t));
    }
    // One tag with its own passwords, and one that is deaf outside 915 MHz.
    s.gen2[1].reserved = {0x11, 0x22, 0x33, 0x44, 0x12, 0x34, 0x56, 0x78};
    s.gen2[2].antenna.widthMHz = 4.0;
    const uint8_t ids[2][8] = {{0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01},
                               {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02}};
    for (auto &id : ids)
        s.iso6b.push_back(make6B(Bytes(id, id + 8)));
    return s;
}

// Reads the text line by line: '#' starts a comment, blank lines are skipped, and every other line
// is a kind followed by key=value words. A repeated key keeps its last value, and only the first
// '=' splits, so a value may contain '='.
Scenario parseScenario(const std::string &text)
{
    Scenario s;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string kind, tok;
        if (!(words >> kind))
            continue;
        Keys k;
        while (words >> tok) {
            const auto eq = tok.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error("line " + std::to_string(no) + ": expected key=value: " + tok);
            k[tok.substr(0, eq)] = tok.substr(eq + 1);
        }
        try {
            if (kind == "reader")
                readerLine(k, s.reader);
            else if (kind == "gen2")
                gen2Line(k, s);
            else if (kind == "iso6b")
                iso6bLine(k, s);
            else
                throw std::runtime_error("unknown item " + kind);
        } catch (const std::exception &e) {
            throw std::runtime_error("line " + std::to_string(no) + ": " + e.what());
        }
    }
    return s;
}

// Reads the whole file into memory and parses it, so a parse error reports the line in that file.
Scenario loadScenario(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseScenario(ss.str());
}

} // namespace readersim
